#include "app/App.h"

#include "toolkit/Fncts.h"

void App::Event_Opening()
{
    Fncts::DefAppEncod = platform::encodingUtf8();
    Fncts::AlocaleProg.reset();
    DrapEventEnCours = false;
    DefMailEncod = platform::encodingUtf16();
    CreerEncodTab();
    CreerTabCodes();
    // The first call cleans the encoding list; later steps read it cleaned.
    CreerEncodPopup(nullptr);
}

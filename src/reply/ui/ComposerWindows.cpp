#include "reply/ui/ComposerWindows.h"

#include "texts/Localisation.h"
#include "toolkit/Resources.h"
#include "toolkit/SoundPort.h"
#include "toolkit/ui/DialogGuard.h"
#include "toolkit/ui/FileDialogs.h"

namespace reply {

ComposerWindows::ComposerWindows(SoundPort &sounds, const AccountTable &accounts, AppSettings &settings,
                                 ReplyState &state)
    : sounds_(sounds), accounts_(accounts), settings_(settings), state_(state)
{
}

ComposerWindows::~ComposerWindows()
{
    delete window_.data();
}

Composer &ComposerWindows::openComposer()
{
    // A window left from an earlier composition that never ran is not
    // reused: each composition starts on a new one.
    if (window_)
        window_->deleteLater();
    window_ = new WinMessage(*this, accounts_, settings_, state_, makeClient);
    return window_->composer();
}

void ComposerWindows::showComposerModal()
{
    WinMessage *window = window_;
    if (!window)
        return;
    if (interfaceChanged)
        interfaceChanged();
    dialogs::runModal(*window);
    // The window closes from a timer of its own composer, which is still
    // running when the close is asked for: it goes once that has returned.
    window_.clear();
    window->deleteLater();
    if (interfaceChanged)
        interfaceChanged();
}

void ComposerWindows::playSound(const QString &name, bool wait)
{
    sounds_.JouerSon(name, wait);
}

platform::FileItem ComposerWindows::chooseFile(const platform::FileItem &start)
{
    return Fncts::MyDialogLoad(start, Localisation::Txt_SelectFichier(), FileTypes::Any().filter());
}

} // namespace reply

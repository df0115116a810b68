#pragma once
// The encoding list, the code tables and the time zones, as the
// application's opening builds them; built once and shared by every test of
// a binary. Header-only: the binary links the mailtext library.
#include "mailtext/AppText.h"
#include "mailtext/DateHeader.h"

namespace testsupport {

struct AppTextEnv {
    AppText app;
    DateHeaders dates;
    AppTextEnv()
    {
        app.CreerEncodTab();
        app.CreerEncodPopup();
        app.CreerTabCodes();
        dates.init();
        dates.CreerTabDecHor();
    }
};

inline const AppTextEnv &env()
{
    static const AppTextEnv *e = new AppTextEnv;
    return *e;
}

} // namespace testsupport

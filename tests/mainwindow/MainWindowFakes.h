#pragma once
// Fakes shared by the main window's tests.
#include "toolkit/FileHelpers.h"

#include <QList>
#include <QUrl>

namespace mainwindowtest {

// Records the URLs handed to the desktop, while it lives; opening fails
// when told to.
class ScopedDesktop : public Fncts::Desktop {
public:
    ScopedDesktop() { previous_ = Fncts::setDesktop(this); }
    ~ScopedDesktop() override { Fncts::setDesktop(previous_); }
    ScopedDesktop(const ScopedDesktop &) = delete;
    ScopedDesktop &operator=(const ScopedDesktop &) = delete;

    void showInFileManager(const QUrl &, std::function<void()>) override {}
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return opens;
    }

    QList<QUrl> opened;
    bool opens = true;

private:
    Fncts::Desktop *previous_ = nullptr;
};

} // namespace mainwindowtest

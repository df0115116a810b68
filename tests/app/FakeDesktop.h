#pragma once
// Records the addresses the program asks the desktop to open, in their
// encoded form, instead of opening them.
#include "toolkit/FileHelpers.h"

#include <QStringList>
#include <QUrl>

namespace apptest {

class FakeDesktop final : public Fncts::Desktop {
public:
    FakeDesktop() { previous_ = Fncts::setDesktop(this); }
    ~FakeDesktop() override { Fncts::setDesktop(previous_); }
    FakeDesktop(const FakeDesktop &) = delete;
    FakeDesktop &operator=(const FakeDesktop &) = delete;

    void showInFileManager(const QUrl &, std::function<void()>) override {}
    bool openUrl(const QUrl &url) override
    {
        opened.append(QString::fromLatin1(url.toEncoded()));
        return true;
    }

    QStringList opened;

private:
    Fncts::Desktop *previous_ = nullptr;
};

} // namespace apptest

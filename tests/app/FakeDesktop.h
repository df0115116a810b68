#pragma once
// Records the addresses the program asks the desktop to open, and the items
// it asks the file manager to show, in their encoded form, instead of
// opening them.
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

    void showInFileManager(const QUrl &item, std::function<void()>) override
    {
        shown.append(QString::fromLatin1(item.toEncoded()));
    }
    bool openUrl(const QUrl &url) override
    {
        opened.append(QString::fromLatin1(url.toEncoded()));
        return true;
    }

    QStringList opened;
    // The items shown in the file manager.
    QStringList shown;

private:
    Fncts::Desktop *previous_ = nullptr;
};

} // namespace apptest

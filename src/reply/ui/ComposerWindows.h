#pragma once
// The composer's windows as the reply action opens them: one at a time,
// made afresh for every composition, shown modally without a parent, and
// deleted once closed. What the composer asks of the desktop (its sounds,
// the open-file dialog of the add button) is answered here.
#include "reply/ReplyAction.h"
#include "reply/ui/WinMessage.h"

#include <QPointer>

#include <functional>

class SoundPort;

namespace reply {

class ComposerWindows final : public ComposerHost, private ComposerPorts {
public:
    // Everything given must outlive the windows.
    ComposerWindows(SoundPort &sounds, const AccountTable &accounts, AppSettings &settings, ReplyState &state);
    ~ComposerWindows() override;
    ComposerWindows(const ComposerWindows &) = delete;
    ComposerWindows &operator=(const ComposerWindows &) = delete;

    // Makes the SMTP client of each composer (empty: the real client).
    Composer::ClientFactory makeClient;
    // Runs when the composer is shown and when it has closed: the
    // interface flag changed.
    std::function<void()> interfaceChanged;

    // The composer's window while one exists.
    WinMessage *window() const { return window_; }

    // ---- ComposerHost --------------------------------------------------------------------
    Composer &openComposer() override;
    // Runs the window application-modal (tests may drive it through
    // dialogs::setRunner) and returns once it has closed.
    void showComposerModal() override;

private:
    // ---- ComposerPorts -------------------------------------------------------------------
    void playSound(const QString &name, bool wait) override;
    platform::FileItem chooseFile(const platform::FileItem &start) override;

    SoundPort &sounds_;
    const AccountTable &accounts_;
    AppSettings &settings_;
    ReplyState &state_;
    QPointer<WinMessage> window_;
};

} // namespace reply

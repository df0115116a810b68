#pragma once
// The reply action (WinMain.RepEnvEmail): the selected message answered
// through the user's mail application (a "mailto:" link) or through the
// program's composer. Alt turns a reply into a reply to all.
#include "model/WinMainModel.h"
#include "reply/ReplyQueue.h"

#include <QString>

namespace reply {

class Composer;

// The composer's window as the reply action uses it.
class ComposerHost {
public:
    virtual ~ComposerHost() = default;
    // Creates the composer's window (its opening runs) and returns its logic.
    virtual Composer &openComposer() = 0;
    // Shows it modally; returns once it has closed.
    virtual void showComposerModal() = 0;
};

struct ReplyRequest {
    // true: the composer; false: the mail application.
    bool internal = false;
    // Alt was held: a reply to all.
    bool alt = false;
    // The list's selected row, and whether exactly one row is selected
    // (WinMain.SiLignesSel).
    int row = -1;
    bool exactlyOne = false;
    // The text size of the main window's edit fields, for the body.
    int bodyFontSize = 11;
};

// "mailto:" + to + "?Subject=" + subject [+ "&cc=" + cc], every value fully
// percent-encoded, so that no value can add a parameter of its own.
QString mailtoLink(const QString &to, const QString &subject, const QString &cc);

// WinMain.RepEnvEmail. The mail-application way beeps without exactly one
// selected row; the composer way then opens an empty new message from the
// first account.
void RepEnvEmail(const ReplyRequest &request, const WinMainModel &main, ReplyState &state, ComposerHost &host);

} // namespace reply

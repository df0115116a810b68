#pragma once
// What the composer's logic needs of its window and of the rest of the
// program. The window (WinMessage) implements ComposerView and forwards the
// user's events to the Composer; tests implement both with fakes.
#include "platform/FileItem.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

namespace reply {

// The composer's controls the logic reads and drives.
enum class Ctl {
    PopupMenuCompte,    // sender account
    CheckBoxExpCc,      // copy to the sender
    EditFieldDestEmail, // To
    EditFieldDestEmCc,  // Cc
    EditFieldDestEmBcc, // Bcc
    EditFieldObjet,     // subject
    TxtAreaMessage,     // body
    PushButtonSend,
    PushButtonCancel,
    PushButtAddPJ,
    PushButtSuppPJ
};

class ComposerView {
public:
    virtual ~ComposerView() = default;

    // The text of a field (the four one-line fields and the body). Setting
    // it does not run the field's change handler.
    virtual QString text(Ctl field) const = 0;
    virtual void setText(Ctl field, const QString &text) = 0;
    virtual void setBodyFontSize(int points) = 0;
    // The caret at the very start of the body, nothing selected.
    virtual void setBodyCaretAtStart() = 0;

    // The sender popup: its rows replaced by names (none selected); the
    // selected row (-1: none). Selecting a row does not run the change
    // handler.
    virtual void setAccountNames(const QStringList &names) = 0;
    virtual int selectedAccount() const = 0;
    virtual void setSelectedAccount(int row) = 0;

    virtual bool copyToSelf() const = 0;
    virtual void setCopyToSelf(bool on) = 0;

    // The attachment list: row i shows names[i] and holds i in its hidden
    // column; the selection is emptied.
    virtual void setAttachmentRows(const QStringList &names) = 0;
    virtual int attachmentRowCount() const = 0;
    // The selected rows, in ascending order.
    virtual QList<int> selectedAttachmentRows() const = 0;

    virtual void setEnabled(Ctl control, bool enabled) = 0;
    virtual bool isEnabled(Ctl control) const = 0;
    virtual void setCancelCaption(const QString &caption) = 0;
    // The busy bar.
    virtual void setProgressVisible(bool visible) = 0;

    // The window's place and size in screen pixels (its content, not the
    // desktop's frame around it); the main screen's available area.
    virtual QRect frame() const = 0;
    virtual void setFrame(const QRect &frame) = 0;
    virtual QRect screenArea() const = 0;
    virtual bool isMinimized() const = 0;
    virtual void restoreFromMinimized() = 0;

    // Asks the window to close: it asks Composer::Event_CancelClosing and
    // closes when that returns false.
    virtual void close() = 0;
};

class ComposerPorts {
public:
    virtual ~ComposerPorts() = default;
    // Plays a sound of the program (WinMain.JouerSon); with wait, returns
    // once it has played.
    virtual void playSound(const QString &name, bool wait) = 0;
    // The open-file dialog of the add button (Fncts.MyDialogLoad), starting
    // at start (none: the Documents folder); none when cancelled.
    virtual platform::FileItem chooseFile(const platform::FileItem &start) = 0;
};

} // namespace reply

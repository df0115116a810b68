#pragma once
// The reply composer's window: a thin view over the composer's logic
// (reply::Composer). It lays out its controls for a window of 590 x 500
// (at least 450 x 360), each control keeping its distance to the edges it
// is locked to; it shows what the logic sets and hands every event of its
// controls to the logic. Setting a field, the sender popup or the
// attachment rows from the logic runs no change handler.
//
// The window is modal and has no close box: every close that does not
// come from the composer's own closing step is refused with a beep (the
// logic's Event_CancelClosing). Esc presses Cancel, Return in a one-line
// field presses Send.
//
// Every control carries its name as its objectName.
#include "reply/Composer.h"
#include "reply/ComposerView.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QTreeWidget;

namespace reply {

// The highlight over the attachment list while files are dragged over it:
// the list shows through, darkened, with rounded corners. It takes no
// input: drags and drops reach the list under it.
class DragHighlight : public QWidget {
    Q_OBJECT
public:
    explicit DragHighlight(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class WinMessage : public QDialog, public ComposerView {
    Q_OBJECT
public:
    // The window is made, its controls created and its opening run (place,
    // attachments, copy-to-sender box, sender popup, tooltips). ports,
    // accounts, settings and state must outlive it; makeClient as for the
    // Composer.
    WinMessage(ComposerPorts &ports, const AccountTable &accounts, AppSettings &settings, ReplyState &state,
               Composer::ClientFactory makeClient = {});
    ~WinMessage() override;

    Composer &composer() { return *composer_; }
    // The window's own enabled state; the controls' are set by Ctl.
    using QDialog::isEnabled;
    using QDialog::setEnabled;

    // The design size and the smallest size of the window.
    static constexpr QSize kDesignSize = Composer::kDesignSize;
    static constexpr QSize kMinimumSize = Composer::kMinimumSize;

    // The tooltip switch of the window (one memo for every composer).
    void AffMasqHelpTag(const QString &controlName, const QString &text);
    // The drag highlight at a place of the window; a negative width or
    // height hides it at its resting place.
    void AffCanvDrag(int left, int top, int width, int height);

    // ---- ComposerView ----------------------------------------------------------------
    QString text(Ctl field) const override;
    void setText(Ctl field, const QString &text) override;
    void setBodyFontSize(int points) override;
    void setBodyCaretAtStart() override;
    void setAccountNames(const QStringList &names) override;
    int selectedAccount() const override;
    void setSelectedAccount(int row) override;
    bool copyToSelf() const override;
    void setCopyToSelf(bool on) override;
    void setAttachmentRows(const QStringList &names) override;
    int attachmentRowCount() const override;
    QList<int> selectedAttachmentRows() const override;
    void setEnabled(Ctl control, bool enabled) override;
    bool isEnabled(Ctl control) const override;
    void setCancelCaption(const QString &caption) override;
    void setProgressVisible(bool visible) override;
    QRect frame() const override;
    void setFrame(const QRect &frame) override;
    QRect screenArea() const override;
    bool isMinimized() const override;
    void restoreFromMinimized() override;
    // Asks the window to close, through the logic's close gate.
    void close() override;

protected:
    // Esc: Cancel, when it may be pressed.
    void reject() override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    void Event_Opening();
    void connectControls();
    // Every control keeps, from now on, its distances to the edges it is
    // locked to, as it stands in the window of design size.
    void lockControls();
    void setTabOrders();
    QWidget *widget(Ctl control) const;
    bool listEvent(QEvent *event);

    std::unique_ptr<Composer> composer_;

    // ---- Controls, in the order they are made --------------------------------------
    QTextEdit *TxtAreaMessage = nullptr;
    QPushButton *PushButtonCancel = nullptr;
    QPushButton *PushButtonSend = nullptr;
    QLabel *StaticTextDestinat = nullptr;
    QLineEdit *EditFieldDestEmail = nullptr;
    QLabel *StaticTextObj = nullptr;
    QLineEdit *EditFieldObjet = nullptr;
    QProgressBar *ProgBarSend = nullptr;
    QLabel *StaticTextDestCc = nullptr;
    QLineEdit *EditFieldDestEmCc = nullptr;
    QLabel *StaticTextExped = nullptr;
    QComboBox *PopupMenuCompte = nullptr;
    QCheckBox *CheckBoxExpCc = nullptr;
    QLabel *StaticTextDestBcc = nullptr;
    QLineEdit *EditFieldDestEmBcc = nullptr;
    QLabel *LabBlockUI = nullptr;
    QLabel *StaticTextPJ = nullptr;
    QPushButton *PushButtSuppPJ = nullptr;
    QPushButton *PushButtAddPJ = nullptr;
    QTreeWidget *ListboxPJ = nullptr;
    DragHighlight *CanvDrag = nullptr;

    // The widgets of the controls the logic drives, by Ctl.
    std::array<QWidget *, 11> driven_{};
};

} // namespace reply

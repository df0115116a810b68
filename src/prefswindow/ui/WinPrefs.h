#pragma once
// The preferences window: at its top the account block (the shown
// account's POP3 settings, the account pop-up with its add, remove, rename
// and reorder buttons, and the button of the SMTP sheet), below it the
// general options, at the bottom the portable-data box and Ok.
//
// A view: the account block's values and rules live in accounts::
// AccountBlock, the options' loading, Ok and the closing in PrefsLogic;
// the window lays the controls out, mirrors the block and hands the user's
// changes to it.
//
// It is shown modally and left only through Ok: it has no close box, Esc
// does nothing, and any other close is refused with a beep. Return and
// Enter press Ok. Each showing builds a new window.
#include "accounts/AccountBlock.h"
#include "prefswindow/PrefsLogic.h"
#include "toolkit/ui/MovableModalDialog.h"

#include <QTimer>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class WinPrefs : public MovableModalDialog, public accounts::AccountView {
    Q_OBJECT
public:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 632;

    // host must outlive the window. area: where the window's content may lie
    // (empty: the screen's available area, less the window's frame).
    explicit WinPrefs(prefswindow::PrefsHost &host, const QRect &area = QRect());
    ~WinPrefs() override;

    // Makes a new window, shows it modally and returns once it has closed.
    static void ShowModal(prefswindow::PrefsHost &host);

    // The window's content place for the main window's place: 30 below the
    // main window's top, centred on it, kept inside area.
    static QPoint placeFor(const QRect &mainWindow, const QRect &area);

    accounts::AccountBlock &block() { return block_; }
    // The general options as the controls hold them now.
    prefswindow::OptionControls currentOptions() const;

    // A control by its name.
    template <class W>
    W *control(const char *name) const
    {
        return findChild<W *>(QLatin1String(name));
    }

    void PushButtonOk_Pressed();
    void PushButtLBsortDir_Pressed();
    void CheckBoxPasQuitQdClose_ValueChanged();
    void CheckBoxAffHlpTg_ValueChanged();
    void SliderVol_ValueChanged();
    // The tooltip switch of the window's controls, with one memo for every
    // preferences window of the run.
    void AffMasqHelpTag(const QString &key, const QString &text);

    // The closing: refused while the window waits for Ok, else the
    // counter window, the data folder, the save and the interface flag.
    bool Event_CancelClosing(bool appQuitting) override;

    // ---- accounts::AccountView ------------------------------------------------------
    void showField(accounts::Field field, const QString &text) override;
    void showBox(accounts::Box box, bool on) override;
    void enableTypeField(bool on) override;
    void showPopupRows(const QStringList &rows) override;
    void showPopupRow(int row) override;
    void focusCanvas() override;
    QString askAccountName(const QString &initial, const QString &okCaption) override;
    std::optional<QStringList> askAccountOrder(const QStringList &names) override;
    void editSmtp(accounts::SmtpCopy &copy, const QString &userNameIn, const QString &userPassIn) override;
    Qt::KeyboardModifiers keyboardState() const override;

protected:
    // Tab, Return and Enter keep their usual effect; every other key that
    // reaches the window does nothing.
    void keyPressEvent(QKeyEvent *event) override;
    // Esc does nothing: the window has no cancel.
    void reject() override {}

private:
    class FocusCanvas;

    void CreateControls();
    void Event_Opening(const QRect &area);
    void loadOptions();
    QLineEdit *fieldOf(accounts::Field field) const;
    QCheckBox *boxOf(accounts::Box box) const;

    prefswindow::PrefsHost &host_;
    accounts::AccountBlock block_;
    QTimer TimerFocus;

    std::array<QLineEdit *, accounts::kFieldCount> fields_{};
    std::array<QCheckBox *, accounts::kBoxCount> boxes_{};
    QComboBox *PopupMenuCompte = nullptr;
    QComboBox *PopupMenuTriCol = nullptr;
    QPushButton *PushButtLBsortDir = nullptr;
    QPushButton *PushButtIntKey = nullptr;
    QPushButton *PushButtonOk = nullptr;
    QCheckBox *CheckBoxMotsGras = nullptr;
    QCheckBox *CheckBoxPasQuitQdClose = nullptr;
    QCheckBox *CheckBoxAutoActivWin = nullptr;
    QCheckBox *CheckBoxAutoHideWin = nullptr;
    QLineEdit *EditFieldAppPassW = nullptr;
    QCheckBox *CheckBoxMessCpteG = nullptr;
    QCheckBox *CheckBoxBadgeIcon = nullptr;
    QCheckBox *CheckBoxBounceDock = nullptr;
    QCheckBox *CheckBoxQueSiNouvMess = nullptr;
    QCheckBox *CheckBoxAffHlpTg = nullptr;
    QSlider *SliderVol = nullptr;
    QCheckBox *CheckBoxAutoUpdt = nullptr;
    QCheckBox *CheckBoxMobPref = nullptr;
    QWidget *CanvFocus = nullptr;
};

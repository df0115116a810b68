#pragma once
// The About window: the program's icon, name, version and rights line, the
// About text with the instructions for use, a link to the maker's site, a
// mail link to the authors and the toolkit vendor's logo, itself a link to
// the vendor's site. A fixed-size modal window that only its Ok button
// closes; every showing makes a new one.
//
// A link acts on the release of a press that began on it, and only when the
// release is on the link (its right and bottom edges included).
#include "toolkit/ui/MovableModalDialog.h"

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QUrl>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class WinInfos : public MovableModalDialog {
    Q_OBJECT
public:
    // The addresses the window shows and opens.
    struct Addresses {
        QString web;        // the maker's web address, with its https:// scheme
        QString email;      // the authors' contact address
        QString vendorSite; // the toolkit vendor's site, opened by its logo
    };
    static Addresses defaultAddresses();

    explicit WinInfos(const Addresses &addresses = defaultAddresses());

    // Makes a new window, shows it modally centred over the window in front
    // (none in front, as at start-up: over mainWindow, when given) and
    // returns once it has closed.
    static void ShowModal(const Addresses &addresses = defaultAddresses(), const QWidget *mainWindow = nullptr);

    // The mail link to address: both the address and the subject fully
    // percent-encoded.
    static QUrl mailLink(const QString &address);
    // "A propos de Quillamorant v.<version> <build type> - <build date>".
    static QString mailSubject();
    // The version label's tooltip: the build type and the build date.
    static QString buildText();
    // Whether the desktop shows dark colours now.
    static bool darkMode();
    // The vendor's logo for the current colours.
    static QIcon devLogoPicture();

    // A press began on the link and its release is not handled yet.
    bool OnEmail2 = false;
    bool OnWeb2 = false;
    bool OnDevLogo = false;

    // Ends the window (the Ok button).
    void FermeFentr();
    // Sets a control's tooltip (an empty key applies the tooltip switch to
    // every control), through the memo shared by every About window.
    void AffMasqHelpTag(const QString &key, const QString &text);

    QLabel *StaticTextVersion = nullptr;
    QLabel *StTextCopRight = nullptr;
    QPlainTextEdit *TexteInfo = nullptr;
    QPushButton *BoutonOk = nullptr;
    QLabel *StaticTextNomProg = nullptr;
    QLabel *Email2 = nullptr;
    QLabel *Web2 = nullptr;
    QWidget *CanvIcon = nullptr;
    QWidget *CanvDevLogo = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Esc does nothing: the window has no cancel button.
    void reject() override {}

private:
    void CreateControls();
    void Event_Opening();
    // The press flag of a link control, or nullptr.
    bool *pressFlag(const QObject *control);
    // What a link control opens.
    void openLink(const QObject *control);

    Addresses addresses_;
};

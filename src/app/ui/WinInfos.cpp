/*
 * Builds the About dialog from labels, a read-only text area, an Ok button and two picture
 * canvases placed at fixed pixel positions, then fills them with the version, build and localised
 * texts. Three controls act as links: the window filters their events, keeps one press flag per
 * link, and on a release inside the control opens either a mail link or a web address through the
 * desktop. A link whose address yields an empty URL beeps instead. Each showing builds a fresh
 * window on the stack and runs it modally.
 */
#include "app/ui/WinInfos.h"

#include "app/UpdateCheck.h"
#include "texts/Localisation.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Fncts.h"
#include "toolkit/Resources.h"
#include "toolkit/ui/BlockLabels.h"
#include "toolkit/ui/LaidOut.h"
#include "toolkit/ui/Placement.h"
#include "toolkit/ui/Tooltips.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtMath>

#include <functional>

namespace {

// The window's fixed size in pixels; every control below is placed by absolute coordinates inside
// it.
constexpr int kWidth = 430;
constexpr int kHeight = 480;

// Closes the About text: the rights notice.
const QString kRightsNotice = QStringLiteral(
    "\n\nQuillamorant © 2024 Samvik. All rights reserved. This program may not be sold, copied or distributed, "
    "in whole or in part, without the prior written permission of its authors.");

// A control that draws one picture at its top-left corner, at the picture's
// own size, on a transparent background.
class PictureCanvas final : public QWidget {
public:
    // The picture comes from a function called at every paint, so a picture chosen from the
    // current colours follows a change of desktop colours at the next repaint.
    PictureCanvas(std::function<QIcon()> picture, QWidget *parent)
        : QWidget(parent), picture_(std::move(picture))
    {
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QIcon picture = picture_();
        // A null icon draws nothing, leaving the canvas transparent.
        if (picture.isNull())
            return;
        QPainter painter(this);
        // Drawn at the picture's own size from the corner, not scaled to the canvas: a canvas
        // smaller than the picture clips it.
        picture.paint(&painter, QRect(QPoint(0, 0), Resources::pictureSize(picture)));
    }

private:
    std::function<QIcon()> picture_;
};

// Text sizes are in pixels: the layout's places were measured for text of
// that many pixels, and larger text would not fit its labels.
QLabel *makeLabel(QWidget *window, const char *name, const QRect &place, int pixelSize, bool bold,
                  Qt::Alignment alignment)
{
    auto *label = new QLabel(window);
    label->setObjectName(QLatin1String(name));
    // Plain text format keeps every text shown as it is, never read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    // Vertical centring is always added to the caller's horizontal alignment.
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QLabel *makeLink(QWidget *window, const char *name, const QRect &place, Qt::Alignment alignment, const QString &text)
{
    // Links use 10-pixel text, underlined and pure blue through the palette's WindowText role, the
    // role QLabel draws its text with.
    QLabel *label = makeLabel(window, name, place, 10, false, alignment);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xFF));
    label->setPalette(palette);
    label->setText(text);
    return label;
}

} // namespace

WinInfos::Addresses WinInfos::defaultAddresses()
{
    return {QStringLiteral("https://www.quillamorant.invalid"), QStringLiteral("contact@quillamorant.invalid"),
            QStringLiteral("https://www.qt.io")};
}

WinInfos::WinInfos(const Addresses &addresses)
    : addresses_(addresses)
{
    setObjectName(QStringLiteral("WinInfos"));
    setWindowTitle(Localisation::Menu_AppleApropos());
    setFixedSize(kWidth, kHeight);
    // The controls must exist before Event_Opening fills them.
    CreateControls();
    Event_Opening();
}

void WinInfos::CreateControls()
{
    StaticTextVersion = makeLabel(this, "StaticTextVersion", {310, 151, 100, 16}, 10, true, Qt::AlignRight);
    StTextCopRight = makeLabel(this, "StTextCopRight", {20, 179, 390, 16}, 10, false, Qt::AlignHCenter);

    TexteInfo = new QPlainTextEdit(this);
    TexteInfo->setObjectName(QStringLiteral("TexteInfo"));
    TexteInfo->setGeometry(20, 205, 390, 162);
    TexteInfo->setReadOnly(true);
    // The vertical bar is always shown and lines wrap at the widget's width, so the text never
    // scrolls sideways.
    TexteInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TexteInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TexteInfo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont textFont = TexteInfo->font();
    textFont.setPixelSize(11);
    TexteInfo->setFont(textFont);
    laidout::setBlackOnWhite(TexteInfo);

    BoutonOk = new QPushButton(Localisation::Btn_Ok(), this);
    BoutonOk->setObjectName(QStringLiteral("BoutonOk"));
    BoutonOk->setGeometry(336, 440, 74, 20);
    BoutonOk->setDefault(true);
    // Ok is the default button, so Enter closes the window; Esc does not, since reject does
    // nothing.
    connect(BoutonOk, &QPushButton::clicked, this, [this] { FermeFentr(); });

    StaticTextNomProg = makeLabel(this, "StaticTextNomProg", {111, 139, 208, 36}, 16, true, Qt::AlignHCenter);
    StaticTextNomProg->setText(QStringLiteral("Quillamorant"));
    Email2 = makeLink(this, "Email2", {250, 375, 160, 12}, Qt::AlignRight, addresses_.email);
    Web2 = makeLink(this, "Web2", {20, 375, 190, 12}, Qt::AlignLeft, addresses_.web);

    // The canvases get functions, not icons: the application icon through its resource accessor,
    // the vendor logo through devLogoPicture, so that the logo is chosen again at each paint.
    CanvIcon = new PictureCanvas(&Resources::IconApp_128, this);
    CanvIcon->setObjectName(QStringLiteral("CanvIcon"));
    CanvIcon->setGeometry(151, 14, 128, 128);
    CanvDevLogo = new PictureCanvas(&WinInfos::devLogoPicture, this);
    CanvDevLogo->setObjectName(QStringLiteral("CanvDevLogo"));
    CanvDevLogo->setGeometry(20, 439, 148, 22);

    // Only these three controls are filtered, and pressFlag recognises exactly these three; any
    // other watched object goes to the base filter.
    for (QWidget *link : {static_cast<QWidget *>(Email2), static_cast<QWidget *>(Web2), CanvDevLogo})
        link->installEventFilter(this);

    Fncts::AddBlockLabels(this);
    blocklabels::installActivationCheck(this);
}

void WinInfos::Event_Opening()
{
    Fncts::DecPosCtrl(this);
    holdInterface();
    // The rights notice always follows the localised About text, two line breaks down.
    TexteInfo->setPlainText(Localisation::Infos_Texte() + kRightsNotice);
    StaticTextVersion->setText(QStringLiteral("v.") + AppBuild::ShortVersion());
    // The same build text reappears in the mail subject.
    StaticTextVersion->setToolTip(buildText());
    StTextCopRight->setText(AppBuild::LongVersion() + Localisation::Infos_StTextCopRight());
    // The press flags are cleared at each opening, so no press is pending when the window first
    // shows.
    OnWeb2 = false;
    OnEmail2 = false;
    OnDevLogo = false;
    // Called last, once every control exists, so the tooltip switch reaches all of them.
    AffMasqHelpTag(QString(), QString());
}

void WinInfos::ShowModal(const Addresses &addresses, const QWidget *mainWindow)
{
    // The window lives on the stack; runModal returns only after it has closed, and the window is
    // destroyed on return.
    WinInfos window(addresses);
    const QWidget *front = QApplication::activeWindow();
    // The active window is preferred; the main window is used only when nothing is active and it
    // is visible, otherwise front stays null.
    if (!front && mainWindow && mainWindow->isVisible())
        front = mainWindow;
    Fncts::placeCentredOver(&window, front);
    runModal(window);
}

QString WinInfos::buildText()
{
    return Fncts::TypeCompil() + QStringLiteral(" - ") + AppBuild::BuildDate();
}

QString WinInfos::mailSubject()
{
    return QStringLiteral("A propos de Quillamorant v.") + AppBuild::ShortVersion() + u' ' + buildText();
}

QUrl WinInfos::mailLink(const QString &address)
{
    // Both parts are fully percent-encoded before being parsed in StrictMode, so a '?' or '&' in
    // the address or subject cannot add parameters to the link.
    return QUrl::fromEncoded("mailto:" + QUrl::toPercentEncoding(address) + "?Subject="
                                 + QUrl::toPercentEncoding(mailSubject()),
                             QUrl::StrictMode);
}

bool WinInfos::darkMode()
{
    // Qt 6.4 does not tell the colour scheme: a dark window background is
    // the desktop's dark mode.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QIcon WinInfos::devLogoPicture()
{
    return darkMode() ? Resources::Zelq_Logo_Dm() : Resources::Zelq_Logo_Lm();
}

void WinInfos::AffMasqHelpTag(const QString &key, const QString &text)
{
    // Static, so the memo is shared by every About window and kept from one showing to the next;
    // each call replaces it with what the helper returns.
    static QStringList memo;
    memo = Fncts::CmAffMasqHelpTag(this, memo, key, text);
}

void WinInfos::FermeFentr()
{
    closeByButton();
}

// Each link control maps to its own flag; nullptr marks a control that is not a link.
bool *WinInfos::pressFlag(const QObject *control)
{
    if (control == Email2)
        return &OnEmail2;
    if (control == Web2)
        return &OnWeb2;
    if (control == CanvDevLogo)
        return &OnDevLogo;
    return nullptr;
}

void WinInfos::openLink(const QObject *control)
{
    QUrl url;
    // Both the mail link and the web link take the address from their label's text; the logo has
    // no text and uses the stored vendor address.
    if (control == Email2)
        url = mailLink(Email2->text());
    else if (control == Web2)
        url = updatecheck::httpsUrl(Web2->text());
    else if (control == CanvDevLogo)
        url = updatecheck::httpsUrl(addresses_.vendorSite);
    // An address that gives an empty URL beeps once and opens nothing.
    if (url.isEmpty()) {
        Fncts::BeepNbT(1);
        return;
    }
    Fncts::desktop().openUrl(url);
}

bool WinInfos::eventFilter(QObject *watched, QEvent *event)
{
    bool *pressed = pressFlag(watched);
    // Objects that are not links go straight to QDialog's filter.
    if (!pressed)
        return QDialog::eventFilter(watched, event);
    auto *control = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::Enter:
        // A disabled link gets no hand cursor.
        if (control->isEnabled())
            control->setCursor(Qt::PointingHandCursor);
        // Enter and Leave return false so that the control still receives them.
        return false;
    case QEvent::Leave:
        control->setCursor(Qt::ArrowCursor);
        return false;
    case QEvent::MouseButtonPress:
    // A double-click counts as a press as well, so a quick second click still opens the link on
    // its release.
    case QEvent::MouseButtonDblClick:
        // Taken, so that the release comes back to this control.
        *pressed = true;
        return true;
    case QEvent::MouseButtonRelease: {
        // A release with no press begun on this link is swallowed and does nothing.
        if (!*pressed)
            return true;
        *pressed = false;
        control->setCursor(Qt::ArrowCursor);
        const QPointF at = static_cast<QMouseEvent *>(event)->position();
        // The position is floored to whole pixels and compared with inclusive bounds, so on a link
        // 160 wide, x from 0 to 160 opens it (160.9 floors to 160 and opens), while -0.5 floors to
        // -1 and does not.
        const int x = qFloor(at.x());
        const int y = qFloor(at.y());
        if (x >= 0 && x <= control->width() && y >= 0 && y <= control->height())
            openLink(control);
        return true;
    }
    default:
        // Every other event passes through to the control.
        return false;
    }
}

#pragma once
// Following a link written in the text of a message shown in the source
// pane. Only a web address (http or https) goes to the browser and only a
// checked e-mail address to the mail application, as a "mailto:" URL whose
// address is fully percent-encoded. Anything else is refused with a beep.
// Nothing from the text reaches a shell: the URL goes to the desktop.
#include <QString>
#include <QUrl>

namespace mainwindow {

// Characters a link is made of: ASCII letters, digits and
// "-_.~!*'();@&=+$,[]?%#:/".
bool isLinkChar(QChar c);

// The run of link characters that holds the character before position p
// (p counts characters from 0); empty when that character is not one.
QString linkAround(const QString &text, int p);

enum class LinkKind { None, Web, Mail };

struct LinkTarget {
    LinkKind kind = LinkKind::None;
    QUrl url; // valid for Web and Mail
};

// What a link opens: a web address beginning "http://" or "https://" (any
// letter case) that parses strictly with a host; else a list of valid
// e-mail addresses as "mailto:" + the percent-encoded link; else nothing.
LinkTarget linkTarget(const QString &link);

// Follows the link around position p of text: opens it with the desktop
// (Fncts::desktop()), or beeps once when there is no link there, it is
// neither kind, or the desktop could not open it.
LinkKind SuivreLien(const QString &text, int p);

} // namespace mainwindow

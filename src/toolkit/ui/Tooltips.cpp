/*
 * Keeps the tooltips of a window's named controls in a memo, so that the setting Fncts::AffHelpTag
 * can hide and show them without losing their texts. tooltipControls picks the controls that take
 * part. slotOf finds a control's text through its key in the memo's second half. CmAffMasqHelpTag
 * fills the memo, restores every text from it, or updates one text. A key missing from the memo is
 * reported through reportTooltip, as is a tooltip still set while tooltips are off.
 */
#include "toolkit/ui/Tooltips.h"

#include "platform/InternalError.h"
#include "toolkit/Fncts.h"
#include "toolkit/ui/Controls.h"

#include <QWidget>

namespace Fncts {

namespace {

void reportTooltip(const QString &details)
{
    platform::reportToAuthors(QStringLiteral("AffMasqHelpTag :"), details, platform::ReportForm::Comma);
}

QList<QWidget *> tooltipControls(const QWidget *window)
{
    QList<QWidget *> out;
    for (QWidget *c : controls::windowControls(window)) {
        // An unnamed control is left out, so its tooltip is never stored, cleared or restored.
        if (!c->objectName().isEmpty())
            out.append(c);
    }
    return out;
}

// The slot of key in a filled memo of 2 x n texts, or -1.
qsizetype slotOf(const QStringList &memo, qsizetype n, const QString &key)
{
    // The search starts at n, so a tooltip text that equals a key is never taken for it. The
    // second test rejects a match at 2n, which an odd-sized memo allows. Example: with
    // {"tipA","tipB","kA","kB"}, n is 2, "kB" is found at 3, and the slot is 1, which holds
    // "tipB".
    const qsizetype p = memo.indexOf(key, n);
    return p < 0 || p - n >= n ? -1 : p - n;
}

} // namespace

QStringList CmAffMasqHelpTag(QWidget *window, QStringList memo, const QString &key, const QString &text)
{
    const QList<QWidget *> list = tooltipControls(window);

    if (memo.isEmpty()) {
        QStringList keys;
        for (QWidget *c : list) {
            keys.append(controls::controlKey(c));
            memo.append(c->toolTip());
            if (!AffHelpTag)
                c->setToolTip(QString());
        }
        // The keys go after all the texts, which gives the texts-then-keys layout that slotOf
        // relies on.
        memo.append(keys);
        return memo;
    }

    const qsizetype n = memo.size() / 2;

    if (key.isEmpty()) {
        for (QWidget *c : list) {
            if (!AffHelpTag) {
                c->setToolTip(QString());
                continue;
            }
            const qsizetype slot = slotOf(memo, n, controls::controlKey(c));
            if (slot >= 0)
                c->setToolTip(memo.at(slot));
        }
        return memo;
    }

    for (QWidget *c : list) {
        if (controls::controlKey(c) != key)
            continue;
        const qsizetype slot = slotOf(memo, n, key);
        if (slot < 0) {
            reportTooltip(key + QLatin1String("\niNbre = -1"));
            continue;
        }
        // The memo takes the new text even while tooltips are off, so switching them on later
        // shows it.
        memo[slot] = text;
        if (AffHelpTag) {
            c->setToolTip(text);
        } else if (!c->toolTip().isEmpty()) {
            reportTooltip(key + QLatin1String("' helptag should be empty '' :\n'") + c->toolTip() + QLatin1Char('\''));
        }
    }
    return memo;
}

} // namespace Fncts

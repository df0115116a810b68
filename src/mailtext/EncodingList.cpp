// The list of text encodings: building it, cleaning it once, and showing its
// labels in a pop-up menu.
#include "mailtext/AppText.h"

#include "platform/InternalError.h"

#include <algorithm>

namespace {

bool sameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Code page 1252 appears twice under two labels; users pick either one in
// the history window, so repeats of this entry are kept.
bool isWindowsAnsi(const platform::TextEncoding &e, const QString &label)
{
    return e.code == 0x500 && sameText(e.internetName, QStringLiteral("windows-1252"))
        && sameText(label, QStringLiteral("WindowsANSI"));
}

// The last valid index for a list of size elements, -1 when empty; indexes in this file run from 0
// to last inclusive.
int lastIndex(qsizetype size)
{
    return int(size) - 1;
}

void reportLengthMismatch(int encodLast, int labelsLast)
{
    platform::reportToAuthors(QStringLiteral("CreerEncodPopup"),
                              QStringLiteral("EncodFich.LastIndex = ") + QString::number(encodLast)
                                  + QStringLiteral("\nTampTab.LastIndex = ") + QString::number(labelsLast),
                              platform::ReportForm::Blank);
}

// Rebuilds the menu from rows 0..last of labels, so last must stay below labels' size; a row count
// other than last + 1 afterwards is reported.
void fillPopup(PopupRows &menu, const QStringList &labels, int last)
{
    menu.removeAllRows();
    for (int i = 0; i <= last; ++i)
        menu.addRow(labels.at(i));
    if (menu.rowCount() != last + 1) {
        platform::reportToAuthors(QStringLiteral("CreerEncodTab"),
                                  QStringLiteral("CePopUp.RowCount = ") + QString::number(menu.rowCount())
                                      + QStringLiteral("\nFin_iNbre + 1 = ") + QString::number(last + 1),
                                  platform::ReportForm::Blank);
    }
}

} // namespace

// Appends the platform's encoding table to EncodFich; on a list that already has entries it
// reports, then still appends.
void AppText::CreerEncodTab()
{
    if (!EncodFich.isEmpty()) {
        platform::reportToAuthors(QStringLiteral("CreerEncodTab"),
                                  QStringLiteral("EncodFich should be empty (-1), and has ")
                                      + QString::number(lastIndex(EncodFich.size())) + QStringLiteral(" items"));
    }
    EncodFich.append(platform::encodingTable());
}

// Removes matching entries from both lists together: unnamed entries, and any later entry whose
// code, internet name or label (ignoring case) repeats an earlier one. The first is kept. Returns
// the new last index. Example: A(code 1), B(code 1), C(code 2) with last 2 loses B and returns 1.
int AppText::CleanEncodLists(QList<platform::TextEncoding> &list, QStringList &labels, int last)
{
    // Never look past the end of either list, whatever the caller says.
    last = std::min({last, lastIndex(list.size()), lastIndex(labels.size())});
    int i = 0;
    while (i <= last) {
        if (list.at(i).internetName.isEmpty()) {
            // Unnamed: it goes before being compared with anything, and the
            // next entry moves into place i.
            list.removeAt(i);
            labels.removeAt(i);
            --last;
            continue;
        }
        const platform::TextEncoding kept = list.at(i);
        const QString keptLabel = labels.at(i);
        // When entry i is the WindowsANSI entry for code page 1252, no later entry is removed for
        // repeating it.
        const bool exception = isWindowsAnsi(kept, keptLabel);
        // j only moves on when nothing was removed, because removeAt shifts the next entry into
        // place j.
        int j = i + 1;
        while (j <= last) {
            const platform::TextEncoding &other = list.at(j);
            const bool repeats = other.code == kept.code || sameText(other.internetName, kept.internetName)
                || sameText(labels.at(j), keptLabel);
            if (repeats && !exception) {
                list.removeAt(j);
                labels.removeAt(j);
                --last;
            } else {
                ++j;
            }
        }
        ++i;
    }
    return last;
}

// On the first call, with TampTab_ empty, this fills TampTab_ with labels and cleans both lists;
// later calls only compare lengths. A null menu builds the lists without showing them.
void AppText::CreerEncodPopup(PopupRows *menu)
{
    int last = lastIndex(EncodFich.size());
    if (TampTab_.isEmpty()) {
        // The labels come from the same platform table as EncodFich, so index i names the same
        // entry in both when EncodFich holds one copy of the table.
        for (const platform::TextEncoding &e : platform::encodingTable())
            TampTab_.append(e.label);
        if (last != lastIndex(TampTab_.size())) {
            reportLengthMismatch(last, lastIndex(TampTab_.size()));
            last = std::min(last, lastIndex(TampTab_.size()));
        }
        last = CleanEncodLists(EncodFich, TampTab_, last);
        const int encodLast = lastIndex(EncodFich.size());
        const int labelsLast = lastIndex(TampTab_.size());
        // After cleaning, last should equal the last index of both lists; a difference is
        // reported, and the smallest is kept so fillPopup never reads past either list.
        if (last != encodLast || last != labelsLast) {
            platform::reportToAuthors(QStringLiteral("CreerEncodPopup"),
                                      QStringLiteral("Fin_iNbre = ") + QString::number(last)
                                          + QStringLiteral("\nEncodFich.LastIndex = ") + QString::number(encodLast)
                                          + QStringLiteral("\nTampTab.LastIndex = ") + QString::number(labelsLast),
                                      platform::ReportForm::Blank);
            last = std::min({last, encodLast, labelsLast});
        }
    } else if (last != lastIndex(TampTab_.size())) {
        reportLengthMismatch(last, lastIndex(TampTab_.size()));
        last = std::min(last, lastIndex(TampTab_.size()));
    }
    if (menu)
        fillPopup(*menu, TampTab_, last);
}

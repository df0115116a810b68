#include "history/History.h"

#include "mailtext/DateHeader.h"
#include "platform/InternalError.h"
#include "store/DataFolder.h"
#include "texts/Localisation.h"
#include "toolkit/DialogPort.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Fncts.h"
#include "toolkit/TextHelpers.h"

#include <QFile>
#include <QFileInfo>

namespace history {

namespace {

const QString kLineEnd = QStringLiteral("\n");

QString separatorRun()
{
    return QString(kHistorySeparatorLength, QLatin1Char('*'));
}

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// The run of asterisks at at is a separator line: it begins a line and
// nothing but a line end (or the end of the text) follows it.
bool isSeparatorLine(const QString &text, qsizetype at)
{
    const qsizetype after = at + kHistorySeparatorLength;
    return (at == 0 || isLineEnd(text.at(at - 1))) && (after == text.size() || isLineEnd(text.at(after)));
}

// Just past the line end at at (CR LF, LF or CR), or at itself.
qsizetype pastLineEnd(const QString &text, qsizetype at)
{
    if (at >= text.size())
        return at;
    if (text.at(at) == u'\r')
        return at + 1 < text.size() && text.at(at + 1) == u'\n' ? at + 2 : at + 1;
    return text.at(at) == u'\n' ? at + 1 : at;
}

bool isUnicodeEncoding(const platform::TextEncoding &encoding)
{
    return encoding.converterName.startsWith("UTF-");
}

// text in encoding, characters it lacks as "?" (written in encoding too),
// tested one character at a time: a character is kept when it comes back
// from its bytes unchanged.
QByteArray encodeEachCharacter(const platform::TextEncoding &encoding, QStringView text)
{
    const QByteArray questionMark = encoding.encode(u"?");
    QByteArray out;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QStringView c = text.mid(i, n);
        const QByteArray bytes = encoding.encode(c);
        out += !bytes.isEmpty() && encoding.decodeKeepingBom(bytes) == c ? bytes : questionMark;
        i += n;
    }
    return out;
}

} // namespace

platform::FileItem historyFile()
{
    const platform::FileItem folder = store::DossierPrefResolu();
    if (folder.isNull())
        return {};
    const platform::FileItem file = folder.child(QString::fromUtf16(kHistoryFileName));
    if (file.isSymLink()) {
        const platform::FileItem target = Fncts::GetItemMoT_f(file, true);
        if (!target.isNull())
            return target;
    }
    return file;
}

qint64 utf8Size(QStringView text)
{
    qint64 size = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            size += 1;
        } else if (u < 0x800) {
            size += 2;
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            size += 4;
            ++i;
        } else if (QChar::isSurrogate(u)) {
            size += 1;
        } else {
            size += 3;
        }
    }
    return size;
}

QByteArray encodeOrQuestionMark(const platform::TextEncoding &encoding, QStringView text)
{
    // Unicode encodings hold every character of a well-formed text.
    if (isUnicodeEncoding(encoding) && text.isValidUtf16())
        return encoding.encode(text);
    const QByteArray whole = encoding.encode(text);
    if (encoding.decodeKeepingBom(whole) == text)
        return whole;
    // Line by line, so that only the lines with a missing character are
    // taken one character at a time.
    QByteArray out;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        end = end < 0 ? text.size() : end + 1;
        const QStringView line = text.mid(start, end - start);
        const QByteArray bytes = encoding.encode(line);
        out += encoding.decodeKeepingBom(bytes) == line ? bytes : encodeEachCharacter(encoding, line);
        start = end;
    }
    return out;
}

void History::appendHistMessSupp(const QString &text)
{
    // A purge that deleted nothing appends nothing.
    if (text.isEmpty())
        return;
    HistMessSupp += text;
    Q_EMIT appended(text);
}

QString History::entry(const EmailRecord &record, const QString &from, const QString &subject,
                       const DateHeaders &dates)
{
    QString e = Localisation::Txt_Date() + dates.Date_ft(record.EmailDate, true, true) + kLineEnd;
    e += Localisation::StText_Exped() + from + kLineEnd;
    e += Localisation::StText_Destinat() + record.EmailDestA + kLineEnd;
    if (!record.EmailDestCC.isEmpty())
        e += Localisation::StText_DestCc() + record.EmailDestCC + kLineEnd;
    e += Localisation::StText_Objet() + subject + kLineEnd;
    e += Localisation::Txt_Taille() + record.EmailTaille + Localisation::Txt_octets() + kLineEnd;
    e += Localisation::Txt_PiecesJointes() + (record.EmailPJ.isEmpty() ? Localisation::Txt_Aucune() : record.EmailPJ)
        + kLineEnd;
    e += (record.EmailTHtml.isEmpty() ? record.EmailPText : record.EmailTHtml).text() + kLineEnd;
    e += separatorRun() + kLineEnd;
    return e;
}

QString History::trimmed(const QString &text, int HistMaxTaille)
{
    const qint64 excess = utf8Size(text) - qint64(HistMaxTaille) * 1000;
    if (excess <= 0)
        return text;
    // The first separator line that begins at or after this byte.
    const qint64 from = excess - 1;
    const QString run = separatorRun();
    qsizetype counted = 0; // the characters before bytes
    qint64 bytes = 0;
    qsizetype at = 0;
    while ((at = text.indexOf(run, at)) >= 0) {
        bytes += utf8Size(QStringView(text).mid(counted, at - counted));
        counted = at;
        if (bytes >= from && isSeparatorLine(text, at))
            return text.mid(pastLineEnd(text, at + kHistorySeparatorLength));
        // A run inside a line, or a line of more asterisks: the next
        // separator can only begin on a later line.
        qsizetype next = at + 1;
        while (next < text.size() && !isLineEnd(text.at(next)))
            ++next;
        at = next;
    }
    // No entry ends after the cut: keeping any of the text would keep half
    // an entry.
    return QString();
}

void History::HistCharger(const platform::FileItem &file, const platform::TextEncoding &encoding)
{
    if (!Fncts::PasNil_Existe_Alias(file, true))
        return;
    QFile in(file.path());
    QByteArray bytes;
    bool ok = in.open(QIODevice::ReadOnly);
    if (ok) {
        bytes = in.readAll();
        ok = in.error() == QFileDevice::NoError;
    }
    if (!ok) {
        unreadPath_ = file.path();
        Fncts::BeepNbT(3);
        platform::reportToAuthors(QStringLiteral("HistCharger, problem while reading file!"));
        return;
    }
    // Invalid byte runs are dropped (three beeps when nothing valid is left);
    // the decoder leaves out a byte-order mark at the start.
    HistMessSupp = encoding.decode(Fncts::NettoiBadEncod(bytes, encoding));
}

bool History::HistSauver(const platform::FileItem &file, const platform::TextEncoding &encoding, int HistMaxTaille)
{
    HistMessSupp = trimmed(HistMessSupp, HistMaxTaille);
    return writeWhole(file, encoding);
}

bool History::appendWritten(const QString &text, const platform::FileItem &file,
                            const platform::TextEncoding &encoding)
{
    if (text.isEmpty())
        return true;
    const qsizetype before = HistMessSupp.size();
    HistMessSupp += text;
    if (!writeWhole(file, encoding, false)) {
        HistMessSupp.truncate(before);
        return false;
    }
    Q_EMIT appended(text);
    return true;
}

bool History::keepUnreadCopy(const platform::FileItem &file)
{
    if (unreadPath_.isEmpty() || unreadPath_ != file.path() || !file.exists())
        return true;
    if (!Fncts::KeepUnreadFileAsBackup(file.path(), file.path() + QStringLiteral(".bak"), false))
        return false;
    unreadPath_.clear();
    return true;
}

bool History::writeWhole(const platform::FileItem &file, const platform::TextEncoding &encoding, bool report)
{
    // A file this run could not read is copied first, and left alone when
    // even that fails.
    const bool written = !file.isNull() && keepUnreadCopy(file)
        && Fncts::ReplaceFileWith(file.path(), encodeOrQuestionMark(encoding, HistMessSupp));
    if (!written && report) {
        Fncts::BeepNbT(3);
        platform::reportToAuthors(QStringLiteral("HistSauver, problem while writing file!"));
    }
    return written;
}

bool History::canTake(const platform::FileItem &file, const platform::TextEncoding &encoding, const QString &more)
{
    return !file.isNull() && keepUnreadCopy(file)
        && Fncts::CanReplaceFileWith(file.path(), encodeOrQuestionMark(encoding, HistMessSupp + more));
}

namespace {

// A regular file that may be replaced, a link to a regular file (the link
// is what gets replaced), or a new file, in a folder that may be written:
// nothing else is ever replaced.
bool mayWrite(const platform::FileItem &file)
{
    const QFileInfo item(file.path());
    const QFileInfo folder(item.absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return false;
    // exists() and isFile() follow a link: one that leads nowhere or to a
    // folder is refused.
    if (item.isSymLink())
        return item.exists() && item.isFile();
    return !item.exists() || (item.isFile() && item.isWritable());
}

} // namespace

bool History::exportTo(const platform::FileItem &file, const platform::TextEncoding &encoding, int HistMaxTaille,
                       platform::FileItem &FichLog)
{
    // A link is taken away and the export written where it stood, never
    // through it: the file it leads to (the history file itself, maybe)
    // stays as it was.
    if (file.isNull() || !mayWrite(file) || (file.isSymLink() && !file.remove())) {
        Fncts::BeepNbT(1);
        Fncts::DialogBoxRequest box;
        box.message = Localisation::Txt_Rempl_Imposs();
        box.actionCaption = Localisation::Btn_Ok();
        box.iconKind = Fncts::DialogIcon::Caution;
        Fncts::AskDialogBox(box);
        return false;
    }
    FichLog = file;
    return HistSauver(file, encoding, HistMaxTaille);
}

bool History::askToClear()
{
    Fncts::BeepNbT(1);
    Fncts::DialogBoxRequest box;
    box.message = Localisation::Txt_Etes_vous_sur_supprimer_hist();
    box.actionCaption = Localisation::Btn_Supp();
    box.cancelCaption = Localisation::Btn_Annuler();
    box.iconKind = Fncts::DialogIcon::Information;
    if (Fncts::AskDialogBox(box) != 1)
        return false;
    HistMessSupp.clear();
    return true;
}

} // namespace history

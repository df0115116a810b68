#include "history/History.h"

#include "mailtext/DateHeader.h"
#include "platform/InternalError.h"
#include "store/DataFolder.h"
#include "texts/Localisation.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Fncts.h"
#include "toolkit/TextHelpers.h"

#include <QFile>
#include <QSaveFile>

namespace history {

namespace {

const QString kLineEnd = QStringLiteral("\n");

QString separatorRun()
{
    return QString(kHistorySeparatorLength, QLatin1Char('*'));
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

void History::appendHistMessSupp(const QString &text)
{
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
    e += (record.EmailTHtml.isEmpty() ? record.EmailPText : record.EmailTHtml) + kLineEnd;
    e += separatorRun() + kLineEnd;
    return e;
}

QString History::trimmed(const QString &text, int HistMaxTaille)
{
    const qint64 excess = qint64(text.toUtf8().size()) - qint64(HistMaxTaille) * 1000;
    if (excess <= 0)
        return text;
    // The byte count stands for a character position as it is: the cut
    // lands on the first whole entry boundary from there on.
    const qint64 from = excess - 1;
    if (from >= text.size())
        return text;
    const qsizetype at = text.indexOf(separatorRun(), qsizetype(from));
    if (at < 0)
        return text;
    return text.mid(at + kHistorySeparatorLength + kLineEnd.size());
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
    // Invalid byte runs are dropped (three beeps when nothing valid is left).
    HistMessSupp = encoding.decode(Fncts::NettoiBadEncod(bytes, encoding));
}

void History::HistSauver(const platform::FileItem &file, const platform::TextEncoding &encoding, int HistMaxTaille)
{
    HistMessSupp = trimmed(HistMessSupp, HistMaxTaille);
    bool written = false;
    if (!file.isNull()) {
        // A file this run could not read is copied first, and left alone
        // when even that fails.
        const bool keep = !unreadPath_.isEmpty() && unreadPath_ == file.path() && file.exists();
        const bool mayReplace =
            !keep || Fncts::KeepUnreadFileAsBackup(file.path(), file.path() + QStringLiteral(".bak"), false);
        if (mayReplace) {
            const QByteArray bytes = encoding.encode(HistMessSupp);
            QSaveFile out(file.path());
            written = out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
        }
        if (written && keep)
            unreadPath_.clear();
    }
    if (!written) {
        Fncts::BeepNbT(3);
        platform::reportToAuthors(QStringLiteral("HistSauver, problem while writing file!"));
    }
}

} // namespace history

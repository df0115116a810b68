#pragma once
// The deleted-mail history: every message a purge deletes leaves an entry in
// one text held for the whole run, which is read from the data folder at
// start-up, written back whole with a purge's entries before the server is
// told to make those deletions (appendWritten()), and trimmed to its size
// limit at an orderly quit and at an export. A window that shows it follows
// appended().
//
// An entry is the message's date, sender, recipients, subject, size,
// attachment names and text, each line ended by "\n", closed by a separator
// line: 89 asterisks alone on their line. Nothing in an entry is cleaned or
// decoded again.
#include "mailtext/MessageRecord.h"
#include "platform/FileItem.h"
#include "platform/TextEncoding.h"

#include <QObject>
#include <QString>

class DateHeaders;

namespace history {

inline constexpr char16_t kHistoryFileName[] = u"Historic Removed Mess.txt";
inline constexpr int kHistorySeparatorLength = 89;

// The history file of the data folder, or of the folder a link there leads
// to; null without a data folder.
platform::FileItem historyFile();

class History : public QObject {
    Q_OBJECT
public:
    // App.HistMessSupp: the entries, oldest first.
    QString HistMessSupp;

    // Appends a purge's entries of one account (also an empty text) to the
    // text; appended() follows. The file is not touched.
    void appendHistMessSupp(const QString &text);
    // Appends a purge's entries and writes the whole text with them,
    // untrimmed, to file in encoding, before anything else sees them:
    // appended() follows only once they are on the disk. When the file
    // cannot be written, the text stays as it was and nothing is reported
    // (the caller tells the user). True when written; an empty text is
    // nothing to write.
    bool appendWritten(const QString &text, const platform::FileItem &file, const platform::TextEncoding &encoding);

    // Replaces the text by the file's, read in encoding, when the file
    // exists; invalid byte runs are dropped, and so is a byte-order mark at
    // the start. A file that cannot be read is reported (three beeps and an
    // internal error), keeps the text as it was and is kept as "<name>.bak"
    // before this run first replaces it.
    void HistCharger(const platform::FileItem &file, const platform::TextEncoding &encoding);
    // Trims the text to HistMaxTaille thousand bytes (in memory too) and
    // writes it as writeWhole() does. The trimmed text stays, written or
    // not. True when written.
    bool HistSauver(const platform::FileItem &file, const platform::TextEncoding &encoding, int HistMaxTaille);
    // Writes the text whole, atomically, in encoding (characters the
    // encoding lacks written as "?"), untrimmed. A failure is reported
    // (three beeps and an internal error) unless report is off. True when
    // written.
    bool writeWhole(const platform::FileItem &file, const platform::TextEncoding &encoding, bool report = true);
    // Whether writeWhole() could write the text with more appended now,
    // asked as the write will do it: a file this run could not read is
    // copied first (the copy is made now, and kept), and the folder must
    // take a new file of that size beside file (written to the disk, then
    // removed). Nothing is reported; file is left untouched.
    bool canTake(const platform::FileItem &file, const platform::TextEncoding &encoding, const QString &more);

    // The export to a file the user chose. Only a regular file is
    // replaced, or a link to one: the link itself gives way to the new
    // file, and the file it led to is left alone. When the item there is
    // anything else (a folder, a link to a folder, a link that leads
    // nowhere) or the file or its folder cannot be written, one beep and
    // "Remplacement impossible !" say so, and nothing changes. Otherwise
    // FichLog becomes file and the text is trimmed and written as
    // HistSauver does. True when written.
    bool exportTo(const platform::FileItem &file, const platform::TextEncoding &encoding, int HistMaxTaille,
                  platform::FileItem &FichLog);

    // Asks the user (after one beep) whether the history is to be cleared,
    // and clears the text when the answer is the action button. The file
    // is not touched. True when cleared.
    bool askToClear();

    // The text cut to the size limit. When it holds more than
    // HistMaxTaille x 1000 bytes (UTF-8), everything up to and including
    // the first separator line that begins at or after byte excess - 1 is
    // dropped, with the line end after it. Without such a line nothing of
    // the text can be kept whole: the result is empty.
    static QString trimmed(const QString &text, int HistMaxTaille);

    // The entry of a deleted message: its record, the sender and subject
    // cells of its row, its date in the long form with the time.
    static QString entry(const EmailRecord &record, const QString &from, const QString &subject,
                         const DateHeaders &dates);

Q_SIGNALS:
    // Entries were appended to the text.
    void appended(const QString &text);

private:
    // Keeps a copy of file before its first replacement when this run could
    // not read it; true when there is nothing to keep or it was kept.
    bool keepUnreadCopy(const platform::FileItem &file);

    QString unreadPath_; // an existing file that could not be read, not yet copied
};

// The size of text in UTF-8 as the history is written: a surrogate without
// its pair counts as the "?" it is written as.
qint64 utf8Size(QStringView text);

// text in encoding; a character the encoding cannot represent becomes one
// "?" (a pair of surrogates is one character).
QByteArray encodeOrQuestionMark(const platform::TextEncoding &encoding, QStringView text);

} // namespace history

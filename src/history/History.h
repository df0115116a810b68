#pragma once
// The deleted-mail history: every message a purge deletes leaves an entry in
// one text held for the whole run, which is read from the data folder at
// start-up and written back, trimmed to its size limit, at an orderly quit.
// The purge appends to it directly; a window that shows it follows
// appended().
//
// An entry is the message's date, sender, recipients, subject, size,
// attachment names and text, each line ended by "\n", closed by a line of
// 89 asterisks. Nothing in it is cleaned or decoded again.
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

    // Appends a purge's entries of one account (also an empty text).
    void appendHistMessSupp(const QString &text);

    // Replaces the text by the file's, read in encoding, when the file
    // exists; invalid byte runs are dropped. A file that cannot be read is
    // reported (three beeps and an internal error), keeps the text as it was
    // and is kept as "<name>.bak" before this run first replaces it.
    void HistCharger(const platform::FileItem &file, const platform::TextEncoding &encoding);
    // Trims the text to HistMaxTaille thousand bytes (in memory too) and
    // writes it whole, atomically, in encoding. A failure is reported (three
    // beeps and an internal error); the trimmed text stays.
    void HistSauver(const platform::FileItem &file, const platform::TextEncoding &encoding, int HistMaxTaille);

    // The text cut to the size limit: when it holds more than
    // HistMaxTaille x 1000 bytes (UTF-8), everything up to and including
    // the first separator line found from the character position of the
    // excess on is dropped. Without such a separator the text stays whole.
    static QString trimmed(const QString &text, int HistMaxTaille);

    // The entry of a deleted message: its record, the sender and subject
    // cells of its row, its date in the long form with the time.
    static QString entry(const EmailRecord &record, const QString &from, const QString &subject,
                         const DateHeaders &dates);

Q_SIGNALS:
    // Entries were appended to the text.
    void appended(const QString &text);

private:
    QString unreadPath_; // an existing file that could not be read
};

} // namespace history

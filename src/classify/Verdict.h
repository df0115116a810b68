#pragma once
// The verdict of one fetched message: spam, unknown or known.
//
// The message text (a summary of the record, or the message's source) is
// searched for every word of the block list and of the pass list; a pass word
// makes the message known whatever block word it also holds, a block word
// makes it spam. With the recipient check on, one of the account's own
// addresses must stand among the recipients (To or Cc), or the message is
// spam: the check can make a message spam, never known.
#include "classify/SourceDisplay.h"
#include "classify/WordMatcher.h"

#include <QList>
#include <QString>

class DateHeaders;
struct EmailRecord;

namespace classify {

// Verdict codes; they are also the status dot's states.
namespace Code {
enum : int { Spam = 0, Unknown = 1, Known = 2 };
}

// The marker and verdict texts of a list row: "spam", "inco", "connu" for
// codes 0, 1, 2; an empty text for any other code.
QString codeText(int code);
// The code of a marker or verdict text; -1 for any other text.
int codeOfText(const QString &text);

// A recipient value (To or Cc) and where each of its characters stands in
// the message text; no positions when the value is not part of the text.
struct RecipientField {
    QString value;
    QList<int> at; // empty, or one position per character of value
    bool inText() const { return !value.isEmpty() && at.size() == value.size(); }
};

// The text that is searched (and shown), with its recipients.
struct MessageText {
    QString text; // line ends are LF
    RecipientField to;
    RecipientField cc;
    // The whole To and Cc fields of the message when the ones above stop at
    // a folded line: an address on a continuation line still counts.
    QList<RecipientField> more;
};

// The summary form: date, sender, recipients, subject, size and attachment
// lines, an empty line, then the body (the HTML-derived text when there is
// no plain text, or when alternate is set and there is one).
MessageText summaryText(const EmailRecord &record, const QString &sender, const QString &subject,
                        const DateHeaders &dates, bool alternate);
// The source form: the message as received (alternate) or as written again
// from its parsed parts, read as ISO Latin-1. To and Cc are the first To and
// Cc fields of the header block (any case, any blanks after the colon), with
// their continuation lines.
MessageText sourceText(const EmailRecord &record, bool alternate);

// The verdict and, when asked, what the pane shows.
struct VerdictOutcome {
    int code = Code::Unknown;
    PaneContent pane; // filled only with display
};

struct VerdictOptions {
    bool display = false;
    bool recipientCheck = false;
    // The account's own addresses, blank-separated (an empty field between
    // two blanks is no address).
    QString userEmail;
    bool bold = true; // highlights are bold
};

VerdictOutcome judge(const MessageText &message, const WordMatcher &words, const VerdictOptions &options);

} // namespace classify

/*
 * Maps verdict codes to marker texts and back, builds the text to be searched from an email
 * record, and judges it. summaryText and sourceText give a MessageText with LF line ends, whose To
 * and Cc fields record where each of their characters stands in the text. judge runs the
 * WordMatcher over the text, then applies the recipient check, and turns both into a code and,
 * when display is asked, into the pane's highlight runs. The positions let appendRuns highlight an
 * address even where the field was unfolded from several lines. The whole fields added by
 * addWholeFields carry no positions, so an address found only there counts but is not highlighted.
 */
#include "classify/Verdict.h"

#include "mailtext/DateHeader.h"
#include "mailtext/MessageRecord.h"
#include "texts/Localisation.h"

namespace classify {

// codeText and codeOfText are inverses for codes 0 to 2; any other code gives an empty text, and
// any other text gives -1.
QString codeText(int code)
{
    switch (code) {
    case Code::Spam:
        return QStringLiteral("spam");
    case Code::Unknown:
        return QStringLiteral("inco");
    case Code::Known:
        return QStringLiteral("connu");
    default:
        return {};
    }
}

int codeOfText(const QString &text)
{
    if (text == QLatin1String("spam"))
        return Code::Spam;
    if (text == QLatin1String("inco"))
        return Code::Unknown;
    if (text == QLatin1String("connu"))
        return Code::Known;
    return -1;
}

namespace {

// Appends piece with every CR LF and lone CR made LF, a line at a time.
void appendLf(QString &text, QStringView piece)
{
    text.reserve(text.size() + piece.size());
    qsizetype from = 0;
    // "a\r\nb\rc" is appended as "a\nb\nc": a CR followed by LF is one line end, and a lone CR is
    // one too.
    for (qsizetype cr; (cr = piece.indexOf(QLatin1Char('\r'), from)) >= 0;) {
        text.append(piece.sliced(from, cr - from));
        text += QLatin1Char('\n');
        from = cr + 1;
        if (from < piece.size() && piece[from] == QLatin1Char('\n'))
            ++from;
    }
    text.append(piece.sliced(from));
}

QString withLf(QStringView piece)
{
    QString s;
    appendLf(s, piece);
    return s;
}

// Position k of the value is pos + k, which holds only because the caller appends the value at
// exactly t.size() right after this call.
RecipientField fieldAt(const QString &value, int pos)
{
    RecipientField f;
    f.value = value;
    f.at.reserve(value.size());
    for (int k = 0; k < value.size(); ++k)
        f.at.append(pos + k);
    return f;
}

// The first field of the header block (the lines before the first empty
// line) named name (any case), with the lines that continue it (they begin
// with a blank or a tab), unfolded: the line ends are dropped, the blanks
// that follow them kept. The value begins after the colon and the blanks
// and tabs that follow it. A body line that looks like a header is body.
RecipientField headerField(const QString &text, QLatin1String name)
{
    RecipientField f;
    const qsizetype n = text.size();
    qsizetype ls = 0;
    while (ls < n) {
        qsizetype le = text.indexOf(QLatin1Char('\n'), ls);
        if (le < 0)
            le = n;
        // An empty line ends the header block, so no body line is ever matched.
        if (le == ls)
            break; // the end of the header block
        const QStringView line = QStringView(text).mid(ls, le - ls);
        // The colon must follow the name at once: "To:" matches, but "To :" and "Tonight:" do not.
        if (line.size() > name.size() && line.startsWith(name, Qt::CaseInsensitive)
            && line.at(name.size()) == QLatin1Char(':')) {
            qsizetype from = ls + name.size() + 1;
            while (from < le && (text.at(from) == QLatin1Char(' ') || text.at(from) == QLatin1Char('\t')))
                ++from;
            // Unfolding: "To: a,\n b" gives the value "a, b", and at skips the position of the
            // '\n'.
            for (;;) {
                for (qsizetype i = from; i < le; ++i) {
                    f.value += text.at(i);
                    f.at.append(int(i));
                }
                // The field ends at the end of the text, or before a line that does not begin with
                // a blank or tab.
                if (le + 1 >= n)
                    break;
                const QChar next = text.at(le + 1);
                if (next != QLatin1Char(' ') && next != QLatin1Char('\t'))
                    break;
                from = le + 1;
                le = text.indexOf(QLatin1Char('\n'), from);
                if (le < 0)
                    le = n;
            }
            return f;
        }
        ls = le + 1;
    }
    return f;
}

// The message's own To and Cc fields, unfolded, when they say more than the
// values already taken.
void addWholeFields(MessageText &m, const EmailRecord &record)
{
    // The headers are read as Latin-1 and added only when they differ from the values already
    // taken.
    const QString to = QString::fromLatin1(record.EmailNo.header("To"));
    const QString cc = QString::fromLatin1(record.EmailNo.header("Cc"));
    if (!to.isEmpty() && to != m.to.value)
        m.more.append(RecipientField{to, {}});
    if (!cc.isEmpty() && cc != m.cc.value)
        m.more.append(RecipientField{cc, {}});
}

// Runs over the characters idx .. idx + len - 1 of a field, one per stretch
// that stands in one piece in the text.
void appendRuns(QList<HighlightRun> &runs, const RecipientField &f, int idx, int len, QRgb colour, bool bold)
{
    // The run splits wherever positions jump. With at [10,11,12,14,15], idx 0 and len 5 give runs
    // {10,3} and {14,2}.
    int k = idx;
    const int end = idx + len;
    while (k < end) {
        int j = k + 1;
        while (j < end && f.at.at(j) == f.at.at(j - 1) + 1)
            ++j;
        runs.append({f.at.at(k), j - k, colour, bold});
        k = j;
    }
}

} // namespace

MessageText summaryText(const EmailRecord &record, const QString &sender, const QString &subject,
                        const DateHeaders &dates, bool alternate)
{
    MessageText m;
    QString &t = m.text;
    auto line = [&t](const QString &label, const QString &value) {
        appendLf(t, label);
        appendLf(t, value);
        t += QLatin1Char('\n');
    };
    line(Localisation::Txt_Date(), dates.Date_ft(record.EmailDate, true, true));
    line(Localisation::StText_Exped(), sender);
    appendLf(t, Localisation::StText_Destinat());
    // The To position is taken after its label is in t, so it points at the value's first
    // character.
    m.to = fieldAt(withLf(record.EmailDestA), int(t.size()));
    t += m.to.value + QLatin1Char('\n');
    if (!record.EmailDestCC.isEmpty()) {
        appendLf(t, Localisation::StText_DestCc());
        m.cc = fieldAt(withLf(record.EmailDestCC), int(t.size()));
        t += m.cc.value + QLatin1Char('\n');
    }
    line(Localisation::StText_Objet(), subject);
    line(Localisation::Txt_Taille(), record.EmailTaille + Localisation::Txt_octets());
    line(Localisation::Txt_PiecesJointes(), record.EmailPJ.isEmpty() ? Localisation::Txt_Aucune() : record.EmailPJ);
    t += QLatin1Char('\n');
    // The HTML text is used when there is no plain text, or when alternate is set and there is
    // HTML; otherwise the plain text is used.
    const bool html = record.EmailPText.isEmpty() || (alternate && !record.EmailTHtml.isEmpty());
    appendLf(t, (html ? record.EmailTHtml : record.EmailPText).text());
    addWholeFields(m, record);
    return m;
}

MessageText sourceText(const EmailRecord &record, bool alternate)
{
    MessageText m;
    // alternate takes the source as received; otherwise the source is written again from the
    // parsed parts.
    const QByteArray &bytes = alternate ? record.EmailNo.rawSource() : record.EmailNo.source();
    m.text = withLf(QString::fromLatin1(bytes));
    m.to = headerField(m.text, QLatin1String("To"));
    m.cc = headerField(m.text, QLatin1String("Cc"));
    addWholeFields(m, record);
    return m;
}

VerdictOutcome judge(const MessageText &message, const WordMatcher &words, const VerdictOptions &options)
{
    VerdictOutcome out;
    const WordMatcher::Result found = words.search(message.text, options.display);
    out.code = WordMatcher::verdictOf(found);

    PaneContent &pane = out.pane;
    if (options.display) {
        pane.text = message.text;
        pane.runs.reserve(found.occurrences.size());
        for (const WordOccurrence &o : found.occurrences)
            pane.runs.append({o.start, o.length, o.pass ? Colour::PassWord : Colour::BlockWord, options.bold});
        if (!pane.runs.isEmpty())
            pane.caret = pane.runs.constLast().start;
    }

    if (!options.recipientCheck)
        return out;

    // The whole fields in more are searched after To and Cc.
    QList<const RecipientField *> fields{&message.to, &message.cc};
    for (const RecipientField &f : message.more)
        fields.append(&f);
    bool ok = false;
    // The addresses are split on blanks; empty pieces are skipped.
    const QStringList addresses = options.userEmail.split(QLatin1Char(' '));
    for (const QString &address : addresses) {
        if (address.isEmpty())
            continue; // no address: it is never found
        for (const RecipientField *f : fields) {
            // A case-insensitive substring match; the first field holding an address ends the
            // search. It is highlighted only when that field has positions in the text.
            const qsizetype idx = f->value.indexOf(address, 0, Qt::CaseInsensitive);
            if (idx < 0)
                continue;
            ok = true;
            if (options.display && f->inText())
                appendRuns(pane.runs, *f, int(idx), int(address.size()), Colour::PassWord, options.bold);
            break;
        }
        if (ok)
            break;
    }
    if (!ok) {
        // No address found makes the message spam even when a pass word made it known. With
        // display, the whole To value is drawn in red.
        out.code = Code::Spam;
        if (options.display && message.to.inText())
            appendRuns(pane.runs, message.to, 0, int(message.to.value.size()), Colour::NoRecipient, options.bold);
    }
    if (options.display)
        pane.caret = 0;
    return out;
}

} // namespace classify

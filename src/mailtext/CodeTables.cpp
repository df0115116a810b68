// The character-code table: reading it, and the index that makes decoding
// through it fast.
//
// Decoding applies the rows one after the other, each over the whole text
// (see DecodeTexte). Most rows' codes are absent from any given text, so the
// index finds, once per call, which codes occur at all (a trie of all codes,
// walked from every character that can begin one), applies only those rows,
// in table order, and after each replacement looks again only around the
// places it changed, where a later row's code may have come into being.
// The result is the same as applying every row in turn.
#include "mailtext/AppText.h"

#include "platform/InternalError.h"
#include "toolkit/Resources.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

namespace {

// Comparison keys. Two UTF-16 units can match, ignoring case, an ASCII
// character only when both have the same key: the ASCII character itself,
// small for letters, for every unit whose case folding is that ASCII
// character (the Kelvin sign folds to "k", the long s to "s"); every other
// unit shares the key Other. Surrogates never fold to ASCII.
constexpr unsigned char Other = 128;

struct FoldKeys {
    std::array<unsigned char, 65536> key{};
    // pure[c]: no unit other than c itself and its other case has key c.
    std::array<bool, 129> pure{};

    FoldKeys()
    {
        for (int u = 0; u < 65536; ++u) {
            if (u >= 0xD800 && u <= 0xDFFF) {
                key[u] = Other;
                continue;
            }
            const char32_t f = QChar::toCaseFolded(char32_t(u));
            key[u] = f < 128 ? static_cast<unsigned char>(f) : Other;
        }
        pure.fill(true);
        for (int u = 128; u < 65536; ++u)
            if (key[u] != Other)
                pure[key[u]] = false;
    }
};

const FoldKeys &foldKeys()
{
    static const FoldKeys keys;
    return keys;
}

inline unsigned char keyOf(char16_t u)
{
    return foldKeys().key[u];
}

inline char16_t asciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

inline bool isAscii(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() >= 128)
            return false;
    return true;
}

// Searches an ASCII needle, ignoring case.
qsizetype findAsciiFolded(QStringView text, QStringView needle, qsizetype from)
{
    const qsizetype n = text.size();
    const qsizetype l = needle.size();
    const char16_t *t = text.utf16();
    const char16_t *p = needle.utf16();
    const char16_t first = asciiLower(p[0]);
    const bool isLetter = first >= u'a' && first <= u'z';
    const bool scanChar = !isLetter && foldKeys().pure[first];
    const qsizetype last = n - l;
    qsizetype i = from;
    while (i <= last) {
        if (scanChar) {
            i = text.indexOf(QChar(first), i);
            if (i < 0 || i > last)
                return -1;
        } else if (keyOf(t[i]) != first) {
            ++i;
            continue;
        }
        qsizetype j = 1;
        while (j < l && keyOf(t[i + j]) == asciiLower(p[j]))
            ++j;
        if (j == l)
            return i;
        ++i;
    }
    return -1;
}

// Searches an ASCII needle exactly.
qsizetype findAsciiExact(QStringView text, QStringView needle, qsizetype from)
{
    const qsizetype n = text.size();
    const qsizetype l = needle.size();
    const char16_t *t = text.utf16();
    const char16_t *p = needle.utf16();
    const qsizetype last = n - l;
    qsizetype i = from;
    while (i <= last) {
        i = text.indexOf(QChar(p[0]), i);
        if (i < 0 || i > last)
            return -1;
        if (std::equal(p + 1, p + l, t + i + 1))
            return i;
        ++i;
    }
    return -1;
}

} // namespace

qsizetype AppText::findText(QStringView text, QStringView needle, qsizetype from, Qt::CaseSensitivity cs)
{
    if (needle.isEmpty() || from < 0 || !isAscii(needle))
        return text.indexOf(needle, from, cs);
    if (from > text.size() - needle.size())
        return -1;
    return cs == Qt::CaseInsensitive ? findAsciiFolded(text, needle, from) : findAsciiExact(text, needle, from);
}

QString AppText::replaceText(const QString &text, QStringView needle, QStringView replacement,
                             Qt::CaseSensitivity cs, qsizetype from, QList<qsizetype> *where)
{
    if (where)
        where->clear();
    if (needle.isEmpty())
        return text;
    const qsizetype l = needle.size();
    qsizetype p = findText(text, needle, std::max<qsizetype>(from, 0), cs);
    if (p < 0)
        return text;
    QString out;
    out.reserve(text.size() + std::max<qsizetype>(0, replacement.size() - l) * 8);
    qsizetype done = 0;
    while (p >= 0) {
        out.append(QStringView(text).mid(done, p - done));
        if (where)
            where->append(out.size());
        out.append(replacement);
        done = p + l;
        p = findText(text, needle, done, cs);
    }
    out.append(QStringView(text).mid(done));
    return out;
}

// ---- The index --------------------------------------------------------------

struct AppText::CodeIndex {
    // Copies of the lists the index was made from: the public lists detach
    // from them as soon as anyone changes them.
    QStringList chtml, thtml, mime, ascii;

    struct Step {
        QString code;
        QString replacement;
        Qt::CaseSensitivity cs;
    };

    // The steps of one decoding type, in the order they are applied, and a
    // trie of their codes over comparison keys.
    struct Plan {
        struct Node {
            std::vector<std::pair<unsigned char, int>> kids;
            std::vector<int> steps; // steps whose code ends here
        };
        std::vector<Step> steps;
        std::vector<Node> nodes{Node{}};
        std::array<bool, 129> starts{}; // keys that begin some code
        qsizetype longest = 0;

        void add(const QString &code, const QString &replacement, Qt::CaseSensitivity cs)
        {
            if (code.isEmpty())
                return;
            const int id = int(steps.size());
            steps.push_back({code, replacement, cs});
            longest = std::max(longest, code.size());
            starts[keyOf(code.at(0).unicode())] = true;
            int node = 0;
            for (QChar c : code) {
                const unsigned char k = keyOf(c.unicode());
                int next = child(node, k);
                if (next < 0) {
                    next = int(nodes.size());
                    nodes[node].kids.emplace_back(k, next);
                    nodes.emplace_back();
                }
                node = next;
            }
            nodes[node].steps.push_back(id);
        }

        int child(int node, unsigned char k) const
        {
            for (const auto &[key, next] : nodes[node].kids)
                if (key == k)
                    return next;
            return -1;
        }

        // Marks the steps whose code may begin at a position in [a, b]:
        // every step whose code occurs there is marked (some that do not may
        // be, when their keys match but not their characters).
        void discover(QStringView text, qsizetype a, qsizetype b, std::vector<std::uint64_t> &marks) const
        {
            const qsizetype n = text.size();
            const char16_t *t = text.utf16();
            a = std::max<qsizetype>(a, 0);
            b = std::min(b, n - 1);
            for (qsizetype i = a; i <= b; ++i) {
                if (!starts[keyOf(t[i])])
                    continue;
                int node = 0;
                for (qsizetype j = i; j < n; ++j) {
                    node = child(node, keyOf(t[j]));
                    if (node < 0)
                        break;
                    for (int s : nodes[node].steps)
                        marks[std::size_t(s) / 64] |= std::uint64_t(1) << (s % 64);
                }
            }
        }

        QString apply(QString text) const
        {
            if (steps.empty() || text.isEmpty())
                return text;
            std::vector<std::uint64_t> marks((steps.size() + 63) / 64, 0);
            discover(text, 0, text.size() - 1, marks);
            QList<qsizetype> where;
            for (std::size_t w = 0; w < marks.size(); ++w) {
                // Marks are only ever added at higher steps than the one
                // applied, so one sweep in step order sees them all.
                while (marks[w]) {
                    const int bit = std::countr_zero(marks[w]);
                    marks[w] &= marks[w] - 1;
                    const Step &s = steps[w * 64 + std::size_t(bit)];
                    QString next = replaceText(text, s.code, s.replacement, s.cs, 0, &where);
                    if (where.isEmpty())
                        continue;
                    text = std::move(next);
                    const qsizetype r = std::max<qsizetype>(s.replacement.size(), 1);
                    for (qsizetype q : where)
                        discover(text, q - longest + 1, q + r - 1, marks);
                    // Marks made below the current bit are stale: their steps
                    // were passed.
                    marks[w] &= bit == 63 ? 0 : ~std::uint64_t(0) << (bit + 1);
                }
            }
            return text;
        }
    };

    Plan quotedPrintable; // type 0
    Plan html;            // type 1
    Plan both;            // type 5
};

const AppText::CodeIndex &AppText::codeIndex() const
{
    const CodeIndex *idx = codeIndex_.get();
    if (idx && idx->chtml.isSharedWith(Chtml) && idx->thtml.isSharedWith(Thtml) && idx->mime.isSharedWith(Mime)
        && idx->ascii.isSharedWith(Ascii))
        return *idx;
    auto fresh = std::make_shared<CodeIndex>();
    fresh->chtml = Chtml;
    fresh->thtml = Thtml;
    fresh->mime = Mime;
    fresh->ascii = Ascii;
    const qsizetype rows = std::min({Chtml.size(), Thtml.size(), Mime.size(), Ascii.size()});
    // Decoding takes rows 3 to the last: rows 0 to 2 are applied through
    // their copies at the end of the table.
    for (qsizetype i = 3; i < rows; ++i) {
        const QString &a = Ascii.at(i);
        fresh->quotedPrintable.add(Mime.at(i), a, Qt::CaseInsensitive);
        fresh->html.add(Thtml.at(i), a, Qt::CaseSensitive);
        fresh->html.add(Chtml.at(i), a, Qt::CaseInsensitive);
        fresh->both.add(Mime.at(i), a, Qt::CaseInsensitive);
        fresh->both.add(Thtml.at(i), a, Qt::CaseSensitive);
        fresh->both.add(Chtml.at(i), a, Qt::CaseInsensitive);
    }
    codeIndex_ = std::move(fresh);
    return *codeIndex_;
}

QString AppText::decodeIndexed(const QString &text, int type) const
{
    const CodeIndex &idx = codeIndex();
    switch (type) {
    case 0:
        return idx.quotedPrintable.apply(text);
    case 1:
        return idx.html.apply(text);
    case 5:
        return idx.both.apply(text);
    default:
        return text;
    }
}

// ---- Reading the table -------------------------------------------------------

namespace {

QString tableText()
{
    return QString::fromUtf8(Resources::Z_ListeCodeUTF8());
}

// "chr(N)": N read from the text between "chr(" and the last character, as a
// number whose fraction is dropped; a text that does not begin with a number
// gives 0. A value that is no Unicode scalar value gives U+FFFD.
QString characterOf(const QString &field)
{
    const QStringView digits = QStringView(field).mid(4, std::max<qsizetype>(0, field.size() - 5));
    qsizetype i = 0;
    while (i < digits.size() && (digits[i] == u' ' || digits[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < digits.size() && (digits[i] == u'+' || digits[i] == u'-'))
        negative = digits[i++] == u'-';
    qint64 value = 0;
    while (i < digits.size() && digits[i] >= u'0' && digits[i] <= u'9') {
        value = std::min<qint64>(value * 10 + (digits[i].unicode() - u'0'), 0x7FFFFFFF);
        ++i;
    }
    if (negative && value != 0)
        return QString(QChar::ReplacementCharacter);
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return QString(QChar::ReplacementCharacter);
    const char32_t cp = char32_t(value);
    return QString::fromUcs4(&cp, 1);
}

const QString &errorHead()
{
    static const QString head = QStringLiteral("Error ! Please contact the authors.");
    return head;
}

} // namespace

void AppText::CreerTabCodes()
{
    CreerTabCodesFromText(tableText());
}

void AppText::CreerTabCodesFromText(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    const QStringList lines = t.split(u'\n');

    int problems = 0;
    for (qsizetype pos = 6; pos < lines.size(); ++pos) {
        const QString &line = lines.at(pos);
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 4) {
            if (line.isEmpty())
                continue;
            if (problems < 3)
                platform::internalError(errorHead() + u'\n' + QStringLiteral("CreerTabCodes, should have at least 3 columns :")
                                        + u'\n' + u'\'' + line + u'\'');
            ++problems;
            continue;
        }
        Chtml.append(fields.at(0));
        Thtml.append(fields.at(1));
        const QString &code = fields.at(2);
        const qsizetype len = code.size();
        if (problems < 3 && len != 0 && len != 3 && len != 6 && len != 9 && len != 12) {
            platform::internalError(errorHead() + u'\n' + QStringLiteral("Should have 3 characters in code Mime.") + u'\n'
                                    + QStringLiteral("Mime(") + QString::number(pos) + QStringLiteral(") = '") + code
                                    + QStringLiteral("' (") + QString::number(len) + QStringLiteral(" car) ") + fields.at(0)
                                    + u' ' + fields.at(1));
            ++problems;
        }
        Mime.append(code);
        const QString &character = fields.at(3);
        Ascii.append(character.startsWith(QStringLiteral("chr("), Qt::CaseInsensitive) ? characterOf(character) : character);
    }

    static const QStringList firstEight = {QStringLiteral("="),  QStringLiteral("&"),  QStringLiteral(";"),
                                           QStringLiteral("\t"), QStringLiteral("\n"), QStringLiteral("\r"),
                                           QString(QChar(27)),   QStringLiteral("\"")};
    if (Ascii.size() >= 8 && Ascii.mid(0, 8) == firstEight) {
        for (int i = 0; i < 3; ++i) {
            Chtml.append(Chtml.at(i));
            Thtml.append(Thtml.at(i));
            Mime.append(Mime.at(i));
            Ascii.append(Ascii.at(i));
        }
    } else {
        platform::internalError(errorHead() + u'\n' + QStringLiteral("CreerTabCodes, problem with 8 firsts rows, mut be :")
                                + u'\n' + QStringLiteral("= & ; tab LineFeed CarriageReturn Esc \""));
    }
}

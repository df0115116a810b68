// The character-code table: reading it, and the index that makes decoding
// through it fast.
//
// Decoding applies the rows one after the other, each over the whole text
// (see DecodeTexte). Most rows' codes are absent from any given text, so the
// index finds, once per call, every place where a code may stand (a trie of
// all codes, walked from each character that can begin one), applies only
// the rows found, in table order and only at those places, and after a
// replacement looks again only around the places it changed, where a later
// row's code may have come into being. A row whose replacement can never be
// part of a code (an accented letter, a curly quote) makes no new codes, so a
// run of such rows is applied in one pass. The result is the same as
// applying every row in turn over the whole text.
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
    const FoldKeys &fold = foldKeys();
    const qsizetype n = text.size();
    const qsizetype l = needle.size();
    const char16_t *t = text.utf16();
    const char16_t *p = needle.utf16();
    const char16_t first = asciiLower(p[0]);
    const bool isLetter = first >= u'a' && first <= u'z';
    const bool scanChar = !isLetter && fold.pure[first];
    const qsizetype last = n - l;
    qsizetype i = from;
    while (i <= last) {
        if (scanChar) {
            i = text.indexOf(QChar(first), i);
            if (i < 0 || i > last)
                return -1;
        } else if (fold.key[t[i]] != first) {
            ++i;
            continue;
        }
        qsizetype j = 1;
        while (j < l && fold.key[t[i + j]] == asciiLower(p[j]))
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

qsizetype AppText::findAt(QStringView text, const Marks *marks, QStringView needle, qsizetype from)
{
    if (!marks || needle.isEmpty())
        return findText(text, needle, from, Qt::CaseInsensitive);
    const FoldKeys &fold = foldKeys();
    const qsizetype n = text.size();
    const qsizetype l = needle.size();
    const char16_t *t = text.utf16();
    const char16_t *p = needle.utf16();
    const bool ascii = isAscii(needle);
    for (auto it = std::lower_bound(marks->cbegin(), marks->cend(), from); it != marks->cend(); ++it) {
        const qsizetype i = *it;
        if (i + l > n)
            return -1;
        // The first character has no other case and nothing folds to it.
        if (t[i] != p[0])
            continue;
        if (ascii) {
            qsizetype j = 1;
            while (j < l && fold.key[t[i + j]] == asciiLower(p[j]))
                ++j;
            if (j == l)
                return i;
        } else if (text.mid(i, l).compare(needle, Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

QString AppText::replaceText(const QString &text, QStringView needle, QStringView replacement,
                             Qt::CaseSensitivity cs, qsizetype from)
{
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
        bool ascii = false; // the code is ASCII: matched here through its keys
        bool inert = false; // its replacement can never be part of any code
    };

    // One place where a step's code may begin, in the current text.
    struct Site {
        qsizetype pos;
        int step;
    };

    // One replacement made in the text.
    struct Edit {
        qsizetype pos; // in the text before the replacement
        qsizetype len;
        const QString *by;
    };

    // The steps of one decoding type, in the order they are applied, and a
    // trie of their codes over comparison keys.
    struct Plan {
        struct Node {
            std::vector<std::pair<unsigned char, int>> kids;
            std::vector<int> byKey; // kids by key, for nodes with many
            std::vector<int> steps; // steps whose code ends here
        };
        std::vector<Step> steps;
        std::vector<Node> nodes{Node{}};
        std::array<bool, 129> starts{};   // keys that begin some code
        std::array<bool, 129> inCodes{};  // keys that occur in some code
        qsizetype longest = 0;

        void add(const QString &code, const QString &replacement, Qt::CaseSensitivity cs)
        {
            if (code.isEmpty())
                return;
            const auto &keys = foldKeys().key;
            const int id = int(steps.size());
            steps.push_back({code, replacement, cs, isAscii(code), false});
            longest = std::max(longest, code.size());
            starts[keys[code.at(0).unicode()]] = true;
            int node = 0;
            for (QChar c : code) {
                const unsigned char k = keys[c.unicode()];
                inCodes[k] = true;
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

        // Once every step is in: a replacement is inert when none of its
        // characters can be part of any code. An inert replacement never
        // makes a new occurrence of any code, even with its neighbours.
        void finish()
        {
            for (Node &node : nodes) {
                if (node.kids.size() < 4)
                    continue;
                node.byKey.assign(129, -1);
                for (const auto &[key, next] : node.kids)
                    node.byKey[key] = next;
            }
            const auto &keys = foldKeys().key;
            for (Step &s : steps) {
                bool inert = s.ascii && !s.replacement.isEmpty();
                for (QChar c : s.replacement)
                    inert = inert && !inCodes[keys[c.unicode()]];
                s.inert = inert;
            }
        }

        int child(int node, unsigned char k) const
        {
            const Node &n = nodes[std::size_t(node)];
            if (!n.byKey.empty())
                return n.byKey[k];
            for (const auto &[key, next] : n.kids)
                if (key == k)
                    return next;
            return -1;
        }

        // Adds a site for every step after minStep whose code may begin at a
        // position in [a, b]: every real occurrence gets one (some sites are
        // false: keys match where characters do not).
        void discover(QStringView text, qsizetype a, qsizetype b, int minStep, std::vector<Site> &sites,
                      std::vector<std::uint64_t> &marks) const
        {
            const auto &keys = foldKeys().key;
            const qsizetype n = text.size();
            const char16_t *t = text.utf16();
            a = std::max<qsizetype>(a, 0);
            b = std::min(b, n - 1);
            for (qsizetype i = a; i <= b; ++i) {
                if (!starts[keys[t[i]]])
                    continue;
                int node = 0;
                for (qsizetype j = i; j < n; ++j) {
                    node = child(node, keys[t[j]]);
                    if (node < 0)
                        break;
                    for (int s : nodes[node].steps) {
                        if (s <= minStep)
                            continue;
                        sites.push_back({i, s});
                        marks[std::size_t(s) / 64] |= std::uint64_t(1) << (s % 64);
                    }
                }
            }
        }

        // Whether an ASCII step's code stands at pos.
        bool at(QStringView text, qsizetype pos, const Step &s) const
        {
            const qsizetype l = s.code.size();
            if (pos + l > text.size())
                return false;
            const char16_t *t = text.utf16() + pos;
            const char16_t *c = QStringView(s.code).utf16();
            if (s.cs == Qt::CaseSensitive)
                return std::equal(c, c + l, t);
            const auto &keys = foldKeys().key;
            for (qsizetype j = 0; j < l; ++j)
                if (keys[t[j]] != asciiLower(c[j]))
                    return false;
            return true;
        }

        static int nextMark(const std::vector<std::uint64_t> &marks, int from)
        {
            for (std::size_t w = std::size_t(from) / 64; w < marks.size(); ++w) {
                std::uint64_t bits = marks[w];
                if (w == std::size_t(from) / 64)
                    bits &= ~std::uint64_t(0) << (from % 64);
                if (bits)
                    return int(w * 64 + std::size_t(std::countr_zero(bits)));
            }
            return -1;
        }

        // Applies the steps one after the other, as if each replaced its
        // code over the whole text, but only where a site says the code may
        // stand. A run of consecutive inert steps is applied in one pass: as
        // none of them makes an occurrence of another, each one's
        // occurrences are those of the text before the run that no earlier
        // step of the run has replaced.
        QString apply(QString text) const
        {
            if (steps.empty() || text.isEmpty())
                return text;
            std::vector<std::uint64_t> marks((steps.size() + 63) / 64, 0);
            std::vector<Site> sites;
            discover(text, 0, text.size() - 1, -1, sites, marks);
            std::vector<Edit> edits;
            std::vector<Site> fresh;
            std::vector<qsizetype> candidates;
            std::vector<std::size_t> runStart, runFill;

            for (int first = nextMark(marks, 0); first >= 0;) {
                int last = first;
                if (steps[std::size_t(first)].inert)
                    for (int t = nextMark(marks, last + 1); t >= 0 && steps[std::size_t(t)].inert;
                         t = nextMark(marks, t + 1))
                        last = t;
                const Step &lone = steps[std::size_t(first)];
                edits.clear();
                if (!lone.ascii) {
                    // Codes with other characters are searched as Qt does.
                    const qsizetype l = lone.code.size();
                    for (qsizetype p = findText(text, lone.code, 0, lone.cs); p >= 0;
                         p = findText(text, lone.code, p + l, lone.cs))
                        edits.push_back({p, l, &lone.replacement});
                } else {
                    // The sites of the run's steps, grouped by step, each
                    // group in position order (a counting sort by step).
                    const std::size_t span = std::size_t(last - first) + 1;
                    runStart.assign(span + 1, 0);
                    for (const Site &site : sites)
                        if (site.step >= first && site.step <= last)
                            ++runStart[std::size_t(site.step - first) + 1];
                    for (std::size_t i = 1; i <= span; ++i)
                        runStart[i] += runStart[i - 1];
                    candidates.resize(runStart[span]);
                    runFill.assign(runStart.begin(), runStart.end() - 1);
                    for (const Site &site : sites)
                        if (site.step >= first && site.step <= last)
                            candidates[runFill[std::size_t(site.step - first)]++] = site.pos;

                    for (int s = first; s >= 0 && s <= last; s = nextMark(marks, s + 1)) {
                        const Step &step = steps[std::size_t(s)];
                        const qsizetype l = step.code.size();
                        const auto begin = candidates.begin() + std::ptrdiff_t(runStart[std::size_t(s - first)]);
                        const auto stop = candidates.begin() + std::ptrdiff_t(runStart[std::size_t(s - first) + 1]);
                        const std::size_t before = edits.size();
                        qsizetype end = 0; // occurrences of one code never overlap
                        for (auto it = begin; it != stop; ++it) {
                            const qsizetype pos = *it;
                            if (pos < end || !at(text, pos, step))
                                continue;
                            // Nor does one overlap what an earlier step of the run replaced.
                            auto taken = std::partition_point(edits.begin(), edits.begin() + std::ptrdiff_t(before),
                                                              [&](const Edit &e) { return e.pos + e.len <= pos; });
                            if (taken != edits.begin() + std::ptrdiff_t(before) && taken->pos < pos + l)
                                continue;
                            edits.push_back({pos, l, &step.replacement});
                            end = pos + l;
                        }
                        if (before != 0 && edits.size() != before)
                            std::inplace_merge(edits.begin(), edits.begin() + std::ptrdiff_t(before), edits.end(),
                                               [](const Edit &a, const Edit &b) { return a.pos < b.pos; });
                    }
                }
                for (int s = first; s >= 0 && s <= last; s = nextMark(marks, s + 1))
                    marks[std::size_t(s) / 64] &= ~(std::uint64_t(1) << (s % 64));

                if (!edits.empty()) {
                    // The new text, and the sites of later steps moved with it;
                    // a site inside a replaced code is dropped.
                    qsizetype grow = 0;
                    for (const Edit &e : edits)
                        grow += e.by->size() - e.len;
                    QString next;
                    next.reserve(text.size() + grow);
                    qsizetype done = 0;
                    for (const Edit &e : edits) {
                        next.append(QStringView(text).mid(done, e.pos - done));
                        next.append(*e.by);
                        done = e.pos + e.len;
                    }
                    next.append(QStringView(text).mid(done));
                    text = std::move(next);

                    std::size_t kept = 0;
                    std::size_t k = 0;
                    qsizetype delta = 0;
                    for (const Site &site : sites) {
                        if (site.step <= last)
                            continue;
                        while (k < edits.size() && edits[k].pos + edits[k].len <= site.pos) {
                            delta += edits[k].by->size() - edits[k].len;
                            ++k;
                        }
                        if (k < edits.size() && edits[k].pos <= site.pos)
                            continue;
                        sites[kept++] = {site.pos + delta, site.step};
                    }
                    sites.resize(kept);

                    if (!steps[std::size_t(last)].inert) {
                        // Where the text changed, later codes may have come
                        // into being: look again around each replacement.
                        fresh.clear();
                        qsizetype shift = 0;
                        for (const Edit &e : edits) {
                            const qsizetype q = e.pos + shift;
                            const qsizetype r = e.by->size();
                            discover(text, q - longest + 1, q + std::max<qsizetype>(r, 1) - 1, last, fresh, marks);
                            shift += r - e.len;
                        }
                        if (!fresh.empty()) {
                            auto byPos = [](const Site &a, const Site &b) {
                                return a.pos < b.pos || (a.pos == b.pos && a.step < b.step);
                            };
                            std::sort(fresh.begin(), fresh.end(), byPos);
                            const std::size_t old = sites.size();
                            sites.insert(sites.end(), fresh.begin(), fresh.end());
                            std::inplace_merge(sites.begin(), sites.begin() + std::ptrdiff_t(old), sites.end(), byPos);
                        }
                    }
                } else {
                    std::erase_if(sites, [&](const Site &site) { return site.step <= last; });
                }
                first = nextMark(marks, last + 1);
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
    fresh->quotedPrintable.finish();
    fresh->html.finish();
    fresh->both.finish();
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
                platform::reportToAuthors(QStringLiteral("CreerTabCodes, should have at least 3 columns :"),
                                          u'\'' + line + u'\'');
            ++problems;
            continue;
        }
        Chtml.append(fields.at(0));
        Thtml.append(fields.at(1));
        const QString &code = fields.at(2);
        const qsizetype len = code.size();
        if (problems < 3 && len != 0 && len != 3 && len != 6 && len != 9 && len != 12) {
            platform::reportToAuthors(QStringLiteral("Should have 3 characters in code Mime."),
                                      QStringLiteral("Mime(") + QString::number(pos) + QStringLiteral(") = '") + code
                                          + QStringLiteral("' (") + QString::number(len) + QStringLiteral(" car) ")
                                          + fields.at(0) + u' ' + fields.at(1));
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
        platform::reportToAuthors(QStringLiteral("CreerTabCodes, problem with 8 firsts rows, mut be :"),
                                  QStringLiteral("= & ; tab LineFeed CarriageReturn Esc \""));
    }
}

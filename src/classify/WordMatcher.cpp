#include "classify/WordMatcher.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace classify {

namespace {

// Simple case folding of every UTF-16 unit that is a code point by itself;
// surrogates stand for themselves.
const std::array<char16_t, 65536> &foldTable()
{
    static const std::array<char16_t, 65536> table = [] {
        std::array<char16_t, 65536> t{};
        for (char32_t u = 0; u < 65536; ++u) {
            const char32_t f = QChar::isSurrogate(u) ? u : QChar::toCaseFolded(u);
            // Folding keeps a BMP character in the BMP (checked by the tests).
            t[u] = f < 0x10000 ? char16_t(f) : char16_t(u);
        }
        return t;
    }();
    return table;
}

// The text folded code point by code point; same length as the text.
QString foldedText(QStringView text)
{
    const auto &ft = foldTable();
    QString out(text.size(), Qt::Uninitialized);
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i];
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            const char32_t f = QChar::toCaseFolded(QChar::surrogateToUcs4(u, p[i + 1]));
            o[i] = QChar::highSurrogate(f);
            o[i + 1] = QChar::lowSurrogate(f);
            ++i;
        } else {
            o[i] = ft[u];
        }
    }
    return out;
}

// Above this many table entries the automaton keeps its transitions sparse.
constexpr std::size_t kDenseLimit = std::size_t(1) << 23;

enum : std::uint8_t { kBlockOut = 1, kPassOut = 2 };

} // namespace

// Words are numbered 2j for block word j and 2j + 1 for pass word j, which is
// the order in which highlights are applied.
struct WordMatcher::Automaton {
    QStringList block;
    QStringList pass;

    int K = 1; // alphabet size; symbol 0 stands for every unit of no word
    // Symbol of each folded UTF-16 unit, and of each raw unit (its fold's).
    std::vector<std::uint16_t> symOfFolded;
    std::vector<std::uint16_t> symOfRaw;

    int nodes = 1;
    bool dense = false;
    std::vector<std::int32_t> delta;      // dense: nodes * K
    std::vector<std::int32_t> rootRow;    // sparse: K
    std::vector<std::int32_t> childStart; // sparse: nodes + 1
    std::vector<std::uint16_t> childSym;  // sparse, sorted per node
    std::vector<std::int32_t> childNode;
    std::vector<std::int32_t> fail;

    std::vector<std::uint8_t> out;        // kBlockOut | kPassOut, suffixes included
    std::vector<std::int32_t> firstWord;  // first word ending exactly at a node, or -1
    std::vector<std::int32_t> nextWord;   // per word: next word ending at the same node
    std::vector<std::int32_t> dictLink;   // nearest proper suffix node with words, or 0
    std::vector<std::int32_t> wordLen;    // per word

    void build();

    int step(int s, int sym) const
    {
        if (dense)
            return delta[std::size_t(s) * std::size_t(K) + std::size_t(sym)];
        if (sym == 0)
            return 0;
        for (;;) {
            if (s == 0)
                return rootRow[std::size_t(sym)];
            const auto b = childSym.begin() + childStart[std::size_t(s)];
            const auto e = childSym.begin() + childStart[std::size_t(s) + 1];
            const auto it = std::lower_bound(b, e, std::uint16_t(sym));
            if (it != e && *it == sym)
                return childNode[std::size_t(it - childSym.begin())];
            s = fail[std::size_t(s)];
        }
    }
};

void WordMatcher::Automaton::build()
{
    const int nWords = int(std::max(block.size(), pass.size())) * 2;
    QList<QString> folded(nWords);
    wordLen.assign(std::size_t(nWords), 0);
    for (int j = 0; j < block.size(); ++j)
        folded[2 * j] = foldedText(block.at(j));
    for (int j = 0; j < pass.size(); ++j)
        folded[2 * j + 1] = foldedText(pass.at(j));

    // The alphabet: every unit that some word holds.
    symOfFolded.assign(65536, 0);
    K = 1;
    for (const QString &w : folded) {
        for (QChar c : w) {
            std::uint16_t &s = symOfFolded[c.unicode()];
            if (s == 0)
                s = std::uint16_t(K++);
        }
    }
    const auto &ft = foldTable();
    symOfRaw.resize(65536);
    for (std::size_t u = 0; u < 65536; ++u)
        symOfRaw[u] = symOfFolded[ft[u]];

    // The trie, with unsorted children while it grows.
    std::vector<std::vector<std::pair<std::uint16_t, std::int32_t>>> kids(1);
    firstWord.assign(1, -1);
    nextWord.assign(std::size_t(nWords), -1);
    std::vector<std::uint8_t> own(1, 0);
    auto child = [&](int s, std::uint16_t sym) -> int {
        for (const auto &[k, v] : kids[std::size_t(s)])
            if (k == sym)
                return v;
        return -1;
    };
    for (int w = 0; w < nWords; ++w) {
        const QString &word = folded.at(w);
        if (word.isEmpty())
            continue; // an empty word never matches
        wordLen[std::size_t(w)] = int(word.size());
        int s = 0;
        for (QChar c : word) {
            const std::uint16_t sym = symOfFolded[c.unicode()];
            int t = child(s, sym);
            if (t < 0) {
                t = int(kids.size());
                kids[std::size_t(s)].emplace_back(sym, t);
                kids.emplace_back();
                firstWord.push_back(-1);
                own.push_back(0);
            }
            s = t;
        }
        // Keep the words of a node in increasing order.
        std::int32_t *link = &firstWord[std::size_t(s)];
        while (*link >= 0)
            link = &nextWord[std::size_t(*link)];
        *link = w;
        own[std::size_t(s)] |= (w & 1) ? kPassOut : kBlockOut;
    }
    nodes = int(kids.size());
    for (auto &k : kids)
        std::sort(k.begin(), k.end());

    // Breadth-first: failure links, suffix outputs and dictionary links.
    fail.assign(std::size_t(nodes), 0);
    out = own;
    dictLink.assign(std::size_t(nodes), 0);
    std::vector<std::int32_t> order;
    order.reserve(std::size_t(nodes));
    order.push_back(0);
    rootRow.assign(std::size_t(K), 0);
    for (const auto &[sym, v] : kids[0])
        rootRow[sym] = v;
    auto go = [&](int s, std::uint16_t sym) -> int { // goto with failure, on the trie
        for (;;) {
            if (s == 0)
                return rootRow[sym];
            const int t = child(s, sym);
            if (t >= 0)
                return t;
            s = fail[std::size_t(s)];
        }
    };
    for (std::size_t q = 0; q < order.size(); ++q) {
        const int u = order[q];
        for (const auto &[sym, v] : kids[std::size_t(u)]) {
            const int f = u == 0 ? 0 : go(fail[std::size_t(u)], sym);
            fail[std::size_t(v)] = f;
            out[std::size_t(v)] |= out[std::size_t(f)];
            dictLink[std::size_t(v)] = firstWord[std::size_t(f)] >= 0 ? f : dictLink[std::size_t(f)];
            order.push_back(v);
        }
    }

    dense = std::size_t(nodes) * std::size_t(K) <= kDenseLimit;
    if (dense) {
        delta.assign(std::size_t(nodes) * std::size_t(K), 0);
        for (int u : order) {
            std::int32_t *row = &delta[std::size_t(u) * std::size_t(K)];
            if (u != 0) {
                const std::int32_t *frow = &delta[std::size_t(fail[std::size_t(u)]) * std::size_t(K)];
                std::copy(frow, frow + K, row);
            }
            for (const auto &[sym, v] : kids[std::size_t(u)])
                row[sym] = v;
        }
        rootRow.clear();
    } else {
        childStart.assign(std::size_t(nodes) + 1, 0);
        for (int u = 0; u < nodes; ++u)
            childStart[std::size_t(u) + 1] = childStart[std::size_t(u)] + std::int32_t(kids[std::size_t(u)].size());
        childSym.reserve(std::size_t(childStart.back()));
        childNode.reserve(std::size_t(childStart.back()));
        for (const auto &k : kids) {
            for (const auto &[sym, v] : k) {
                childSym.push_back(sym);
                childNode.push_back(v);
            }
        }
    }
}

WordMatcher::WordMatcher()
    : WordMatcher(QStringList{}, QStringList{})
{
}

WordMatcher::WordMatcher(const QStringList &block, const QStringList &pass)
{
    auto a = std::make_shared<Automaton>();
    a->block = block;
    a->pass = pass;
    a->build();
    a_ = std::move(a);
}

const QStringList &WordMatcher::blockWords() const { return a_->block; }
const QStringList &WordMatcher::passWords() const { return a_->pass; }

bool WordMatcher::builtFrom(const QStringList &block, const QStringList &pass) const
{
    // A list that shares our copy's storage cannot have changed since: any
    // write would have detached it.
    auto same = [](const QStringList &mine, const QStringList &theirs) {
        return (mine.constData() == theirs.constData() && mine.size() == theirs.size()) || mine == theirs;
    };
    return same(a_->block, block) && same(a_->pass, pass);
}

char32_t WordMatcher::fold(char32_t c)
{
    return QChar::toCaseFolded(c);
}

WordMatcher::Result WordMatcher::search(QStringView text, bool allOccurrences) const
{
    const Automaton &a = *a_;
    Result r;
    if (a.nodes == 1)
        return r;

    struct Hit {
        std::int32_t word;
        std::int32_t start;
    };
    std::vector<Hit> hits;

    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    int s = 0;
    auto advance = [&](int sym, qsizetype i) -> bool { // false: settled, stop
        s = a.step(s, sym);
        const std::uint8_t o = a.out[std::size_t(s)];
        if (!o)
            return true;
        if (!allOccurrences) {
            if (o & kPassOut) {
                r.anyPass = true;
                return false;
            }
            r.anyBlock = true;
            return true;
        }
        for (int t = a.firstWord[std::size_t(s)] >= 0 ? s : a.dictLink[std::size_t(s)]; t != 0;
             t = a.dictLink[std::size_t(t)]) {
            for (int w = a.firstWord[std::size_t(t)]; w >= 0; w = a.nextWord[std::size_t(w)])
                hits.push_back({w, std::int32_t(i + 1 - a.wordLen[std::size_t(w)])});
        }
        return true;
    };

    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = p[i];
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            const char32_t f = QChar::toCaseFolded(QChar::surrogateToUcs4(u, p[i + 1]));
            if (!advance(a.symOfFolded[QChar::highSurrogate(f)], i))
                break;
            ++i;
            if (!advance(a.symOfFolded[QChar::lowSurrogate(f)], i))
                break;
        } else if (!advance(a.symOfRaw[u], i)) {
            break;
        }
    }

    if (allOccurrences && !hits.empty()) {
        // Each word's hits come in increasing order already.
        std::stable_sort(hits.begin(), hits.end(), [](const Hit &x, const Hit &y) { return x.word < y.word; });
        r.occurrences.reserve(qsizetype(hits.size()));
        for (const Hit &h : hits) {
            const bool pass = (h.word & 1) != 0;
            r.occurrences.append({h.word / 2, pass, h.start, a.wordLen[std::size_t(h.word)]});
            (pass ? r.anyPass : r.anyBlock) = true;
        }
    }
    return r;
}

int WordMatcher::verdictOf(const Result &result)
{
    return result.anyPass ? 2 : result.anyBlock ? 0 : 1;
}

} // namespace classify

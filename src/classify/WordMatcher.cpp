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

// Writes text folded code point by code point to o, which has room for
// text.size() units.
void foldInto(QStringView text, char16_t *o)
{
    const auto &ft = foldTable();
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
}

// The first nodes, in breadth-first order, keep a full row of transitions,
// as long as all those rows hold at most this many entries together (512 KiB):
// the search stays near the root most of the time, and a larger table
// costs more to fill at every build than it saves (it also fits the caches
// less well). Deeper nodes keep only their children.
constexpr std::size_t kDenseLimit = std::size_t(1) << 17;

// What a node's string ends with: some block word, some pass word (its
// suffixes included); whether a word ends exactly there.
enum : std::uint8_t { kBlockOut = 1, kPassOut = 2, kWordEnd = 4 };

} // namespace

// Words are numbered 2j for block word j and 2j + 1 for pass word j, which is
// the order in which highlights are applied.
//
// Nodes are numbered breadth-first, so that the failure node of a node (a
// shorter string) always has a smaller number, and the children of a node
// have consecutive numbers, in increasing order of their symbols. The whole
// build is one pass per word length over the words, and one pass over the
// nodes: its time grows with the total length of the words.
struct WordMatcher::Automaton {
    QStringList block;
    QStringList pass;

    int K = 1; // alphabet size; symbol 0 stands for every unit of no word
    // Symbol of each folded UTF-16 unit, and of each raw unit (its fold's).
    std::vector<std::uint16_t> symOfFolded;
    std::vector<std::uint16_t> symOfRaw;

    int nodes = 1;
    int denseNodes = 1;                   // the nodes below this number have a full row
    std::vector<std::int32_t> delta;      // denseNodes * K
    std::vector<std::int32_t> childStart; // nodes + 1: the children of s are [childStart[s], childStart[s + 1])
    std::vector<std::uint16_t> edgeSym;   // per node: the symbol that leads to it from its parent
    std::vector<std::int32_t> fail;
    std::vector<std::uint8_t> out;        // kBlockOut | kPassOut | kWordEnd

    // The nodes where words end, in increasing order, with the first word
    // ending at each; further words at the same node follow through
    // nextWord, in increasing order.
    std::vector<std::int32_t> endNode;
    std::vector<std::int32_t> endFirstWord;
    std::vector<std::int32_t> nextWord;   // per word, or -1
    std::vector<std::int32_t> wordLen;    // per word

    void build();
    // The trie of the words, word w being syms[from[w], from[w] + wordLen[w]).
    void buildTrie(const std::vector<std::uint16_t> &syms, const std::vector<std::int32_t> &from);

    int step(int s, int sym) const
    {
        for (;;) {
            if (s < denseNodes)
                return delta[std::size_t(s) * std::size_t(K) + std::size_t(sym)];
            if (sym == 0)
                return 0;
            const auto b = edgeSym.begin() + childStart[std::size_t(s)];
            const auto e = edgeSym.begin() + childStart[std::size_t(s) + 1];
            const auto it = std::lower_bound(b, e, std::uint16_t(sym));
            if (it != e && *it == sym)
                return int(it - edgeSym.begin());
            s = fail[std::size_t(s)];
        }
    }

    // The first word ending exactly at node s (kWordEnd set).
    int firstWordAt(int s) const
    {
        const auto it = std::lower_bound(endNode.begin(), endNode.end(), s);
        return endFirstWord[std::size_t(it - endNode.begin())];
    }
};

void WordMatcher::Automaton::buildTrie(const std::vector<std::uint16_t> &syms, const std::vector<std::int32_t> &from)
{
    // One level at a time. The words that reach a node of the level form a
    // group; sorted by their next symbol, then by number, a group gives the
    // words that end at its node, in increasing order, then one run of
    // words per child. Groups are taken in the order of their nodes, so the
    // children get their numbers breadth-first.
    struct Group {
        std::int32_t node;
        std::int32_t begin;
        std::int32_t end;
    };
    const int nWords = int(wordLen.size());
    std::vector<std::int32_t> active, nextActive;
    active.reserve(std::size_t(nWords));
    for (int w = 0; w < nWords; ++w)
        if (wordLen[std::size_t(w)] > 0) // an empty word never matches
            active.push_back(w);
    nextActive.reserve(active.size());
    std::vector<Group> groups, nextGroups;
    if (!active.empty())
        groups.push_back({0, 0, std::int32_t(active.size())});
    std::vector<std::uint64_t> keys;

    // At most one node per symbol, and the root.
    const std::size_t most = syms.size() + 1;
    childStart.reserve(most + 1);
    edgeSym.reserve(most);
    out.reserve(most);
    childStart.assign(1, 1); // the root's children start at 1, if it has any
    edgeSym.assign(1, 0);
    out.assign(1, 0);
    nextWord.assign(std::size_t(nWords), -1);
    endNode.reserve(std::size_t(nWords));
    endFirstWord.reserve(std::size_t(nWords));
    int nextId = 1;
    for (int depth = 0; !groups.empty(); ++depth) {
        // Symbol 0 for a word that ends here: no word holds symbol 0.
        keys.resize(active.size());
        for (std::size_t i = 0; i < active.size(); ++i) {
            const std::size_t w = std::size_t(active[i]);
            const std::uint64_t sym = depth < wordLen[w] ? syms[std::size_t(from[w] + depth)] : 0;
            keys[i] = sym << 32 | w;
        }
        nextActive.clear();
        nextGroups.clear();
        for (const Group &g : groups) {
            const auto b = keys.begin() + g.begin;
            const auto e = keys.begin() + g.end;
            if (e - b > 1)
                std::sort(b, e);
            childStart[std::size_t(g.node)] = nextId;
            auto k = b;
            if ((*k >> 32) == 0) {
                endNode.push_back(g.node);
                endFirstWord.push_back(std::int32_t(std::uint32_t(*k)));
                for (; k != e && (*k >> 32) == 0; ++k) {
                    const int w = int(std::uint32_t(*k));
                    if (k + 1 != e && (k[1] >> 32) == 0)
                        nextWord[std::size_t(w)] = std::int32_t(std::uint32_t(k[1]));
                    out[std::size_t(g.node)] |= std::uint8_t(kWordEnd | ((w & 1) ? kPassOut : kBlockOut));
                }
            }
            while (k != e) {
                const std::uint64_t sym = *k >> 32;
                const auto first = std::int32_t(nextActive.size());
                for (; k != e && (*k >> 32) == sym; ++k)
                    nextActive.push_back(std::int32_t(std::uint32_t(*k)));
                nextGroups.push_back({nextId++, first, std::int32_t(nextActive.size())});
                edgeSym.push_back(std::uint16_t(sym));
                out.push_back(0);
                childStart.push_back(0); // set when the child's group is taken
            }
        }
        std::swap(active, nextActive);
        std::swap(groups, nextGroups);
    }
    nodes = nextId;
    childStart.push_back(nodes);
}

void WordMatcher::Automaton::build()
{
    const int nWords = int(std::max(block.size(), pass.size())) * 2;
    // Every word folded, one after the other.
    wordLen.assign(std::size_t(nWords), 0);
    std::vector<std::int32_t> from(std::size_t(nWords), 0);
    std::size_t total = 0;
    for (int w = 0; w < nWords; ++w) {
        const QStringList &list = (w & 1) ? pass : block;
        from[std::size_t(w)] = std::int32_t(total);
        if (w / 2 < list.size()) {
            wordLen[std::size_t(w)] = int(list.at(w / 2).size());
            total += std::size_t(list.at(w / 2).size());
        }
    }
    std::vector<std::uint16_t> syms(total);
    for (int w = 0; w < nWords; ++w) {
        if (wordLen[std::size_t(w)] > 0) {
            char16_t *to = reinterpret_cast<char16_t *>(&syms[std::size_t(from[std::size_t(w)])]);
            foldInto(((w & 1) ? pass : block).at(w / 2), to);
        }
    }

    // The alphabet: every unit that some word holds. The words become
    // strings of symbols.
    symOfFolded.assign(65536, 0);
    K = 1;
    for (std::uint16_t &u : syms) {
        std::uint16_t &s = symOfFolded[u];
        if (s == 0)
            s = std::uint16_t(K++);
        u = s;
    }
    const auto &ft = foldTable();
    symOfRaw.resize(65536);
    for (std::size_t u = 0; u < 65536; ++u)
        symOfRaw[u] = symOfFolded[ft[u]];

    buildTrie(syms, from);

    // Breadth-first: failure links, suffix outputs, and the full rows of
    // the first nodes (each the row of its failure node, its own children
    // put in). A child's failure node, and every node step() visits to find
    // it, come before the child, so their links and rows are ready.
    denseNodes = int(std::clamp<std::size_t>(kDenseLimit / std::size_t(K), 1, std::size_t(nodes)));
    delta.assign(std::size_t(denseNodes) * std::size_t(K), 0);
    fail.assign(std::size_t(nodes), 0);
    auto putChildren = [&](int u) {
        std::int32_t *row = &delta[std::size_t(u) * std::size_t(K)];
        for (int c = childStart[std::size_t(u)]; c < childStart[std::size_t(u) + 1]; ++c)
            row[edgeSym[std::size_t(c)]] = c;
    };
    putChildren(0);
    for (int u = 0; u < nodes; ++u) {
        for (int v = childStart[std::size_t(u)]; v < childStart[std::size_t(u) + 1]; ++v) {
            const int f = u == 0 ? 0 : step(fail[std::size_t(u)], edgeSym[std::size_t(v)]);
            fail[std::size_t(v)] = f;
            out[std::size_t(v)] |= out[std::size_t(f)] & (kBlockOut | kPassOut);
            if (v < denseNodes) {
                const std::int32_t *frow = &delta[std::size_t(f) * std::size_t(K)];
                std::copy(frow, frow + K, &delta[std::size_t(v) * std::size_t(K)]);
                putChildren(v);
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
        // Every word that ends here: at s and at its failure nodes, as long
        // as some word ends at them or further down the chain.
        for (int t = s; a.out[std::size_t(t)]; t = a.fail[std::size_t(t)]) {
            if (!(a.out[std::size_t(t)] & kWordEnd))
                continue;
            for (int w = a.firstWordAt(t); w >= 0; w = a.nextWord[std::size_t(w)])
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

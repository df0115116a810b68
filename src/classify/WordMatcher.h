#pragma once
// Finds the words of the block list and of the pass list in a message text.
//
// A word matches wherever it stands in the text as a plain substring,
// compared without regard to case and without a locale: inside longer words,
// inside addresses, overlapping another occurrence. Two texts are equal
// without regard to case when their code points are equal after simple case
// folding, which is how QString::indexOf(..., Qt::CaseInsensitive) compares;
// folding never changes the length of a code point in UTF-16, so positions
// in the folded text are positions in the text itself.
//
// An empty word never matches: one blank line in a list must not make every
// message spam.
//
// All the words of both lists are compiled once into one automaton
// (Aho-Corasick), so one pass over the text finds every word; the lists are
// searched thousands of times between two edits. Compiling takes time in
// proportion to the total length of the words: it runs at every edit.
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

namespace classify {

// One place where a word of a list stands in the text.
struct WordOccurrence {
    int index = 0;     // the word's index in its list
    bool pass = false; // in the pass list (else the block list)
    int start = 0;     // position in the text, in UTF-16 units
    int length = 0;

    friend bool operator==(const WordOccurrence &, const WordOccurrence &) = default;
};

class WordMatcher {
public:
    // Empty lists: nothing ever matches.
    WordMatcher();
    WordMatcher(const QStringList &block, const QStringList &pass);

    const QStringList &blockWords() const;
    const QStringList &passWords() const;
    // Whether this matcher was built from these very lists.
    bool builtFrom(const QStringList &block, const QStringList &pass) const;

    struct Result {
        bool anyBlock = false;
        bool anyPass = false;
        // Filled only when every occurrence was asked for: the occurrences
        // of block word 0, then of pass word 0, then of block word 1, of pass
        // word 1 and so on, each word's occurrences from the start of the
        // text. That is the order in which highlights are applied.
        QList<WordOccurrence> occurrences;
    };
    // With allOccurrences false the search stops as soon as the outcome is
    // settled (a pass word found); anyBlock may then be false although a
    // block word occurs.
    Result search(QStringView text, bool allOccurrences) const;

    // The outcome of the word search as a verdict code: 2 (known) when a
    // pass word matched, whatever the block words; else 0 (spam) when a
    // block word matched; else 1 (unknown).
    static int verdictOf(const Result &result);

    // Simple case folding of one code point, as the comparison uses it.
    static char32_t fold(char32_t c);

    struct Automaton;

private:
    std::shared_ptr<const Automaton> a_;
};

} // namespace classify

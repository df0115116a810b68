#pragma once
// What the word-list editing asks of the main window beyond the lists
// themselves: the text field under each list, scrolling a list, the source
// pane's selected text, the sounds, and the re-classification of the whole
// message list. The main window implements it; tests use a fake.
#include <QString>

enum class WordListId { Bloquer, Passer };

class WordListPort {
public:
    virtual ~WordListPort() = default;

    // The one-line field under the list (EditFieldBloquer, EditFieldPasser).
    virtual QString fieldText(WordListId list) const = 0;
    virtual void setFieldText(WordListId list, const QString &text) = 0;

    // Scrolls the list so that row is its top visible row, as far as the
    // list allows; or to its end.
    virtual void scrollRowToTop(WordListId list, int row) = 0;
    virtual void scrollToEnd(WordListId list) = 0;

    // The text selected in the source pane, and reducing that selection to
    // no characters.
    virtual QString sourceSelectedText() const = 0;
    virtual void clearSourceSelection() = 0;

    // Plays the program's sound of that name without waiting for its end.
    virtual void JouerSon(const QString &name) = 0;

    // Classifies the whole message list again with the current lists.
    virtual void VerifierMessages() = 0;
};

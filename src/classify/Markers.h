#pragma once
// The user's marker actions: what a row's marker becomes, and on which rows.
namespace classify {

// What a marker action makes of a row.
enum class MarkAction {
    Spam,  // "spam": blocked, whatever it was
    Connu, // "connu": let pass; known only when the verdict says known
    Inco,  // "inco": toggles spam
    Vrif,  // "vrif": back to the verdict
    Insp,  // "insp": blocks every row the verdict does not know
};

// The rows an action touches. Each kind is named: one row never stands for
// "every row" by a special index.
class MarkTarget {
public:
    enum class Kind { OneRow, EveryRow, SelectedRows };

    static MarkTarget oneRow(int row) { return {Kind::OneRow, row}; }
    static MarkTarget everyRow() { return {Kind::EveryRow, -1}; }
    static MarkTarget selectedRows() { return {Kind::SelectedRows, -2}; }

    Kind kind() const { return kind_; }
    // The row of a one-row target; -1 for every row and -2 for the
    // selected rows (the numbers the reports show).
    int number() const { return number_; }

private:
    MarkTarget(Kind kind, int number) : kind_(kind), number_(number) {}
    Kind kind_;
    int number_;
};

// The marking controls of the main window.
enum class MarkButton {
    TouchFd,    // "→"
    TouchFg,    // "←"
    TouchV,     // "V"
    TouchB,     // "B"
    TouchEsp,   // the blank button under the status dot
    BloquerInc, // "Bloquer Inconnus"
    TtPasser,   // "Tout Laisser Passer"
    TtBloquer,  // "Tout Bloquer"
    VerifListe, // "Vérifier la liste"
};

// Keys of the message list.
enum class MarkKey { Space, Left, Right, Backspace, Delete, V, B, Other };

} // namespace classify

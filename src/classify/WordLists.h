#pragma once
// The two word lists and their files. The block words (DicoBloquer) and the
// let-pass words (DicoPasser) live in the main window's model; this reads
// them from "Dico Block Word.txt" and "Dico LetPass Word.txt" in the data
// folder at the end of start-up, with built-in lists standing in for a
// missing file, and writes them back whole after each change the user makes
// and at an orderly quit.
//
// File format: UTF-8, one entry per line, every line ended by "\n", nothing
// else. On reading, CR LF, LF and CR all end a line, a missing line end on
// the last line is forgiven, a leading byte-order mark is skipped, invalid
// byte runs are dropped, and each entry is lower-cased. Entries are neither
// trimmed nor de-duplicated, so a file this program wrote reads back to the
// same rows and is written back byte for byte.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

class WinMainModel;

namespace WordLists {

QString blockFileName(); // "Dico Block Word.txt"
QString passFileName();  // "Dico LetPass Word.txt"

// The lists used when their file does not exist (lower case already).
const QStringList &builtInBlockWords();
const QStringList &builtInPassWords();

// The entries of a word-list file's bytes.
QStringList entriesFromBytes(QByteArrayView bytes);
// The bytes of a word-list file holding entries.
QByteArray bytesFromEntries(const QStringList &entries);

// Whether word occurs in text as a plain substring, ignoring case and
// without a locale. An empty word is never contained, not even in an empty
// text: one blank line in a list must not match every message.
bool containsWord(QStringView text, QStringView word);

} // namespace WordLists

// Loading and saving both lists. It remembers, for the rest of the run,
// which existing file could not be read, so that the next save keeps a
// ".bak" copy of it before replacing it (and replaces nothing when even the
// copy cannot be made).
class WordListFiles {
public:
    // Replaces both lists by their files' entries, or by the built-in list
    // where a file is missing. When an existing file cannot be read, the
    // entries read so far stay, the user is told (one beep and the message
    // box with its single "Quitter" button) and the result is false: the
    // program must then quit without saving anything.
    bool DicosCharger(WinMainModel &model);

    // Writes both lists to their files, each whole and atomically. Nothing
    // is written, and nothing said, when the data folder is not there. A
    // file that cannot be written is reported (three beeps and an internal
    // error) and the other one is still written.
    void DicosSauver(const WinMainModel &model);

private:
    bool blockUnread_ = false;
    bool passUnread_ = false;
};

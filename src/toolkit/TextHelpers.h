#pragma once
// Small text helpers shared across the program.
#include "toolkit/Fncts.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <optional>

namespace Fncts {

// Part number part (from 1) of a localised text split at its value markers
// "¿%". A part the text does not have is a developer error: it is reported
// and the result is empty.
QString FracTexte(const QString &text, int part);

// The bytes of text that are valid in encoding, in one pass: every valid
// character is kept, every byte that starts no valid character is dropped
// (so one stray byte never costs the rest of the text).
QByteArray NettoiBadEncod(QByteArrayView text, const platform::TextEncoding &encoding);

// Hooks for file names and paths: both return their text unchanged.
QString Naff(const QString &name, bool, bool);
QString NrmStgEnc(const QString &text, quint32 form);

// What the user typed in a text area, from its document's raw text
// (QTextDocument::toRawText): the paragraph and line separators between
// its lines, and the marks Qt puts around a frame, become LF; every other
// character stays as typed, the no-break space included
// (QTextDocument::toPlainText would turn it into a blank). A text area
// that takes plain text only holds no picture, so an object replacement
// character in it is one the user typed, and it stays too.
QString typedText(const QString &rawText);

// A copy of a date and time; none for none.
std::optional<QDateTime> MemeDate(const std::optional<QDateTime> &date);

// "." and the extension of the item's name (after its last "."), or empty
// when there is none, when the name is only a dot and an extension, or,
// with foldersHaveNone, when the item is a folder.
QString Extension_f(const platform::FileItem &item, bool foldersHaveNone);

} // namespace Fncts

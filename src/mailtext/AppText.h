#pragma once
// The application object's text routines and the lists they read: the list
// of text encodings, the four character-code lists, decoding through them,
// charset detection, header-field extraction and HTML-to-text clean-up.
// The application object derives from this class; lower layers take it by
// reference. Everything here is QtCore only.
#include "platform/TextEncoding.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// The rows of a pop-up menu, as the encoding list fills them.
class PopupRows {
public:
    virtual ~PopupRows() = default;
    virtual void removeAllRows() = 0;
    virtual void addRow(const QString &text) = 0;
    virtual int rowCount() const = 0;
};

class AppText {
public:
    AppText();
    virtual ~AppText();
    AppText(const AppText &) = delete;
    AppText &operator=(const AppText &) = delete;

    // ---- The list of text encodings -------------------------------------
    // The encodings in the program's fixed order; index 25 is ISO-8859-1
    // once the list is built and cleaned.
    QList<platform::TextEncoding> EncodFich;
    // Appends the 89 encodings to EncodFich.
    void CreerEncodTab();
    // First call: takes the labels and drops unnamed and repeated entries.
    // Every call with a menu refills its rows with the labels.
    void CreerEncodPopup(PopupRows *menu = nullptr);
    // The labels, parallel to EncodFich.
    const QStringList &TampTab() const { return TampTab_; }
    // The clean-up over two parallel lists, entries 0..last: drops every
    // entry without an Internet name, and every later entry that repeats an
    // earlier one's code, Internet name or label (case-insensitive), except
    // the repeats of the "WindowsANSI" entry. Returns the new last index.
    static int CleanEncodLists(QList<platform::TextEncoding> &list, QStringList &labels, int last);

    // ---- Character-code tables --------------------------------------------
    QStringList Chtml; // numeric HTML references
    QStringList Thtml; // named HTML entities
    QStringList Mime;  // quoted-printable codes
    QStringList Ascii; // the characters
    // Reads the table from the resource "Z_ListeCodeUTF8.txt".
    void CreerTabCodes();
    // Reads the table from text (the file's contents as UTF-8).
    void CreerTabCodesFromText(const QString &text);

    // ---- Decoding through the code tables ---------------------------------
    // type 0: quoted-printable to characters; 1: HTML entities to
    // characters; 2: characters to quoted-printable; 3: characters to
    // numeric HTML references; 5: quoted-printable and HTML to characters.
    QString DecodeTexte(const QString &text, int type) const;
    static QString NettoieIso(const QString &text);
    static QString RemplTaT(const QString &text, const QString &head, const QString &tail, bool oneLineOnly,
                            int start, const QString &replacement);
    static bool YaCaractAccent(const QString &text);

    // ---- Charset detection -------------------------------------------------
    platform::TextEncoding ChercheEncod(bool htmlPart, const QString &first, const QString &second) const;
    platform::TextEncoding CherchEncod2(const QString &text) const;

    // ---- Header-field extraction --------------------------------------------
    static QString EntreTetT(const QString &text, const QString &head, const QString &tail, bool lineEndStop,
                             int start, bool lineStart);

    // ---- HTML-to-text clean-up ----------------------------------------------
    static QString NettoieHtml(const QString &text, bool lineBoundSpans, bool lightMode);

private:
    QStringList TampTab_;
    // Lookup structures built from the code lists for fast decoding; rebuilt
    // lazily when the lists change.
    struct CodeIndex;
    mutable std::shared_ptr<const CodeIndex> codeIndex_;
    const CodeIndex &codeIndex() const;
    // Decoding types 0, 1 and 5 through the index: the same result as
    // applying the rows one by one, without scanning for absent codes.
    QString decodeIndexed(const QString &text, int type) const;

    // Text search as QStringView::indexOf (case folding included), fast for
    // ASCII needles: the hot loops of decoding and tag removal use it.
    static qsizetype findText(QStringView text, QStringView needle, qsizetype from, Qt::CaseSensitivity cs);
    // Replaces every occurrence of needle found at or after from, left to
    // right without overlaps (as QString::replace does over the whole text
    // when from is 0).
    static QString replaceText(const QString &text, QStringView needle, QStringView replacement,
                               Qt::CaseSensitivity cs, qsizetype from = 0);

    // Tag removal works on a text and, optionally, its marks: the sorted
    // positions of every character that can begin a head or a literal
    // ("<" and "{" for the HTML clean-up). Heads and literals are then only
    // looked for at the marks, and the edits keep the marks up to date. A
    // replacement must hold no marked character: no edit makes a new one.
    using Marks = QList<qsizetype>;
    // Where the value EntreTetT returns begins and ends; begin is -1 when
    // there is none.
    struct Span {
        qsizetype begin = -1;
        qsizetype end = -1;
    };
    // The first occurrence of needle at or after from, ignoring case; with
    // marks, only occurrences that begin at a mark count (needle must then
    // begin with a marked character, an ASCII character other than a letter).
    static qsizetype findAt(QStringView text, const Marks *marks, QStringView needle, qsizetype from);
    static Span findSpan(QStringView text, QStringView head, QStringView tail, bool lineEndStop, qsizetype start,
                         bool lineStart, const Marks *marks);
    // RemplTaT's passes, in place.
    static void removeSpans(QString &text, Marks *marks, const QString &head, const QString &tail, bool oneLineOnly,
                            qsizetype start, const QString &replacement);
    // Replaces, ignoring case, every occurrence of needle at or after from,
    // left to right without overlaps, in place.
    static void replaceMarked(QString &text, Marks *marks, QStringView needle, QStringView replacement,
                              qsizetype from = 0);
};

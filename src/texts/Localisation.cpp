#include "texts/Localisation.h"

#include <QHash>
#include <QLocale>

#include <array>
#include <span>

namespace {

enum TextId : int {
#define QUILL_TEXT(name, text) Id_##name,
#include "texts/LocalisationTexts.inc"
#undef QUILL_TEXT
    TextCount
};

struct StoredText {
    const char *name;
    const char *french; // UTF-8
};

constexpr StoredText kFrench[TextCount] = {
#define QUILL_TEXT(name, text) {#name, text},
#include "texts/LocalisationTexts.inc"
#undef QUILL_TEXT
};

// Other languages. French is the program's own language and the fallback of
// every text. To add a language, write a table of Translation pairs (an
// accessor's name and its text, UTF-8, written like LocalisationTexts.inc)
// and list it in kLanguages under its ISO 639 code, e.g.
//     constexpr Translation kEnglish[] = {{"Btn_Relever", "Fetch"}, …};
//     {"en", kEnglish},
// A name the table lacks keeps its French text. The language is chosen once,
// from the user's preferred interface languages, when the table is built.
struct Translation {
    const char *name;
    const char *text;
};
struct Language {
    const char *code;
    std::span<const Translation> texts;
};
constexpr std::array<Language, 0> kLanguages{};

constexpr Language kOwnLanguage{"fr", {}};

// The first language in the user's order of preference that the program
// carries; French when French comes first or nothing matches.
const Language &currentLanguage()
{
    const QStringList preferred = QLocale::system().uiLanguages();
    for (const QString &tag : preferred) {
        const QString code = tag.section(QLatin1Char('-'), 0, 0).toLower();
        if (code == QLatin1String(kOwnLanguage.code))
            return kOwnLanguage;
        for (const Language &language : kLanguages) {
            if (code == QLatin1String(language.code))
                return language;
        }
    }
    return kOwnLanguage;
}

struct Table {
    QString language;
    std::array<QString, TextCount> texts;
    QHash<QString, int> indexByName;
};

Table buildTable()
{
    Table table;
    const Language &language = currentLanguage();
    table.language = QString::fromLatin1(language.code);
    QHash<QString, QString> translated;
    for (const Translation &t : language.texts)
        translated.insert(QString::fromUtf8(t.name), QString::fromUtf8(t.text));

    table.indexByName.reserve(TextCount);
    for (int i = 0; i < TextCount; ++i) {
        const QString name = QString::fromUtf8(kFrench[i].name);
        const QString stored = translated.value(name, QString::fromUtf8(kFrench[i].french));
        table.texts[i] = Localisation::displayForm(stored);
        table.indexByName.insert(name, i);
    }
    return table;
}

// Built on first use (thread-safe initialisation) and never written again, so
// concurrent readers only copy implicitly shared strings.
const Table &table()
{
    static const Table built = buildTable();
    return built;
}

} // namespace

namespace Localisation {

#define QUILL_TEXT(name, text) \
    QString name() { return table().texts[Id_##name]; }
#include "texts/LocalisationTexts.inc"
#undef QUILL_TEXT

QString byName(const QString &name)
{
    const Table &t = table();
    const auto it = t.indexByName.constFind(name);
    return it == t.indexByName.cend() ? QString() : t.texts[*it];
}

QString languageCode()
{
    return table().language;
}

QStringList names()
{
    QStringList all;
    all.reserve(TextCount);
    for (const StoredText &s : kFrench)
        all.append(QString::fromUtf8(s.name));
    return all;
}

QString displayForm(QString stored)
{
    static const QChar mark(0x2021); // ‡
    if (stored.startsWith(mark))
        stored.remove(0, 1);
    stored.replace(QChar(0x2318), QLatin1String("Ctrl")); // ⌘
    stored.replace(QChar(0x2325), QLatin1String("Alt/Super")); // ⌥
    stored.replace(QChar(0x21E7), QLatin1String("Maj"));  // ⇧
    return stored;
}

} // namespace Localisation

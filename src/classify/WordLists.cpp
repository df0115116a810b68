#include "classify/WordLists.h"

#include "model/WinMainModel.h"
#include "platform/FileItem.h"
#include "platform/InternalError.h"
#include "platform/TextEncoding.h"
#include "texts/Localisation.h"
#include "toolkit/DialogPort.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Fncts.h"
#include "toolkit/TextHelpers.h"

#include <QFile>
#include <QStringDecoder>

namespace WordLists {

QString blockFileName()
{
    return QStringLiteral("Dico Block Word.txt");
}

QString passFileName()
{
    return QStringLiteral("Dico LetPass Word.txt");
}

const QStringList &builtInBlockWords()
{
    static const QStringList words{
        QStringLiteral("*** spam ***"),
        QStringLiteral("drug"),
        QStringLiteral("enhanced size"),
        QStringLiteral("enlargement pill"),
        QStringLiteral("free doctor consultation"),
        QStringLiteral("little blue pill"),
        QStringLiteral("make money"),
        QStringLiteral("making money"),
        QStringLiteral("our pill"),
        QStringLiteral("penis"),
        QStringLiteral("sex"),
        QStringLiteral("viagra"),
        QStringLiteral("videos x"),
        QStringLiteral("xxx"),
    };
    return words;
}

const QStringList &builtInPassWords()
{
    // Neutral examples of the two kinds of entry a user puts here: domains
    // whose mail is always welcome, and one trusted correspondent.
    static const QStringList words{
        QStringLiteral("example.com"),
        QStringLiteral("example.org"),
        QStringLiteral("trusted.friend@example.net"),
    };
    return words;
}

namespace {

// UTF-8 bytes as text, a U+FEFF at their start included (QString::fromUtf8()
// would take it for a byte-order mark and drop it).
QString utf8Text(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

QString entryOf(QByteArrayView line)
{
    if (platform::isValidUtf8(line))
        return utf8Text(line).toLower();
    // Invalid byte runs are dropped before lower-casing; a line that cannot
    // be made valid at all becomes an empty entry (the clean-up beeps).
    return utf8Text(Fncts::NettoiBadEncod(line, platform::encodingUtf8())).toLower();
}

} // namespace

QStringList entriesFromBytes(QByteArrayView bytes)
{
    // A byte-order mark that an editor put in front is not part of the
    // first word: kept, that word would never match anything. Only that one
    // is skipped: a U+FEFF in a line belongs to its entry.
    if (bytes.startsWith(QByteArrayView("\xEF\xBB\xBF")))
        bytes = bytes.sliced(3);
    QStringList entries;
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r') {
            ++i;
            continue;
        }
        entries.append(entryOf(bytes.sliced(start, i - start)));
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
            ++i;
        start = ++i;
    }
    if (start < n)
        entries.append(entryOf(bytes.sliced(start)));
    return entries;
}

QByteArray bytesFromEntries(const QStringList &entries)
{
    QByteArray bytes;
    // Reading skips one byte-order mark at the start of the file: a first
    // entry that begins with U+FEFF gets one in front, so that its own
    // reads back with it.
    if (!entries.isEmpty() && entries.constFirst().startsWith(QChar(0xFEFF)))
        bytes += "\xEF\xBB\xBF";
    for (const QString &entry : entries) {
        bytes += entry.toUtf8();
        bytes += '\n';
    }
    return bytes;
}

bool containsWord(QStringView text, QStringView word)
{
    return !word.isEmpty() && text.contains(word, Qt::CaseInsensitive);
}

} // namespace WordLists

namespace {

using platform::FileItem;

// The file of that name in the data folder, reached through a link when
// the data folder or the file is one; none when there is no data folder.
FileItem wordListFile(const QString &name)
{
    const FileItem folder = Fncts::GetItemMoT_f(Fncts::DossierPref, true);
    if (folder.isNull())
        return {};
    const FileItem child = folder.child(name);
    if (child.isSymLink()) {
        const FileItem target = Fncts::GetItemMoT_f(child, true);
        if (!target.isNull())
            return target;
    }
    return child;
}

enum class LoadResult { Read, Missing, Unread };

LoadResult loadList(QStringList &list, const QString &name, const QStringList &builtIn)
{
    list.clear();
    const FileItem file = wordListFile(name);
    if (!Fncts::PasNil_Existe_Alias(file, true)) {
        // No file yet: the built-in list, first written at the next quit.
        list = builtIn;
        return LoadResult::Missing;
    }
    QFile in(file.path());
    if (!in.open(QIODevice::ReadOnly))
        return LoadResult::Unread;
    const QByteArray bytes = in.readAll();
    // What was read before a failure stays.
    list = WordLists::entriesFromBytes(bytes);
    return in.error() == QFileDevice::NoError ? LoadResult::Read : LoadResult::Unread;
}

void saveList(const QStringList &list, const QString &name, bool &unreadAtLoad)
{
    const FileItem file = wordListFile(name);
    // A file that could not be read must not be lost to the lists of this
    // run: it is copied first, and left alone when even that fails.
    const bool mayReplace = !unreadAtLoad || !file.exists() || Fncts::KeepUnreadFileAsBackup(file.path(), file.path() + QStringLiteral(".bak"), false);
    const bool written = mayReplace && Fncts::ReplaceFileWith(file.path(), WordLists::bytesFromEntries(list));
    if (written)
        unreadAtLoad = false;
    if (!written) {
        Fncts::BeepNbT(3);
        platform::reportToAuthors(QStringLiteral("EnregistrerDicos, problem while writing file!"));
    }
}

} // namespace

bool WordListFiles::DicosCharger(WinMainModel &model)
{
    blockUnread_ = loadList(model.DicoBloquer, WordLists::blockFileName(), WordLists::builtInBlockWords())
                   == LoadResult::Unread;
    passUnread_ = loadList(model.DicoPasser, WordLists::passFileName(), WordLists::builtInPassWords())
                  == LoadResult::Unread;
    if (!blockUnread_ && !passUnread_)
        return true;

    // One message, naming the pass-word file when both failed.
    const QString failed = passUnread_ ? WordLists::passFileName() : WordLists::blockFileName();
    const QString text = Localisation::Txt_ErrorOnLoad();
    Fncts::BeepNbT(1);
    Fncts::DialogBoxRequest request;
    request.message = Fncts::FracTexte(text, 1) + failed + Fncts::FracTexte(text, 2) + QLatin1Char('\n')
                      + Localisation::Txt_ApplicVaQuitter();
    request.actionCaption = Localisation::Btn_Quit();
    request.iconKind = Fncts::DialogIcon::Caution;
    Fncts::AskDialogBox(request);
    return false;
}

void WordListFiles::DicosSauver(const WinMainModel &model)
{
    if (!Fncts::PasNil_Existe_Alias(Fncts::DossierPref, true))
        return;
    saveList(model.DicoBloquer, WordLists::blockFileName(), blockUnread_);
    saveList(model.DicoPasser, WordLists::passFileName(), passUnread_);
}

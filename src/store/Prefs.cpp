#include "store/Prefs.h"

#include "mailtext/AppText.h"
#include "platform/InternalError.h"
#include "platform/TextEncoding.h"
#include "store/AppChecks.h"
#include "store/DataFolder.h"
#include "store/PasswordStore.h"
#include "store/Scrambler.h"
#include "texts/Localisation.h"
#include "toolkit/DialogPort.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Fncts.h"
#include "toolkit/TextHelpers.h"
#include "toolkit/WindowPlaces.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace store {

namespace {

using platform::FileItem;

constexpr QStringView kSep = u" :@: ";
constexpr QStringView kEndKey = u"@##@ @##@ @##@ @##@ @##@ @##@";
// The second store line, the last one of a file without accounts.
constexpr QStringView kPasswordsKey = u"TousLesMdPs";
constexpr QStringView kEndValue = u"@##@";
constexpr QStringView kLegacyKey = u"Code Createur Clef";
constexpr QStringView kHelpTagKey = u"Afficher HelpTag";
constexpr int kScramblerType = 1;
const QRect kDefaultMainRect{10, 60, 700, 600};
// The maker's note for the users of the old beta versions.
const QUrl kLegacyNoteUrl{QStringLiteral("https://www.quillamorant.example/beta-users.html")};

constexpr QFileDevice::Permissions kOwnerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool boolOf(QStringView v)
{
    return v.compare(u"True", Qt::CaseInsensitive) == 0;
}

QString textOf(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// Field n (from 0) of value cut at ",", read as a number; 0 when missing.
int fieldOf(const QStringList &fields, int n)
{
    return n < fields.size() ? ValNombre(fields[n]) : 0;
}

// A window's place: left, top, width, height. None when a number is out of
// a place's range (a hand-edited file): the window then takes its default
// place.
std::optional<QRect> rectangleOf(const QString &v)
{
    const QStringList f = v.split(u',');
    return Fncts::storedPlace(fieldOf(f, 0), fieldOf(f, 1), fieldOf(f, 2), fieldOf(f, 3));
}

QString textOf(const QRect &r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height());
}

// One setting stays on one line: a line end in a value that is kept as it
// is typed would start a line of its own.
QString oneLine(QString v)
{
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    return v;
}

QString signatureForFile(QString s)
{
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\t"));
    s.replace(u'\r', u'\t');
    s.replace(u'\n', u'\t');
    return s;
}

// key + " :@: " + value + the line end.
void appendLine(QString &text, QStringView key, QStringView value)
{
    text.append(key);
    text.append(kSep);
    text.append(value);
    text.append(u'\n');
}

// The key as it is looked up: keys are matched without regard to case.
QString lookupKey(QStringView key)
{
    return key.toString().toCaseFolded();
}

// ---- Account blocks ----------------------------------------------------------

struct AccountKey {
    const char16_t *key;
    void (*read)(ParamCpte &, const QString &);
    QString (*write)(const ParamCpte &);
};

// A text as it stands, a number, or True/False.
template <QString ParamCpte::*Field>
constexpr AccountKey textField(const char16_t *key)
{
    return {key, [](ParamCpte &a, const QString &v) { a.*Field = v; }, [](const ParamCpte &a) { return a.*Field; }};
}

template <int ParamCpte::*Field>
constexpr AccountKey numberField(const char16_t *key)
{
    return {key, [](ParamCpte &a, const QString &v) { a.*Field = ValNombre(v); },
            [](const ParamCpte &a) { return QString::number(a.*Field); }};
}

template <bool ParamCpte::*Field>
constexpr AccountKey boolField(const char16_t *key)
{
    return {key, [](ParamCpte &a, const QString &v) { a.*Field = boolOf(v); },
            [](const ParamCpte &a) { return textOf(a.*Field); }};
}

const AccountKey kAccountKeys[] = {
    textField<&ParamCpte::UserCpte>(u"Nom Compte"),
    textField<&ParamCpte::UserEmail>(u"Adr Email"),
    textField<&ParamCpte::UserNameIn>(u"Nom Util"),
    boolField<&ParamCpte::PassCrypt>(u"Passe Crypt"),
    textField<&ParamCpte::ServerPOP>(u"Nom Serveur"),
    numberField<&ParamCpte::PortIn>(u"Port Email"),
    boolField<&ParamCpte::SecureSLin>(u"Secure SL"),
    numberField<&ParamCpte::SSLTypeIn>(u"SSL Type"),
    boolField<&ParamCpte::Include>(u"Inclure ds Relever"),
    textField<&ParamCpte::UserNameOut>(u"Nom Smtp Util"),
    textField<&ParamCpte::ServerSMTP>(u"Nom Smtp Serveur"),
    numberField<&ParamCpte::PortOut>(u"Port Smtp"),
    boolField<&ParamCpte::SecureSLout>(u"Secure Smtp SL"),
    numberField<&ParamCpte::SSLTypeOut>(u"SSL Smtp Type"),
    numberField<&ParamCpte::ModeSMTP>(u"Smtp Mode"),
    boolField<&ParamCpte::AuthentifOut>(u"Smtp Authentification"),
    {u"Signature Email", [](ParamCpte &a, const QString &v) { a.SignaturEm = QString(v).replace(u'\t', u'\n'); },
     [](const ParamCpte &a) { return signatureForFile(a.SignaturEm); }},
};

// An account as the reader starts it: the defaults, except that a missing
// TLS type or SMTP mode is caught by the checks when it is stored.
ParamCpte pendingStart()
{
    ParamCpte a;
    a.SSLTypeIn = -1;
    a.SSLTypeOut = -1;
    a.ModeSMTP = -1;
    return a;
}

ParamCpte checkedAccount(ParamCpte a)
{
    a.UserPassIn.clear();
    a.UserPassOut.clear();
    a.PortIn = VrifPort(a.PortIn, 110);
    a.SSLTypeIn = VrifSockType(a.SSLTypeIn, true);
    a.PortOut = VrifPort(a.PortOut, 25);
    a.SSLTypeOut = VrifSockType(a.SSLTypeOut, true);
    a.ModeSMTP = VrifSockType(a.ModeSMTP, false);
    a.NbMessage = -1;
    return a;
}

// The lines of the file's bytes: ended by LF, CR or CR LF, the last one
// possibly without an end; a leading byte-order mark is dropped.
QList<QByteArray> splitLines(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r')
            continue;
        lines.append(bytes.sliced(start, i - start).toByteArray());
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.append(bytes.sliced(start).toByteArray());
    return lines;
}

// What the reading of the file's lines found of its end.
struct ReadEnd {
    int accounts = 0;       // the account blocks closed by their end line
    bool blockOpen = false; // account keys read after the last end line
    bool olderFormat = false;
    QString passwords; // the value of the passwords' store line
};

// Whether the file read whole, as far as its lines can tell: a file cut
// short by a crash, a full disk or an interrupted copy, at whatever line
// end, fails one of these.
// - Its last line ends, with any of the line ends the reader takes, and no
//   account block is left without its end line.
// - A file of the format the program writes ends as it writes it: with
//   the end line of the last account, or with the passwords' store line
//   when there is no account; and the store holds two passwords for each
//   account read, none when none was (a cut just after an end line or just
//   after the store line loses accounts the store still counts). The
//   passwords are counted, not the identifiers: scrambled, a password holds
//   no TAB, where a user name taken from a hand-edited file once split its
//   identifier in two.
// - A file of an older version (its key, no password store) tells no more.
bool readWhole(const QByteArray &bytes, const QList<QByteArray> &lines, const ReadEnd &end)
{
    if (!(bytes.endsWith('\n') || bytes.endsWith('\r')) || lines.isEmpty() || end.blockOpen)
        return false;
    if (end.olderFormat)
        return true;
    const QString last = QString::fromUtf8(lines.last());
    const QString endLine = kEndKey.toString() + kSep.toString() + kEndValue.toString();
    const QString storeHead = kPasswordsKey.toString() + kSep.toString();
    if (end.accounts > 0 ? last != endLine : !last.startsWith(storeHead, Qt::CaseInsensitive))
        return false;
    const qsizetype passwords = end.passwords.isEmpty() ? 0 : end.passwords.count(u'\t') + 1;
    return passwords == 2 * qsizetype(end.accounts);
}

void reportWriteFailure()
{
    Fncts::BeepNbT(3);
    platform::reportToAuthors(QStringLiteral("PrefsSauver, problem while writing file!"));
}

} // namespace

int ValNombre(QStringView text)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?))"));
    const QRegularExpressionMatch m = number.match(text.toString());
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double d = m.captured(1).toDouble(&ok);
    if (!ok && !std::isinf(d))
        return 0;
    if (std::isnan(d))
        return 0;
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return int(std::clamp(std::trunc(d), lo, hi));
}

QString DateSql(const QDateTime &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// ---- Global keys -------------------------------------------------------------

struct PrefsStore::LoadState {
    QRect mainRect{-1, -1, 0, 0};
    int splitter = 0;
    int volume = -1;
    bool detailsRead = false;
    bool socketRead = false;
    bool counterShown = false;
    bool legacySeen = false;
    bool storeRead = false;
    bool blockOpen = false;
    QString identifiers;
    QString passwords;
    QString launchRecord; // scrambled, as read
    ParamCpte pending = pendingStart();
    int stored = 0;
};

struct PrefsStore::GlobalKey {
    QStringView key;
    // Empty: the key is read elsewhere.
    std::function<void(const QString &)> read;
    // No value: the line is left out.
    std::function<std::optional<QString>()> write;
};

PrefsStore::PrefsStore(AppSettings &app, WinMainModel &win, const AppText &text, ViewStates &views,
                       PrefsDesktop &desktop, QSize minimumSize)
    : app_(app)
    , win_(win)
    , text_(text)
    , views_(views)
    , desktop_(desktop)
    , minimumSize_(minimumSize)
{
}

bool PrefsStore::PrefsCharger()
{
    const QByteArray bytes = readFile();
    const QList<QByteArray> raw = splitLines(bytes);
    QStringList lines;
    lines.reserve(raw.size());
    const platform::TextEncoding utf8 = platform::encodingUtf8();
    for (const QByteArray &line : std::as_const(raw)) {
        lines.append(QString::fromUtf8(platform::isValidUtf8(line) ? line : Fncts::NettoiBadEncod(line, utf8)));
    }

    // The tooltip switch first: the windows made below apply it when they open.
    Fncts::AffHelpTag = true;
    const QString helpTagHead = kHelpTagKey.toString() + kSep.toString();
    for (const QString &line : std::as_const(lines)) {
        if (line.startsWith(helpTagHead, Qt::CaseInsensitive)) {
            Fncts::AffHelpTag = boolOf(QStringView(line).sliced(helpTagHead.size()));
            break;
        }
    }
    desktop_.CtrlFenetrOuv();

    // Defaults of the settings that the file may change.
    const AppSettings d;
    app_.DateDerLaunch = app_.DateDuJour;
    app_.AutoCheckUpdt = d.AutoCheckUpdt;
    app_.HoteVerMaJ = d.HoteVerMaJ;
    app_.CheminVerMaJ = d.CheminVerMaJ;
    app_.AppPassW.clear();
    app_.WMvisible = d.WMvisible;
    app_.EmCcMoi = d.EmCcMoi;
    app_.WinLogC.moveTo(-1, -1);
    app_.WinCpteMessC.moveTo(-1, -1);
    app_.WinMessC = d.WinMessC;
    app_.BatchTmOutEml = 10;
    app_.HistMaxTaille = d.HistMaxTaille;
    app_.HistEncIndex = d.HistEncIndex;
    app_.MailAppPath = d.MailAppPath;
    win_.LBmessSortCol = 1;
    win_.LBmessSortDirAsc = true;
    app_.WinCptMessGlobal = d.WinCptMessGlobal;
    app_.MotsGras = d.MotsGras;
    app_.PasQuitQdClose = d.PasQuitQdClose;
    app_.AutoActivWin = d.AutoActivWin;
    app_.AutoHideWin = d.AutoHideWin;
    app_.QueSiNouvMess = d.QueSiNouvMess;
    app_.DrBadgeIcon = false;
    app_.BounceDock = false;
    app_.ClefLancement = d.ClefLancement;
    app_.PhrasePasseComptes = d.PhrasePasseComptes;
    win_.accounts.clear();

    LoadState st;
    st.splitter = win_.StaticTextSep;
    QString unused;
    const std::vector<GlobalKey> keys = globalKeys(st, unused);
    QHash<QString, std::function<void(const QString &)>> readers;
    for (const GlobalKey &k : keys) {
        if (k.read)
            readers.insert(lookupKey(k.key), k.read);
    }
    for (const AccountKey &k : kAccountKeys) {
        const auto read = k.read;
        readers.insert(lookupKey(QStringView(k.key)), [&st, read](const QString &v) {
            read(st.pending, v);
            st.blockOpen = true;
        });
    }
    readers.insert(lookupKey(kLegacyKey), [&st](const QString &) { st.legacySeen = true; });
    auto storePending = [this, &st] {
        win_.accounts.append(checkedAccount(st.pending));
        st.pending = pendingStart();
        st.blockOpen = false;
        ++st.stored;
    };
    readers.insert(lookupKey(kEndKey), [&storePending](const QString &v) {
        if (v == kEndValue)
            storePending();
    });

    for (const QString &line : std::as_const(lines)) {
        const qsizetype at = line.indexOf(kSep);
        if (at < 0)
            continue;
        const auto reader = readers.constFind(lookupKey(QStringView(line).first(at)));
        if (reader != readers.constEnd())
            (*reader)(line.mid(at + kSep.size()));
    }

    app_.VolumeSon = VrifVolume(st.volume);
    views_.mainWindow.setVolume(app_.VolumeSon);

    const QRect area = desktop_.mainScreenArea();
    app_.WinMainC = Fncts::storedOrDefault(st.mainRect, minimumSize_, area, kDefaultMainRect);
    views_.mainWindow.place(app_.WinMainC);

    win_.StaticTextSep = st.splitter;
    views_.mainWindow.setSplitter(st.splitter);
    views_.satellites.placeDetails(!st.detailsRead);
    views_.satellites.placeSocket(!st.socketRead);

    // Judged before the default account of a first use is made.
    if (keepBeforeSave_.isEmpty() && !bytes.isEmpty()
        && !readWhole(bytes, raw, {st.stored, st.blockOpen, st.legacySeen && !st.storeRead, st.passwords}))
        keepDamagedFile();

    const bool firstUse = st.stored == 0;
    if (firstUse) {
        storePending();
        st.launchRecord.clear();
    }

    if (st.legacySeen) {
        Fncts::DialogBoxRequest box;
        box.message = QStringLiteral("Sorry, you used beta version of Quillamorant and you should read this Web page.");
        box.actionCaption = QStringLiteral("Open Web page");
        box.cancelCaption = QStringLiteral("I don't care");
        box.iconKind = Fncts::DialogIcon::Caution;
        if (Fncts::AskDialogBox(box) == 1)
            Fncts::desktop().openUrl(kLegacyNoteUrl);
    }

    if (st.counterShown)
        views_.satellites.showCounter(app_.WinCptMessGlobal);

    // The launch password counts only with the "Date Launch" line saved
    // with it. A record that fails that check but still has its three
    // fields holds the key the account passwords were scrambled under: it
    // is kept for them, else every password would be lost at the next save.
    const QStringList record =
        Fncts::CoDec(st.launchRecord, app_.ClefLancement, false, kScramblerType).split(u'\t');
    const bool threeFields = record.size() == 3;
    const bool accepted = threeFields && record[0] + record[2] == DateSql(app_.DateDerLaunch);
    app_.AppPassW = accepted ? record[1] : QString();
    const QString storeKey = threeFields ? record[1] : QString();

    app_.BounceDock = false;
    app_.DrBadgeIcon = false;
    app_.UtilTroussAcces = false;

    AffectClefsCptes(true, st.identifiers, st.passwords, true, win_.accounts, storeKey, app_.PhrasePasseComptes);
    // Cleaned once the passwords are found under the values as they were
    // saved: a TAB left in a user name or host would split its entry in the
    // store line of the next save.
    for (ParamCpte &a : win_.accounts) {
        for (QString ParamCpte::*value : {&ParamCpte::UserNameIn, &ParamCpte::ServerPOP, &ParamCpte::UserPassIn,
                                          &ParamCpte::UserNameOut, &ParamCpte::ServerSMTP, &ParamCpte::UserPassOut})
            a.*value = cleanCredential(a.*value);
    }
    return firstUse;
}

QByteArray PrefsStore::readFile()
{
    keepBeforeSave_.clear();
    const FileItem folder = DossierPrefResolu();
    if (folder.isNull())
        return {};
    const FileItem item = folder.child(QString::fromUtf16(kPrefsFileName));
    if (!item.exists())
        return {};
    QFile file(item.path());
    QByteArray bytes;
    bool ok = file.open(QIODevice::ReadOnly);
    if (ok) {
        bytes = file.readAll();
        ok = file.error() == QFileDevice::NoError;
    }
    if (!ok) {
        keepBeforeSave_ = QString::fromUtf16(kPrefsBackupName);
        Fncts::BeepNbT(3);
        platform::reportToAuthors(QStringLiteral("PrefsCharger, problem while reading file!"));
    }
    return bytes;
}

void PrefsStore::keepDamagedFile()
{
    const FileItem folder = DossierPrefResolu();
    const QString damaged = QString::fromUtf16(kPrefsDamagedName);
    if (!Fncts::KeepUnreadFileAsBackup(folder.child(QString::fromUtf16(kPrefsFileName)).path(),
                                       folder.child(damaged).path(), false))
        keepBeforeSave_ = damaged;
    Fncts::BeepNbT(1);
    Fncts::DialogBoxRequest box;
    box.message = Localisation::Txt_PrefsIncompletes();
    box.explanation = Localisation::Txt_CopieGardee() + folder.child(damaged).path();
    box.actionCaption = Localisation::Btn_Ok();
    box.iconKind = Fncts::DialogIcon::Caution;
    Fncts::AskDialogBox(box);
}

QString PrefsStore::buildText()
{
    LoadState unusedState;
    QString storeLines;
    QString text;
    const std::vector<GlobalKey> keys = globalKeys(unusedState, storeLines);
    for (const GlobalKey &k : keys) {
        if (const std::optional<QString> v = k.write())
            appendLine(text, k.key, *v);
    }
    const AccountTable &accounts = win_.accounts;
    for (const ParamCpte &a : accounts) {
        for (const AccountKey &k : kAccountKeys)
            appendLine(text, k.key, oneLine(k.write(a)));
        appendLine(text, kEndKey, kEndValue);
    }
    return text;
}

void PrefsStore::PrefsSauver(bool)
{
    // A data folder gone while the program runs loses what this run would
    // save: the user must hear of it.
    if (!Fncts::PasNil_Existe_Alias(Fncts::DossierPref, true)) {
        reportWriteFailure();
        return;
    }
    const FileItem folder = DossierPrefResolu();
    FileItem target = folder.child(QString::fromUtf16(kPrefsFileName));
    if (target.isSymLink() && !target.resolved().isNull())
        target = target.resolved();

    const QByteArray bytes = buildText().toUtf8();

    if (!keepBeforeSave_.isEmpty()) {
        if (!Fncts::KeepUnreadFileAsBackup(target.path(), folder.child(keepBeforeSave_).path(), true)) {
            reportWriteFailure();
            return;
        }
        keepBeforeSave_.clear();
    }

    if (!Fncts::ReplaceFileWith(target.path(), bytes, kOwnerReadWrite))
        reportWriteFailure();
}

std::vector<PrefsStore::GlobalKey> PrefsStore::globalKeys(LoadState &st, QString &storeLines)
{
    AppSettings &app = app_;
    WinMainModel &win = win_;
    ViewStates &views = views_;
    using V = std::optional<QString>;
    auto boolKey = [](QStringView key, bool &target) {
        return GlobalKey{key, [&target](const QString &v) { target = boolOf(v); }, [&target]() -> V { return textOf(target); }};
    };
    auto textKey = [](QStringView key, QString &target) {
        return GlobalKey{key, [&target](const QString &v) { target = v; }, [&target]() -> V { return oneLine(target); }};
    };
    // A text that is never empty: an empty value keeps what is there.
    auto filledKey = [](QStringView key, QString &target) {
        return GlobalKey{key,
                         [&target](const QString &v) {
                             if (!v.isEmpty())
                                 target = v;
                         },
                         [&target]() -> V { return oneLine(target); }};
    };
    auto rectKey = [](QStringView key, QRect &target) {
        return GlobalKey{key,
                         [&target](const QString &v) {
                             if (const auto place = rectangleOf(v))
                                 target = *place;
                         },
                         [&target]() -> V { return textOf(target); }};
    };
    auto sizeRowKey = [](QStringView key, int &target, int rows) {
        return GlobalKey{key,
                         [&target, rows](const QString &v) {
                             const int row = ValNombre(v);
                             if (row >= 0 && row < rows)
                                 target = row;
                         },
                         [&target]() -> V { return QString::number(target); }};
    };
    // A window's left and top, set at once; the writer copies the rectangle
    // its caller put in saved.
    auto placeKey = [&views](QStringView key, void (SatelliteState::*setPlace)(int, int), bool &read,
                             QString &saved) {
        return GlobalKey{key,
                         [&views, setPlace, &read](const QString &v) {
                             const auto place = rectangleOf(v);
                             if (!place)
                                 return;
                             (views.satellites.*setPlace)(place->left(), place->top());
                             read = true;
                         },
                         [&saved]() -> V { return oneLine(saved); }};
    };
    // A secret written only when it is not the built-in one; an empty value
    // would leave the records unscrambled and is not taken.
    auto secretKey = [](QStringView key, QString &target, const char16_t *builtIn) {
        return GlobalKey{key,
                         [&target](const QString &v) {
                             if (!v.isEmpty())
                                 target = v;
                         },
                         [&target, builtIn]() -> V {
                             if (target == QString::fromUtf16(builtIn) || target.isEmpty())
                                 return std::nullopt;
                             return oneLine(target);
                         }};
    };
    const int lastEncoding = int(text_.EncodFich.size()) - 1;

    return {
        {u"Date Launch",
         [&app](const QString &v) {
             const QDateTime date = QDateTime::fromString(v, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
             if (date.isValid())
                 app.DateDerLaunch = date;
         },
         [&app]() -> V { return DateSql(app.DateDuJour); }},
        boolKey(u"Auto Check Update", app.AutoCheckUpdt),
        filledKey(u"Hote VerMaJ", app.HoteVerMaJ),
        filledKey(u"Chemin VerMaJ", app.CheminVerMaJ),
        {kHelpTagKey, {}, []() -> V { return textOf(Fncts::AffHelpTag); }},
        {u"Volume Sonore", [&st](const QString &v) { st.volume = ValNombre(v); },
         [&app]() -> V { return QString::number(app.VolumeSon); }},
        {u"Lancement Passe v4", [&st](const QString &v) { st.launchRecord = v; },
         [&app]() -> V {
             const QString s = DateSql(app.DateDuJour);
             const qsizetype p = s.indexOf(u' ');
             const QString t = s.left(p) + u'\t' + app.AppPassW + u'\t' + s.mid(p);
             return Fncts::CoDec(t, app.ClefLancement, true, kScramblerType);
         }},
        boolKey(u"Fenetr Main Visibl", app.WMvisible),
        {u"Fenetre WinMain",
         [&st](const QString &v) {
             if (const auto place = rectangleOf(v))
                 st.mainRect = *place;
         },
         [&app, &views]() -> V {
             if (app.WinMainC.width() == 0 && app.WinMainC.height() == 0)
                 views.mainWindow.restore();
             return textOf(app.WinMainC);
         }},
        rectKey(u"Fenetre WinLog", app.WinLogC),
        rectKey(u"Fenetre WinMessage", app.WinMessC),
        boolKey(u"Email Copie Moi", app.EmCcMoi),
        {u"Separator", [&st](const QString &v) { st.splitter = ValNombre(v); },
         [&win]() -> V { return QString::number(win.StaticTextSep); }},
        {u"TabPanel Mess-Filtr", [&win](const QString &v) { win.TabPanelMessFiltr = ValNombre(v); },
         [&win]() -> V { return QString::number(win.TabPanelMessFiltr); }},
        {u"Fichier Log", [&app](const QString &v) { app.FichLog = Fncts::GetFitemAbsPath(v, true); },
         [&app]() -> V {
             return Fncts::PasNil_Existe_Alias(app.FichLog, false) ? oneLine(Fncts::AbsPath_f(app.FichLog, true))
                                                                   : QString();
         }},
        {u"Hist Max Taille", [&app](const QString &v) { app.HistMaxTaille = std::max(ValNombre(v), 100); },
         [&app]() -> V { return QString::number(app.HistMaxTaille); }},
        {u"Encodage Hist",
         [&app, lastEncoding](const QString &v) { app.HistEncIndex = std::max(0, std::min(ValNombre(v), lastEncoding)); },
         [&app]() -> V { return QString::number(app.HistEncIndex); }},
        textKey(u"Path Mail App", app.MailAppPath),
        boolKey(u"Launch App apres Purge", win.CheckBoxLappApPurge),
        boolKey(u"Relever apres Purge", win.CheckBoxRelApPurge),
        boolKey(u"Relever Auto", win.CheckBoxAutoRel),
        boolKey(u"Purger Auto", win.CheckBoxAutoPurg),
        textKey(u"Delai Tempo", win.EdFieldAutoRelDelai),
        textKey(u"Nbre Ligne a Charger", win.EditFieldNbLignCharg),
        boolKey(u"Verifier Destinataires", win.CheckBoxVerifDest),
        {u"Larg Colonnes Liste Mess",
         [&win](const QString &v) {
             if (v.count(u',') + 1 == MsgCol::Count)
                 win.LargColonnes = v;
         },
         [&win]() -> V { return oneLine(win.LargColonnes); }},
        {u"Tri ListeMess Col et Dir apres Rel",
         [&win](const QString &v) {
             const QStringList f = v.split(u'\t');
             win.LBmessSortCol = ValNombre(f[0]);
             win.LBmessSortDirAsc = f.size() > 1 && boolOf(f[1]);
         },
         [&win]() -> V { return QString::number(win.LBmessSortCol) + u'\t' + textOf(win.LBmessSortDirAsc); }},
        sizeRowKey(u"Taille Texte Liste", win.PopupTailleTextListes, kTailleTextListesRows),
        sizeRowKey(u"Taille Texte EdField", win.PopupTailleTextEdField, kTailleTextEdFieldRows),
        boolKey(u"Fenetre CpteMess Globale", app.WinCptMessGlobal),
        {u"Aff CpteMess", [&st](const QString &v) { st.counterShown = boolOf(v); },
         [&app]() -> V { return oneLine(app.MemParamSauv[0]); }},
        rectKey(u"Fenetre CpteMess", app.WinCpteMessC),
        boolKey(u"Aff Details", win.SegButtDetails),
        placeKey(u"Fenetre Details", &SatelliteState::setDetailsPlace, st.detailsRead, app.MemParamSauv[1]),
        boolKey(u"Aff Socket", win.SegButtConnect),
        placeKey(u"Fenetre Socket", &SatelliteState::setSocketPlace, st.socketRead, app.MemParamSauv[2]),
        boolKey(u"Mots Filtres en Gras", app.MotsGras),
        boolKey(u"Pas Quit quand Close", app.PasQuitQdClose),
        boolKey(u"Auto Activ WinMain", app.AutoActivWin),
        boolKey(u"Auto Hide WinMain", app.AutoHideWin),
        boolKey(u"Dess Badge Icon", app.DrBadgeIcon),
        boolKey(u"Bounce Dock", app.BounceDock),
        boolKey(u"Que Si Nouv Mess", app.QueSiNouvMess),
        boolKey(u"Pas Supp si ID diff", app.PasSuppSiIdDiff),
        {u"Utiliser Trousseau d'acces", [&app](const QString &v) { app.UtilTroussAcces = boolOf(v); },
         [&app]() -> V {
             const bool was = app.UtilTroussAcces;
             app.UtilTroussAcces = false;
             return textOf(was);
         }},
        secretKey(u"Clef Lancement Passe", app.ClefLancement, kDefaultLaunchRecordKey),
        secretKey(u"Phrase Passe Comptes", app.PhrasePasseComptes, kDefaultStorePassPhrase),
        {u"TousLesCptes",
         [&st](const QString &v) {
             st.identifiers = v;
             st.storeRead = true;
         },
         [&app, &win, &storeLines]() -> V {
             storeLines = AffectClefsCptes(false, {}, {}, true, win.accounts, app.AppPassW, app.PhrasePasseComptes);
             return storeLines.section(u'\n', 0, 0);
         }},
        {kPasswordsKey,
         [&st](const QString &v) {
             st.passwords = v;
             st.storeRead = true;
         },
         [&storeLines]() -> V { return storeLines.section(u'\n', 1, 1); }},
    };
}

} // namespace store

#pragma once
// The preferences file "Quillamorant Prefs.txt" of the data folder: read
// once at start-up, written whole at quit and when the preferences window
// closes after an account change.
//
// UTF-8 text, one setting a line: key + " :@: " + value + LF. The global
// settings first, then the two lines of the account password store, then
// one block per account closed by its end line. Keys are matched without
// regard to case, only the first " :@: " of a line splits it, and a line
// the reader does not know changes nothing.
#include "model/AppSettings.h"
#include "model/ViewState.h"
#include "model/WinMainModel.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringView>

#include <vector>

class AppText;

namespace store {

inline constexpr char16_t kPrefsFileName[] = u"Quillamorant Prefs.txt";
inline constexpr char16_t kPrefsBackupName[] = u"Quillamorant Prefs.txt.bak";
// The copy of a file that did not end as the program writes it.
inline constexpr char16_t kPrefsDamagedName[] = u"Quillamorant Prefs.txt.damaged";

// Rows of the main window's two font-size pop-ups ("9".."16", "9".."19").
inline constexpr int kTailleTextListesRows = 8;
inline constexpr int kTailleTextEdFieldRows = 11;

// The two questions loading the preferences asks of the desktop; what the
// load gives the windows goes through the program's state objects. The
// running program implements it; tests use a fake.
class PrefsDesktop {
public:
    virtual ~PrefsDesktop() = default;
    // Reports, as a developer error, any window opened before the tooltip
    // switch was read; only the main window may exist.
    virtual void CtrlFenetrOuv() = 0;
    // The main screen's available area, which the main window's stored
    // place must fit in.
    virtual QRect mainScreenArea() const = 0;
};

// The loader's reading of a number: the decimal number at the start of the
// text (blanks, sign, digits, fraction, exponent), truncated toward zero and
// held within int; 0 when the text does not start with one.
int ValNombre(QStringView text);

// The date and time as the file writes it: "YYYY-MM-DD hh:mm:ss".
QString DateSql(const QDateTime &date);

class PrefsStore {
public:
    // minimumSize: the main window's smallest size, which its stored size
    // must reach.
    PrefsStore(AppSettings &app, WinMainModel &win, const AppText &text, ViewStates &views, PrefsDesktop &desktop,
               QSize minimumSize);

    // Reads the preferences file of the data folder into the settings, the
    // main window's model and the account table (which it replaces). A
    // missing key keeps its default; an account block takes the defaults of
    // the keys it lacks. Returns true at first use: the file gave no account
    // and the default account was made.
    bool PrefsCharger();

    // Writes the whole file from the settings, the model and the accounts
    // in one atomic replace, readable by the user only. A data folder that
    // is gone, like a file that cannot be written, is reported (three beeps
    // and the internal-error text). A file that the load found but could not read
    // is first kept as "Quillamorant Prefs.txt.bak" (a damaged one that the
    // load could not copy, as "….damaged"); when that cannot be done the
    // file is left as it is. The argument only matters to the
    // keychain store of another system: the file is the same either way.
    void PrefsSauver(bool fromQuit);

private:
    struct LoadState;
    struct GlobalKey;
    // The global settings in the order they are written. Their readers
    // write st; their writers read the current state, and the store lines'
    // writers share storeLines.
    std::vector<GlobalKey> globalKeys(LoadState &st, QString &storeLines);
    // The file's bytes; an unreadable file is reported and must be kept.
    QByteArray readFile();
    // A file that does not end as written is copied and the user told.
    void keepDamagedFile();
    QString buildText();

    AppSettings &app_;
    WinMainModel &win_;
    const AppText &text_;
    ViewStates &views_;
    PrefsDesktop &desktop_;
    QSize minimumSize_;
    // The file was there at load time but could not be read, or was damaged
    // and could not be copied then: its bytes must be kept under this name
    // before this run first replaces it (empty: nothing to keep).
    QString keepBeforeSave_;
};

} // namespace store

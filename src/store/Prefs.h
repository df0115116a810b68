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

// Rows of the main window's two font-size pop-ups ("9".."16", "9".."19").
inline constexpr int kTailleTextListesRows = 8;
inline constexpr int kTailleTextEdFieldRows = 11;

// What loading and saving the preferences ask of the windows. The main
// window implements it; tests use a fake.
class PrefsWindows {
public:
    virtual ~PrefsWindows() = default;
    // Reports, as a developer error, any window opened before the tooltip
    // switch was read; only the main window may exist.
    virtual void CtrlFenetrOuv() = 0;
    virtual QSize mainWindowMinimumSize() const = 0;
    virtual QSize mainScreenSize() const = 0;
    // Gives the main window this place and size.
    virtual void placeMainWindow(const QRect &rect) = 0;
    // Brings back a minimised main window; AppSettings::WinMainC follows.
    virtual void restoreMainWindow() = 0;
    // Puts the splitter at position (the window bounds it to its height).
    virtual void SeparFenetres(int position) = 0;
    // Left and top of the details and session windows.
    virtual void setDetailsPlace(int left, int top) = 0;
    virtual void setSocketPlace(int left, int top) = 0;
    // The windows' placement after the load: under the main window when
    // below, else where they are; pulled onto the main screen in both cases.
    virtual void DetailsRePosFenetr(bool below) = 0;
    virtual void SocketRePosFenetr(bool below) = 0;
    // Applies the program's sound volume (0..100) to its sounds.
    virtual void applySoundVolume(int volume) = 0;
    // Shows the counter window: the one floating above all applications
    // when global, else the program's own.
    virtual void AffCpteMess(bool global) = 0;
};

// The loader's reading of a number: the decimal number at the start of the
// text (blanks, sign, digits, fraction, exponent), truncated toward zero and
// held within int; 0 when the text does not start with one.
int ValNombre(QStringView text);

// The date and time as the file writes it: "YYYY-MM-DD hh:mm:ss".
QString DateSql(const QDateTime &date);

class PrefsStore {
public:
    PrefsStore(AppSettings &app, WinMainModel &win, const AppText &text, PrefsWindows &windows);

    // Reads the preferences file of the data folder into the settings, the
    // main window's model and the account table (which it replaces). A
    // missing key keeps its default; an account block takes the defaults of
    // the keys it lacks. Returns true at first use: the file gave no account
    // and the default account was made.
    bool PrefsCharger();

    // Writes the whole file from the settings, the model and the accounts
    // in one atomic replace, readable by the user only. Nothing when the
    // data folder is gone. A file that the load found but could not read
    // is first kept as "Quillamorant Prefs.txt.bak"; when that cannot be
    // done the file is left as it is. The argument only matters to the
    // keychain store of another system: the file is the same either way.
    void PrefsSauver(bool fromQuit);

private:
    struct LoadState;
    struct GlobalKey;
    // The global settings in the order they are written. Their readers
    // write st; their writers read the current state, and the store lines'
    // writers share storeLines.
    std::vector<GlobalKey> globalKeys(LoadState &st, QString &storeLines);
    void readLines(QList<QByteArray> &lines);
    QString buildText();

    AppSettings &app_;
    WinMainModel &win_;
    const AppText &text_;
    PrefsWindows &windows_;
    // The file was there at load time but could not be read: its bytes must
    // be kept before this run first replaces it.
    bool keepUnreadFile_ = false;
};

} // namespace store

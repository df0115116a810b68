#pragma once
// The options of the "Filtres" page: their values live in the main window's
// model, which the page's controls mirror. The handlers that act on a change
// do so only once start-up has finished and until the quit begins
// (Fncts::AinitProg), so that loading the preferences re-tests nothing and
// programs no timer.
#include "classify/Markers.h"
#include "platform/FileItem.h"

#include <QString>

#include <functional>

class WinMainModel;
struct AppSettings;

namespace classify {
class Classifier;
}

namespace mainwindow {

// The stored form of the mail application's path: inside the applications
// folder it is ":" followed by the path relative to that folder; any other
// path, and every path when there is no applications folder, stays as it is.
QString mailAppStoredPath(const QString &absolutePath, const QString &applicationsFolder);
// The absolute path of a stored form: a leading ":" stands for the
// applications folder.
QString mailAppAbsolutePath(const QString &storedPath, const QString &applicationsFolder);
// The desktop's applications folder ("" when there is none).
QString applicationsFolderPath();

class FiltresOptions {
public:
    FiltresOptions(WinMainModel &model, AppSettings &settings, classify::Classifier &classifier);
    FiltresOptions(const FiltresOptions &) = delete;
    FiltresOptions &operator=(const FiltresOptions &) = delete;

    // Applies the automatic-fetch option and period to the automatic fetch
    // timer (the jobs install it).
    std::function<void()> ChgTimerRelAuto;

    // The recipient check: the whole list is classified again.
    void CheckBoxVerifDest_ValueChanged(bool checked);
    // The automatic fetch: the timer follows (the automatic purge option is
    // enabled from the model by the window's enabling).
    void CheckBoxAutoRel_ValueChanged(bool checked);
    // The period field: every change applies the period typed so far.
    void EdFieldAutoRelDelai_TextChanged(const QString &text);
    // The mail application's field changed (only a choice changes it).
    void EditFieldLapp_TextChanged();
    // Options read by the jobs, with no handler of their own.
    void EditFieldNbLignCharg_TextChanged(const QString &text);
    void CheckBoxAutoPurg_ValueChanged(bool checked);
    void CheckBoxRelApPurge_ValueChanged(bool checked);
    void CheckBoxLappApPurge_ValueChanged(bool checked);

    // The four whole-list buttons: "Vérifier la liste", "Bloquer Inconnus",
    // "Tout Laisser Passer", "Tout Bloquer".
    void wholeListPressed(classify::MarkButton button);

    // A mail application was chosen in the file dialog: its stored path is
    // kept and the launch after a purge switched on. Returns the text the
    // path field shows. A null item (cancelled) changes nothing and returns
    // a null text.
    QString mailAppChosen(const platform::FileItem &item, const QString &applicationsFolder);

private:
    void applyTimer();

    WinMainModel &model_;
    AppSettings &settings_;
    classify::Classifier &classifier_;
};

} // namespace mainwindow

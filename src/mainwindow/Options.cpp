/*
 * Converts the mail application path between its absolute form and its stored form, which starts
 * with ':' and is relative to the applications folder. It also implements the Filtres page's
 * handlers: they write control values into the model or the settings, and for the auto-fetch
 * fields they ask for a timer change through the ChgTimerRelAuto callback.
 */
#include "mainwindow/Options.h"

#include "classify/Classifier.h"
#include "model/AppSettings.h"
#include "model/WinMainModel.h"
#include "platform/SpecialFolders.h"
#include "toolkit/FileHelpers.h"
#include "toolkit/Fncts.h"

namespace mainwindow {

namespace {

QString withFinalSlash(QString folder)
{
    // The final slash keeps folder "/Apps" from matching a path such as "/AppsOld/x".
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

QString mailAppStoredPath(const QString &absolutePath, const QString &applicationsFolder)
{
    const QString folder = withFinalSlash(applicationsFolder);
    // With folder "/Apps", "/Apps/Mail" becomes ":Mail"; a path no longer than the folder itself,
    // such as "/Apps/", stays absolute.
    if (folder.isEmpty() || absolutePath.size() <= folder.size() || !absolutePath.startsWith(folder))
        return absolutePath;
    return QLatin1Char(':') + absolutePath.mid(folder.size());
}

QString mailAppAbsolutePath(const QString &storedPath, const QString &applicationsFolder)
{
    const QString folder = withFinalSlash(applicationsFolder);
    if (folder.isEmpty() || !storedPath.startsWith(QLatin1Char(':')))
        return storedPath;
    // With folder "/Apps", ":Mail" becomes "/Apps/Mail"; with no folder the stored text is
    // returned unchanged.
    return folder + storedPath.mid(1);
}

QString applicationsFolderPath()
{
    const platform::FileItem folder = platform::SpecialFolders::applications();
    return folder.isNull() ? QString() : Fncts::AbsPath_f(folder, true);
}

FiltresOptions::FiltresOptions(WinMainModel &model, AppSettings &settings, classify::Classifier &classifier)
    : model_(model)
    , settings_(settings)
    , classifier_(classifier)
{
}

void FiltresOptions::applyTimer()
{
    // The timer changes only once Fncts::AinitProg is set and MainState has installed the
    // callback; before that the value is only stored.
    if (Fncts::AinitProg && ChgTimerRelAuto)
        ChgTimerRelAuto();
}

void FiltresOptions::CheckBoxVerifDest_ValueChanged(bool checked)
{
    classifier_.CheckBoxVerifDest_ValueChanged(checked);
}

void FiltresOptions::CheckBoxAutoRel_ValueChanged(bool checked)
{
    model_.CheckBoxAutoRel = checked;
    applyTimer();
}

void FiltresOptions::EdFieldAutoRelDelai_TextChanged(const QString &text)
{
    model_.EdFieldAutoRelDelai = text;
    applyTimer();
}

void FiltresOptions::EditFieldLapp_TextChanged()
{
    // Only the timer reacts here; the field's text is not stored by this handler.
    applyTimer();
}

void FiltresOptions::EditFieldNbLignCharg_TextChanged(const QString &text)
{
    model_.EditFieldNbLignCharg = text;
}

void FiltresOptions::CheckBoxAutoPurg_ValueChanged(bool checked)
{
    model_.CheckBoxAutoPurg = checked;
}

void FiltresOptions::CheckBoxRelApPurge_ValueChanged(bool checked)
{
    model_.CheckBoxRelApPurge = checked;
}

void FiltresOptions::CheckBoxLappApPurge_ValueChanged(bool checked)
{
    model_.CheckBoxLappApPurge = checked;
}

void FiltresOptions::wholeListPressed(classify::MarkButton button)
{
    classifier_.markingButton(button, false);
}

QString FiltresOptions::mailAppChosen(const platform::FileItem &item, const QString &applicationsFolder)
{
    if (item.isNull())
        return {};
    QString path = Fncts::AbsPath_f(item, true);
    // A chosen folder (an application bundle) is named without its final
    // separator.
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    settings_.MailAppPath = mailAppStoredPath(path, applicationsFolder);
    // Choosing an application also turns on its start after a purge, and the stored form is what
    // the caller gets back.
    model_.CheckBoxLappApPurge = true;
    return settings_.MailAppPath;
}

} // namespace mainwindow

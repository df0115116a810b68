// Qt's own texts (its file dialog, the text fields' context menu) in the
// program's language once its translation is installed, and as Qt writes
// them when there is none to install.
#include "app/ui/QtTranslations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <gmock/gmock.h>

#include <memory>

using testing::IsSupersetOf;

namespace {

// A caption as the user reads it: without its mnemonic marker and its
// shortcut.
QString shown(QString caption)
{
    caption = caption.section(QLatin1Char('\t'), 0, 0);
    caption.remove(QLatin1Char('&'));
    return caption;
}

QStringList contextMenu()
{
    QLineEdit field(QStringLiteral("text"));
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList out;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            out << shown(action->text());
    }
    return out;
}

// The save dialog Qt draws itself: its buttons and its two labels.
QStringList saveDialog()
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList out;
    for (const QAbstractButton *button : dialog.findChild<QDialogButtonBox *>()->buttons())
        out << shown(button->text());
    for (const char *label : {"fileNameLabel", "lookInLabel"})
        out << shown(dialog.findChild<QLabel *>(QLatin1String(label))->text());
    return out;
}

TEST(QtTranslations, QtsOwnTextsFollowTheProgramsLanguage)
{
    QTranslator *translator = installQtTranslations(*qApp);
    ASSERT_NE(translator, nullptr) << "Qt's French translation in "
                                   << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
    EXPECT_THAT(contextMenu(), IsSupersetOf({"Couper", "Copier", "Coller", "Tout sélectionner"}));
    EXPECT_THAT(saveDialog(), IsSupersetOf({"Enregistrer", "Annuler", "Nom de fichier :", "Voir dans :"}));
    QCoreApplication::removeTranslator(translator);
    delete translator;
    EXPECT_THAT(contextMenu(), IsSupersetOf({"Cut", "Copy", "Paste", "Select All"}));
}

TEST(QtTranslations, WithoutTheTranslationQtKeepsItsOwnTexts)
{
    const QTemporaryDir empty;
    EXPECT_EQ(installQtTranslations(*qApp, QStringLiteral("fr"), empty.path()), nullptr);
    EXPECT_THAT(contextMenu(), IsSupersetOf({"Cut", "Copy", "Paste", "Select All"}));
    EXPECT_THAT(saveDialog(), IsSupersetOf({"Save", "Cancel"}));
}

} // namespace

#pragma once
// Qt's own texts in the program's language: the buttons and labels of the
// file dialogs, the text fields' context menus, the boxes Qt draws itself.
// The program's own texts are not touched.
#include <QString>

class QCoreApplication;
class QTranslator;

// Loads Qt's translation for language (an ISO 639 code, "fr") from folder
// and installs it in application, which owns it. Returns it, or none when
// there is no such translation: Qt's texts then stay as Qt writes them, in
// English.
QTranslator *installQtTranslations(QCoreApplication &application, const QString &language, const QString &folder);

// The same, in the language of the program's texts, from Qt's own
// translations folder.
QTranslator *installQtTranslations(QCoreApplication &application);

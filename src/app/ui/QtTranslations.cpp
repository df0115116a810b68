/*
 * Loads Qt's own translation catalogue for a language and installs it, parenting the translator to
 * the application so that it lives as long as the application.
 */
#include "app/ui/QtTranslations.h"

#include "texts/Localisation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QTranslator *installQtTranslations(QCoreApplication &application, const QString &language, const QString &folder)
{
    auto *translator = new QTranslator(&application);
    // If either the load or the install fails, the translator is deleted at once, so no idle
    // translator stays among the application's children.
    if (!translator->load(QStringLiteral("qtbase_") + language, folder)
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

QTranslator *installQtTranslations(QCoreApplication &application)
{
    return installQtTranslations(application, Localisation::languageCode(),
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

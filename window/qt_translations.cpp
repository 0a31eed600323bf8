/*
 * Installs Qt's own translations for the system locale, if any are found.
 */
#include "window/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tagskop {

void LoadQtTranslations(QCoreApplication& application)
{
    // Parented to the application, an installed translator outlives every text it translates; a
    // failed one is deleted.
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace tagskop

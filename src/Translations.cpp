#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace Translations {

QString install(const QStringList &uiLanguages, const QString &folder)
{
    for (const QString &name : uiLanguages) {
        const QLocale language(name);
        // "C" reads as English too.
        if (language.language() == QLocale::English || language.language() == QLocale::C)
            return {};
        // QTranslator would try the player's other languages as well, English included.
        auto *game = new QTranslator(QCoreApplication::instance());
        // zozirovi_pl_PL, else zozirovi_pl.
        // A catalogue cut short may load with nothing in it.
        if (!game->load(QLatin1String("zozirovi_") + language.name(), folder) || game->isEmpty()) {
            delete game;
            continue;
        }
        QCoreApplication::installTranslator(game);
        // Message box buttons and the like; without Qt's catalogue they stay English.
        auto *qt = new QTranslator(QCoreApplication::instance());
        if (qt->load(language, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qt);
        else
            delete qt;
        return game->language();
    }
    return {};
}

} // namespace Translations

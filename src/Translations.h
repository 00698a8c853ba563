#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The game's texts in the player's language, and Qt's own in the same one.
namespace Translations {

// Where the build puts the game's compiled catalogues (zozirovi_xx.qm).
inline const QString BuiltIn = QStringLiteral(":/i18n");

// Installs the game's catalogue for the first of `uiLanguages` that has one in
// `folder`, and Qt's own catalogue for that language where Qt ships one.
// English, the texts' own language, ends the search: a player who puts it
// before a translated language gets the game as written, as does one whose
// languages have no catalogue or whose catalogue cannot be read. Returns the
// catalogue's language ("pl"), or an empty string for English.
QString install(const QStringList &uiLanguages = QLocale::system().uiLanguages(), const QString &folder = BuiltIn);

} // namespace Translations

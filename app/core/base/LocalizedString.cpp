/*
 * Looks a key up in the installed translators first, then in the English table, and settles for
 * the key itself.
 */
#include "app/core/base/LocalizedString.h"

#include <QCoreApplication>

#include "app/core/base/EnglishStrings.h"

QString localizedString(const char* key) {
  const QString translated = QCoreApplication::translate("Localizable", key);
  if (translated != QLatin1String(key)) return translated;
  const QString english = EnglishStrings::text(key);
  return english.isEmpty() ? translated : english;
}

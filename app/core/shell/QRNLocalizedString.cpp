/*
 * Looks the key up in the "Localizable" translation context; an untranslated key comes back
 * unchanged.
 */
#include "app/core/shell/QRNLocalizedString.h"

#include <QCoreApplication>

QString localizedString(const char* key) { return QCoreApplication::translate("Localizable", key); }

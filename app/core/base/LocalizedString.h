// The interface text for a key of the application's string table.
#pragma once

#include <QString>

// The translation of `key` in the "Localizable" table; the key itself when
// the table has none.
QString localizedString(const char* key);

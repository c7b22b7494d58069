// The application's English texts for the keys its labels, buttons, menus
// and tooltips are looked up by. Keys that are already English read as
// themselves and need no entry.
#pragma once

#include <QString>

namespace EnglishStrings {

// The English text of `key`; an empty text when the table has none.
QString text(const char* key);

}  // namespace EnglishStrings

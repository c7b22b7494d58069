// The metadata of one cloud creation as a service answer brings it (the
// account's creation list, a creation's details): the values a shelf row
// takes from the cloud, as one value. The core's parsed model copies it into
// rows.
#pragma once

#include <QString>

#include "app/ports/CloudModelMetadata.h"

struct CloudCreationRecord : CloudModelMetadata {
  // A service's text read as a truth value: leading blanks, then one sign,
  // then leading zeros skipped; "Y", "y", "T", "t" or a digit 1 to 9 is YES,
  // anything else NO ("-1", "+1" and "007" are YES, "0" and "false" NO).
  static bool truthValue(const QString& text) {
    qsizetype at = 0;
    while (at < text.size() && text[at].isSpace()) ++at;
    if (at < text.size() && (text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-'))) ++at;
    while (at < text.size() && text[at] == QLatin1Char('0')) ++at;
    if (at == text.size()) return false;
    const QChar c = text[at];
    return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t') ||
           (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
  }
};

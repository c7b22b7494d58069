// The texts of the record value kinds on the wire, written and read. Texts
// are escaped once, as XML requires; what is read is unescaped once more
// (the rule both services share). Numbers are read from their leading
// decimal part, booleans only from "true" and "false", date-times as ISO
// 8601 and binary data as strict base64.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <string_view>

#include "app/webservices/runtime/SoapBoolean.h"

namespace SoapCodecs {

// Text: its UTF-8 bytes, with U+FFFD for a lone surrogate (Qt's own
// conversion would write "?"), like every other character an XML document
// cannot hold (SoapXml::allowedCharacters replaces the rest).
QByteArray textBytes(const QString& value);
// Text: the character data as the XML parser gives it (references
// resolved), then "&amp;" -> "&", then "&quot;", "&apos;", "&lt;", "&gt;".
QString unescapeText(std::string_view characterData);

// Number: the decimal text of a value (integral values as plain digits).
QByteArray numberText(double value);
// The leading decimal number of a text (white space, sign, digits,
// fraction, exponent); a text without one gives 0.
double readNumber(std::string_view text);

std::optional<SoapBoolean> readBoolean(const QString& text);

// Date-time: UTC "yyyy-MM-ddTHH:mm:ssZ", whole seconds.
QByteArray dateTimeText(const QDateTime& value);
// ISO 8601 calendar, week or ordinal date ("2014-05-06", "2014-W19-2",
// "2014-126") with optional time and zone; without a zone the local time
// zone, without a time local midnight. Nothing for other texts.
std::optional<QDateTime> readDateTime(std::string_view text);

// Base64 with the standard alphabet, "=" padding and no line breaks.
QByteArray base64Text(const QByteArray& data);
// White space and "=" are skipped wherever they stand; any other character
// outside the alphabet, or a last group of one character, gives nothing.
std::optional<QByteArray> readBase64(std::string_view text);

}  // namespace SoapCodecs

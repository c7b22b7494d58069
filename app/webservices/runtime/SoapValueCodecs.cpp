/*
 * Turns text, numbers, booleans, date-times and binary data into their wire texts and back. The
 * functions keep no state between calls; the one table is constant. Readers of booleans,
 * date-times and base64 return nullopt for input they cannot read, while the number reader falls
 * back to 0. The date-time reader walks its text with one position that the digit and date helpers
 * move forward.
 */
#include "app/webservices/runtime/SoapValueCodecs.h"

#include <QTimeZone>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace SoapCodecs {
namespace {

bool isXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Makes one pass and does not look again at what it has written, so "&amp;amp;" becomes "&amp;"
// and not "&".
void replaceAll(std::string& text, std::string_view from, char to) {
  std::string::size_type at = text.find(from);
  if (at == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  std::string::size_type last = 0;
  while (at != std::string::npos) {
    out.append(text, last, at - last);
    out.push_back(to);
    last = at + from.size();
    at = text.find(from, last);
  }
  out.append(text, last, std::string::npos);
  text.swap(out);
}

// Reads `count` digits at `at`; false when they are not all there.
bool readDigits(std::string_view text, std::size_t& at, int count, int& value) {
  if (at + count > text.size()) return false;
  value = 0;
  for (int i = 0; i < count; ++i) {
    const char c = text[at + i];
    if (!isDigit(c)) return false;
    value = value * 10 + (c - '0');
  }
  // The position moves only once all digits are read, so a failed call leaves it where it was.
  at += count;
  return true;
}

// The ISO 8601 dates that follow "yyyy-": a calendar date ("MM-dd"), a
// week date ("Www-d", or "Www" for its Monday) or an ordinal date ("ddd").
std::optional<QDate> readDateAfterYear(std::string_view text, std::size_t& at, int year) {
  int a = 0, b = 0;
  if (at < text.size() && text[at] == 'W') {
    ++at;
    if (!readDigits(text, at, 2, a)) return std::nullopt;
    b = 1;
    // The hyphen is taken only with a digit after it; otherwise it is left for the caller and the
    // day stays Monday.
    if (at + 1 < text.size() && text[at] == '-' && isDigit(text[at + 1])) {
      ++at;
      if (!readDigits(text, at, 1, b)) return std::nullopt;
    }
    // Week 1 is the week of 4 January; a year has 52 or 53 weeks, as many
    // as the week of 28 December says.
    const QDate fourth(year, 1, 4);
    if (a < 1 || a > QDate(year, 12, 28).weekNumber() || b < 1 || b > 7) return std::nullopt;
    // Goes back to the Monday of week 1, then forward. For 2014-W19-2, 4 January is a Saturday
    // (6): -5 + 126 + 1 = 122 days later is 6 May.
    return fourth.addDays(-(fourth.dayOfWeek() - 1) + (a - 1) * 7 + (b - 1));
  }
  if (!readDigits(text, at, 2, a)) return std::nullopt;
  // A third digit in a row tells an ordinal date from a month: "126" is read as 12, then 6, giving
  // day 126.
  if (at < text.size() && isDigit(text[at])) {
    int third = 0;
    readDigits(text, at, 1, third);
    const int ordinal = a * 10 + third;
    if (ordinal < 1 || ordinal > QDate(year, 12, 31).dayOfYear()) return std::nullopt;
    return QDate(year, 1, 1).addDays(ordinal - 1);
  }
  if (at >= text.size() || text[at] != '-') return std::nullopt;
  ++at;
  if (!readDigits(text, at, 2, b)) return std::nullopt;
  // A month or day out of range makes an invalid QDate here, which readDateTime turns down.
  return QDate(year, a, b);
}

// 0..63 for a base64 character, -1 for any other.
constexpr std::array<signed char, 256> kBase64Values = [] {
  std::array<signed char, 256> table{};
  // Must come before the alphabet is filled in: zero, the array's initial value, is the valid
  // value of "A".
  for (auto& entry : table) entry = -1;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
  return table;
}();

}  // namespace

QByteArray textBytes(const QString& value) {
  QString marked;
  for (qsizetype at = 0; at < value.size(); ++at) {
    if (value[at].isHighSurrogate() && at + 1 < value.size() && value[at + 1].isLowSurrogate()) {
      // Steps over the low half, which would otherwise be taken for a lone surrogate on the next
      // round.
      ++at;  // a pair
    } else if (value[at].isSurrogate()) {
      // The copy is made only at the first lone surrogate. Each replacement is one unit for one
      // unit, so positions in both strings stay equal.
      if (marked.isNull()) marked = value;
      marked[at] = QChar::ReplacementCharacter;
    }
  }
  return (marked.isNull() ? value : marked).toUtf8();
}

QString unescapeText(std::string_view characterData) {
  if (characterData.find('&') == std::string_view::npos) {
    return QString::fromUtf8(characterData.data(), static_cast<qsizetype>(characterData.size()));
  }
  std::string text(characterData);
  // "&amp;" has to go first, so that a doubly escaped "&amp;lt;" becomes "&lt;" here and "<"
  // below.
  replaceAll(text, "&amp;", '&');
  replaceAll(text, "&quot;", '"');
  replaceAll(text, "&apos;", '\'');
  replaceAll(text, "&lt;", '<');
  replaceAll(text, "&gt;", '>');
  return QString::fromStdString(text);
}

QByteArray numberText(double value) {
  if (std::isnan(value)) return QByteArrayLiteral("NaN");
  if (std::isinf(value)) return value < 0 ? QByteArrayLiteral("-INF") : QByteArrayLiteral("INF");
  // Ample for fixed notation: the largest double has 309 digits before the point, plus a sign.
  char buffer[400];
  std::to_chars_result result{};
  if (value == std::trunc(value)) {
    if (value == 0) return QByteArrayLiteral("0");  // also -0
    // Fixed notation keeps large integral values free of an exponent: 1e21 is written as a 1 and
    // 21 zeros.
    result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  } else {
    // The shortest text that reads back as the same double.
    result = std::to_chars(buffer, buffer + sizeof buffer, value);
  }
  return QByteArray(buffer, static_cast<qsizetype>(result.ptr - buffer));
}

double readNumber(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && isXmlSpace(text[at])) ++at;
  bool negative = false;
  // The sign is read by hand because from_chars does not accept a leading "+".
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  // A number starts with a digit, or with a point followed by one.
  const bool startsNumber =
      at < text.size() &&
      (isDigit(text[at]) || (text[at] == '.' && at + 1 < text.size() && isDigit(text[at + 1])));
  // Also keeps words such as "inf" and "nan", which from_chars would accept, from being read as
  // numbers.
  if (!startsNumber) return 0;
  double value = 0;
  // Stops at the first character that does not fit, so "12.5 kg" gives 12.5.
  const auto result = std::from_chars(text.data() + at, text.data() + text.size(), value,
                                      std::chars_format::general);
  // from_chars leaves the value untouched in this case, so the text is read a second time: 1e999
  // becomes infinity.
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond the range of a double: the nearest one, infinity or zero.
    value = std::strtod(std::string(text.substr(at)).c_str(), nullptr);
  } else if (result.ec != std::errc()) {
    return 0;
  }
  return negative ? -value : value;
}

std::optional<SoapBoolean> readBoolean(const QString& text) {
  // The match is exact: "1", "True" or a text with spaces around it gives nothing.
  if (text == QLatin1String("true")) return SoapBoolean(true);
  if (text == QLatin1String("false")) return SoapBoolean(false);
  return std::nullopt;
}

QByteArray dateTimeText(const QDateTime& value) {
  if (!value.isValid()) return {};
  // The "Z" is a quoted literal that Qt copies as it stands, so the conversion to UTC must come
  // first.
  return value.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")).toLatin1();
}

std::optional<QDateTime> readDateTime(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && isXmlSpace(text[at])) ++at;
  int year = 0;
  if (!readDigits(text, at, 4, year) || at >= text.size() || text[at] != '-') return std::nullopt;
  ++at;
  const std::optional<QDate> read = readDateAfterYear(text, at, year);
  if (!read || !read->isValid()) return std::nullopt;
  const QDate date = *read;

  int hour = 0, minute = 0, second = 0;
  // The separator counts only with a digit after it. Otherwise the time stays midnight and a zone
  // may follow at once, as in "2014-05-06Z".
  if (at + 1 < text.size() && (text[at] == 'T' || isXmlSpace(text[at])) && isDigit(text[at + 1])) {
    ++at;
    if (!readDigits(text, at, 2, hour)) return std::nullopt;
    if (at < text.size() && text[at] == ':') {
      ++at;
      if (!readDigits(text, at, 2, minute)) return std::nullopt;
      if (at < text.size() && text[at] == ':') {
        ++at;
        if (!readDigits(text, at, 2, second)) return std::nullopt;
        // A fraction of a second is read past and dropped.
        if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
          ++at;
          while (at < text.size() && isDigit(text[at])) ++at;
        }
      }
    }
  }
  const QTime time(hour, minute, second);
  // QTime turns down an hour of 24 or a second of 60, and the whole text is then refused.
  if (!time.isValid()) return std::nullopt;

  if (at < text.size() && text[at] == 'Z') return QDateTime(date, time, QTimeZone::utc());
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    const int sign = text[at] == '-' ? -1 : 1;
    ++at;
    int offsetHours = 0, offsetMinutes = 0;
    if (!readDigits(text, at, 2, offsetHours)) return std::nullopt;
    // The colon and the minutes are both optional: "+01:30", "+0130" and "+01" are all read.
    if (at < text.size() && text[at] == ':') ++at;
    if (at < text.size() && isDigit(text[at]) && !readDigits(text, at, 2, offsetMinutes)) {
      return std::nullopt;
    }
    if (offsetHours > 23 || offsetMinutes > 59) return std::nullopt;
    // The offset is in seconds, positive to the east: "+01:30" gives 5400, so 10:00 there is 08:30
    // UTC.
    return QDateTime(date, time, QTimeZone(sign * (offsetHours * 3600 + offsetMinutes * 60)));
  }
  return QDateTime(date, time, Qt::LocalTime);
}

QByteArray base64Text(const QByteArray& data) { return data.toBase64(); }

std::optional<QByteArray> readBase64(std::string_view text) {
  QByteArray bytes;
  // Three bytes for every four characters, with room for a partial last group.
  bytes.reserve(static_cast<qsizetype>(text.size() / 4 * 3 + 3));
  unsigned int group = 0;
  int count = 0;
  for (const char c : text) {
    if (isXmlSpace(c) || c == '=') continue;
    // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
    const int value = kBase64Values[static_cast<unsigned char>(c)];
    if (value < 0) return std::nullopt;
    // Each character adds six bits, so four fill the 24 bits of three bytes, highest first.
    group = (group << 6) | static_cast<unsigned int>(value);
    if (++count == 4) {
      bytes.append(static_cast<char>((group >> 16) & 0xFF));
      bytes.append(static_cast<char>((group >> 8) & 0xFF));
      bytes.append(static_cast<char>(group & 0xFF));
      group = 0;
      count = 0;
    }
  }
  switch (count) {
    case 1:
      return std::nullopt;  // six bits make no byte
    case 2:
      // Two characters hold 12 bits: the upper eight are the byte and the lower four are dropped.
      // "TQ" gives 1232, and 1232 >> 4 is 77, the letter "M".
      bytes.append(static_cast<char>((group >> 4) & 0xFF));
      break;
    case 3:
      // Three characters hold 18 bits: two bytes, with the last two bits dropped.
      bytes.append(static_cast<char>((group >> 10) & 0xFF));
      bytes.append(static_cast<char>((group >> 2) & 0xFF));
      break;
    default:
      break;
  }
  return bytes;
}

}  // namespace SoapCodecs

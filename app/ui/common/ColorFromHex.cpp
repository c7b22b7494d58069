/*
 * Turns hex text into an opaque colour by scanning digits by hand and splitting the resulting
 * number into bytes.
 */
#include "app/ui/common/ColorFromHex.h"

#include <cstdint>

#include "app/logging/ConsoleOutput.h"

namespace {
int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}
}  // namespace

QColor colorFromHexString(const QString& text) {
  int i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;  // the scanner skips leading blanks
  // The prefix is skipped only when a digit follows; "0x" alone reads as the digit 0 and gives
  // black.
  if (i + 2 < text.size() && text.mid(i, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0 &&
      hexDigit(text[i + 2]) >= 0) {
    i += 2;
  }
  std::uint32_t value = 0;
  bool any = false;
  bool overflow = false;
  for (; i < text.size() && hexDigit(text[i]) >= 0; ++i) {
    any = true;
    // Tested before the shift: above 0x0FFFFFFF the top four bits are in use and would be lost.
    // Leading zeros therefore never overflow.
    if (value > (UINT32_MAX >> 4)) overflow = true;
    value = (value << 4) | static_cast<std::uint32_t>(hexDigit(text[i]));
  }
  // The number is an unsigned 32-bit one; a longer text saturates.
  if (overflow) value = UINT32_MAX;
  if (!any) {
    QRNConsoleLine("colorFromHexString: parsing hex string \"" + text.toStdString() + "\" failed");
    return QColor::fromRgbF(1.0f, 1.0f, 1.0f, 1.0f);
  }
  // "55A195" gives 85, 161 and 149.
  const int red = static_cast<int>((value >> 16) & 0xff);
  const int green = static_cast<int>((value >> 8) & 0xff);
  const int blue = static_cast<int>(value & 0xff);
  return QColor::fromRgb(red, green, blue);
}

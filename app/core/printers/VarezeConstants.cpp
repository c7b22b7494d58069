/*
 * Translates between the numeric codes of printers and cartridges and what the user sees: colour
 * names, hex colours and state sentences. Two constant tables hold the colours, and each lookup is
 * a linear search that returns a fixed fallback when nothing matches. The functions keep no state,
 * so they can be called in any order.
 */
#include "app/core/printers/VarezeConstants.h"

#include <QCoreApplication>

#include <array>

namespace VarezeConstants {

namespace {

// One row is one colour in two materials, so either code finds it: 132 and 82 both give "Red" and
// "FF0000".
struct MaterialColour {
  std::int64_t absCode;
  std::int64_t plaCode;
  const char* name;
  const char* hex;
};

// The ABS codes run 132 to 141 and then 76 to 81; the PLA codes 82 to 97.
constexpr std::array<MaterialColour, 16> kColours{{
    {132, 82, "Red", "FF0000"},
    {133, 83, "Green", "44AE0A"},
    {134, 84, "Blue", "155DFF"},
    {135, 85, "Yellow", "FFFF00"},
    {136, 86, "White", "FFFFFF"},
    {137, 87, "Black", "000000"},
    {138, 88, "Tan", "CEA161"},
    {139, 89, "Magenta", "EC44B0"},
    {140, 90, "Neon Orange", "FF7900"},
    {141, 91, "Neon Green", "B1F104"},
    {76, 92, "Teal", "00bcb7"},
    {77, 93, "Purple", "A020F0"},
    {78, 94, "Brown", "5F3417"},
    {79, 95, "Silver", "A3A3A3"},
    {80, 96, "Glow in the dark neon green", "56ED81"},
    {81, 97, "Glow in the dark neon blue", "53B9FC"},
}};

struct VerdaloColour {
  std::int64_t code;
  const char* name;
  const char* hex;  // the colour is its last six digits
};

// The codes 300 to 303 do not occur in kColours, so the order in which a code lookup searches the
// tables does not matter. A new code must keep them apart.
constexpr std::array<VerdaloColour, 4> kVerdaloColours{{
    {300, "Red", "FFFF0000"},
    {301, "White", "FFFFFFFF"},
    {302, "Black", "FF000000"},
    {303, "Natural", "FFFFFBDE"},
}};

QString constantsText(const char* text) { return QCoreApplication::translate("VarezeConstants", text); }

}  // namespace

QString getColor(std::int64_t code) {
  for (const MaterialColour& colour : kColours) {
    if (colour.absCode == code || colour.plaCode == code) return QLatin1String(colour.hex);
  }
  for (const VerdaloColour& colour : kVerdaloColours) {
    // Drops the two leading digits: "FFFFFBDE" becomes "FFFBDE", the six-digit form of the other
    // table.
    if (colour.code == code) return QLatin1String(colour.hex).right(6);
  }
  // An unknown code gives an empty string here, but "Unknown" from getColorName().
  return {};
}

QString getColorName(std::int64_t code) {
  for (const MaterialColour& colour : kColours) {
    if (colour.absCode == code || colour.plaCode == code) return QLatin1String(colour.name);
  }
  for (const VerdaloColour& colour : kVerdaloColours) {
    if (colour.code == code) return QLatin1String(colour.name);
  }
  return QStringLiteral("Unknown");
}

QString getPrinterState(int state, const QString& fileName, const QString& printerName) {
  switch (state) {
    case 2:
      return constantsText("Go put glue on %1's print plate").arg(printerName);
    case 3:
    case 12:
      // Both names go into one arg() call, which fills the places in a single pass; a "%2" inside
      // the printer's name is therefore not replaced by the file name.
      if (!fileName.trimmed().isEmpty()) return constantsText("%1 is loading %2").arg(printerName, fileName);
      return constantsText("%1 is loading").arg(printerName);
    case 4:
    case 7:
    case 9:
      return constantsText("%1 is printing").arg(printerName);
    case 5:
      return constantsText("%1 is heating up print jets").arg(printerName);
    case 6:
      // State 6 has no sentence; a caller must be ready for an empty string.
      return QString();
    case 8:
      return constantsText("%1 is paused").arg(printerName);
    default:
      // Covers every other number, including the -1 a new record starts with.
      return constantsText("%1 is ready").arg(printerName);
  }
}

// Reads hex digits of either case up to the first other character. "FF7900" gives 255, 121 and 0,
// thus about 1.0, 0.47 and 0.0. Of a longer text the last six digits count; an empty text or a
// leading "#" gives black.
Rgb colorWithHexColorString(const QString& hex) {
  quint32 value = 0;
  for (const QChar c : hex) {
    const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
    if (digit < 0) break;
    value = value * 16 + static_cast<quint32>(digit);
  }
  Rgb rgb;
  rgb.red = ((value >> 16) & 0xFF) / 255.0;
  rgb.green = ((value >> 8) & 0xFF) / 255.0;
  rgb.blue = (value & 0xFF) / 255.0;
  return rgb;
}

// The Verdalo table is searched first and wins for shared names: "Red" gives 300, not 132, while
// "Teal" gives its ABS code 76. Names must match exactly, in their untranslated form; 0 means not
// found.
int getColorCode(const QString& colourName) {
  for (const VerdaloColour& colour : kVerdaloColours) {
    if (colourName == QLatin1String(colour.name)) return static_cast<int>(colour.code);
  }
  for (const MaterialColour& colour : kColours) {
    if (colourName == QLatin1String(colour.name)) return static_cast<int>(colour.absCode);
  }
  return 0;
}

// The material picks the table and column: "Red" gives 300 for type 3, 132 for 0 and 82 for 1. A
// colour the material lacks, such as "Natural" for type 0, gives 0, as does any other type.
int getCodeFromColourName(const QString& colourName, int materialType) {
  if (materialType == 3) {
    for (const VerdaloColour& colour : kVerdaloColours) {
      if (colourName == QLatin1String(colour.name)) return static_cast<int>(colour.code);
    }
    return 0;
  }
  if (materialType != 0 && materialType != 1) return 0;
  for (const MaterialColour& colour : kColours) {
    if (colourName == QLatin1String(colour.name))
      return static_cast<int>(materialType == 0 ? colour.absCode : colour.plaCode);
  }
  return 0;
}

}  // namespace VarezeConstants

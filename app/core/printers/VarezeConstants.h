// What the interface shows for the numbers printers report: the colour and
// colour name of a cartridge's material colour code, and the status
// sentence of a printer state.
#pragma once

#include <QString>

#include <cstdint>

namespace VarezeConstants {

// The six-digit hex colour of the code ("FF0000"); empty for a code not in
// the table (a printer without a code reports -1).
QString getColor(std::int64_t code);
// "Red", "Teal", ...; "Unknown" for a code not in the table.
QString getColorName(std::int64_t code);
// "Printer is ready", "Printer is printing", ...; the file name counts only
// for the loading states and only when it holds more than blanks.
QString getPrinterState(int state, const QString& fileName, const QString& printerName);

// A colour of a hex text: red, green and blue of its low 24 bits (the
// leading hex digits of the text, 0 without), each over 255; alpha 1.
struct Rgb {
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
  double alpha = 1.0;
};
Rgb colorWithHexColorString(const QString& hex);
// "Red", "White", "Black", "Natural": 300 to 303; any other listed name its
// ABS code; 0 otherwise.
int getColorCode(const QString& colourName);
// The code of a colour name in a material's column (0 ABS, 1 PLA, 3 the
// Verdalo material), compared exactly; 0 otherwise.
int getCodeFromColourName(const QString& colourName, int materialType);

}  // namespace VarezeConstants

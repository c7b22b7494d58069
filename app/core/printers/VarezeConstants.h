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

}  // namespace VarezeConstants

// The firmware check of the printer a page shows: whether the update
// manifest names newer firmware for the printer's kind than the printer
// runs. The answer is the shell's flag that the settings' firmware entry
// follows. The print tab and the print-status page both run it when they
// show a real printer. Main thread only.
#pragma once

#include "app/core/printers/PrinterListModel.h"

class LatestFirmware;
class PrinterModel;
struct ShellState;

namespace FirmwareCheck {

// Compares the printer's firmware with the latest of its kind (none: never
// newer), records the answer in the state (when given) and logs it.
bool checkPrinterFirmware(const PrinterModel& printer, CurrentPrinterKind kind, const LatestFirmware* latest,
                          ShellState* state);

}  // namespace FirmwareCheck

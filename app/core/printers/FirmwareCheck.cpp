/*
 * Compares a printer's firmware with the newest version known for its kind and gives the same
 * answer to the shell state, the log and the caller.
 */
#include "app/core/printers/FirmwareCheck.h"

#include "app/core/base/ShellState.h"
#include "app/core/printers/FirmwareVersion.h"
#include "app/core/printers/PrinterModel.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/LatestFirmware.h"

namespace FirmwareCheck {

bool checkPrinterFirmware(const PrinterModel& printer, CurrentPrinterKind kind, const LatestFirmware* latest,
                          ShellState* state) {
  // Without a source the text stays empty, which isUpdateAvailable takes as no update, so the flag
  // is reset to false rather than left at its old value.
  const QString newest = latest ? latest->latestFirmwareVersion(static_cast<int>(kind)) : QString();
  // Version texts compare component by component: "1.10" is newer than "1.9".
  const bool available = FirmwareVersion::isUpdateAvailable(newest, printer.firmwareVersion);
  if (state) state->firmwareAvailableForCurrentPrinter = available;
  QRNLogInfo(available ? "printtabviewcontroller: firmware update available"
                       : "printtabviewcontroller: firmware update not available");
  return available;
}

}  // namespace FirmwareCheck

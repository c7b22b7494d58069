// Keeping a new print file that is not sent: offered for saving when the
// printer cannot take it, or saved to a drive instead of sent. The print
// tab's save dialogs implement it. Main thread only.
#pragma once

#include <QString>

class PrintFileSaving {
 public:
  virtual ~PrintFileSaving() = default;
  // The printer cannot take the new print file: it is offered for saving
  // (printerBusy: with the printer-busy message).
  virtual void saveGeneratedFile(const QString& printFilePath, bool printerBusy) = 0;
  // The new print file is saved to a drive instead of sent.
  virtual void saveToDrive(const QString& printFilePath) = 0;
};

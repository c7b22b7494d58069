// The blocking popup that covers the main window while a print file is made
// or sent, and its Cancel: during generation it ends the slicing run;
// during a transfer it aborts the transfers of the printers whose print job
// shows one (never a default printer). Main thread only.
#pragma once

#include <QString>

class PrintJobTable;
class PrintTabViewController;
class PrinterListModel;
class Printers;
class ShellView;

class BlockingPopupFlow {
 public:
  BlockingPopupFlow(PrinterListModel& printers, PrintJobTable& jobs, Printers& commands)
      : printers_(printers), jobs_(jobs), commands_(commands) {}

  // The window's widgets, once it has loaded.
  void setView(ShellView* view) { view_ = view; }
  void setPrintTab(PrintTabViewController* printTab) { printTab_ = printTab; }

  void showKorvoFileGenerationPopup();
  void setPopupMessage(const QString& message);
  void showTransferringKorvoFilePopup();
  void updateTransferPercentage(int percent);
  void hideBlockingPopup();
  // The popup's Cancel.
  void cancelTransfer();

  bool korvoFileGenerationInProgress() const { return korvoFileGenerationInProgress_; }
  bool korvoFileTransferInProgress() const { return korvoFileTransferInProgress_; }
  bool transferInProgress() const { return transferInProgress_; }
  const QString& percentageString() const { return percentageString_; }

 private:
  PrinterListModel& printers_;
  PrintJobTable& jobs_;
  Printers& commands_;
  ShellView* view_ = nullptr;
  PrintTabViewController* printTab_ = nullptr;
  bool korvoFileGenerationInProgress_ = false;
  bool korvoFileTransferInProgress_ = false;
  bool transferInProgress_ = false;
  QString percentageString_;
};

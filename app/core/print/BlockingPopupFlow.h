// The blocking popup that covers the main window while a print file is made
// or sent, and its Cancel. It follows the print job machine: the generation
// popup while the file is made, the transfer popup with its percentage while
// it is sent, none otherwise; Cancel ends the print under way there (the
// machine stops korvoit or aborts the transfer of the print's own printer,
// never a default one). Main thread only.
#pragma once

#include <QObject>
#include <QString>

#include "app/core/print/PrintJobStateTable.h"

class PrintJobMachine;
class ShellView;

class BlockingPopupFlow : public QObject {
  Q_OBJECT
 public:
  explicit BlockingPopupFlow(PrintJobMachine& machine, QObject* parent = nullptr);

  // The window's widgets, once it has loaded.
  void setView(ShellView* view) { view_ = view; }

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
  void machineMoved(int deviceIndex, printjob::State from, printjob::State to);

  PrintJobMachine& machine_;
  ShellView* view_ = nullptr;
  bool korvoFileGenerationInProgress_ = false;
  bool korvoFileTransferInProgress_ = false;
  bool transferInProgress_ = false;
  QString percentageString_;
};

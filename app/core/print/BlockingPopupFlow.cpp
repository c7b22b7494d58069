/*
 * Turns the print job machine's state changes into the popup over the window. Exporting raises the
 * generation popup, Transferring replaces it with the percentage popup, and a later state takes it
 * down. The flags and the percentage text are updated even while no view is set, so the getters
 * answer without a window. Cancel goes to the machine, whose state change then closes the popup.
 */
#include "app/core/print/BlockingPopupFlow.h"

#include <QCoreApplication>

#include "app/core/base/ShellView.h"
#include "app/core/print/PrintJobMachine.h"

namespace {
QString popupText(const char* text) { return QCoreApplication::translate("AppWindowController", text); }

// The whole file is there, whatever the last progress report said.
constexpr int kTransferDone = 100;
}  // namespace

BlockingPopupFlow::BlockingPopupFlow(PrintJobMachine& machine, QObject* parent) : QObject(parent), machine_(machine) {
  connect(&machine_, &PrintJobMachine::stateChanged, this, &BlockingPopupFlow::machineMoved);
  connect(&machine_, &PrintJobMachine::transferProgress, this,
          [this](int, int percent) { updateTransferPercentage(percent); });
}

void BlockingPopupFlow::machineMoved(int, printjob::State from, printjob::State to) {
  using printjob::State;
  switch (to) {
    case State::Exporting:
      showKorvoFileGenerationPopup();
      return;
    // The generation popup raised at Exporting stays up through both steps.
    case State::Slicing:
    case State::Packing:
      return;
    case State::Transferring:
      showTransferringKorvoFilePopup();
      return;
    default:
      if (from == State::Transferring && to == State::GluePrompt) updateTransferPercentage(kTransferDone);
      // hideBlockingPopup clears both flags, so further moves of the same job do not hide the
      // view's popup again.
      if (printjob::isUnderWay(from) && (korvoFileGenerationInProgress_ || korvoFileTransferInProgress_))
        hideBlockingPopup();
      return;
  }
}

void BlockingPopupFlow::showKorvoFileGenerationPopup() {
  korvoFileGenerationInProgress_ = true;
  if (view_) view_->showGenerationPopup(popupText("Generating print file. Please wait."), popupText("Cancel"));
}

void BlockingPopupFlow::setPopupMessage(const QString& message) {
  if (view_) view_->setPopupMessage(message);
}

void BlockingPopupFlow::showTransferringKorvoFilePopup() {
  // The flags change before the view is called, so a view that reads them back sees the transfer
  // under way.
  korvoFileGenerationInProgress_ = false;
  korvoFileTransferInProgress_ = true;
  transferInProgress_ = true;
  // Only %1 is a place marker; the second percent sign is plain text, so untranslated the 0 gives
  // "0 % complete".
  percentageString_ = popupText("%1 % complete").arg(0);
  if (view_) {
    view_->showTransferPopup(popupText("Transferring print file to the printer."), popupText("Cancel Transfer"), 0,
                             percentageString_);
  }
}

void BlockingPopupFlow::updateTransferPercentage(int percent) {
  percentageString_ = popupText("%1 % complete").arg(percent);
  if (view_) view_->setTransferProgress(percent, percentageString_);
}

void BlockingPopupFlow::hideBlockingPopup() {
  korvoFileGenerationInProgress_ = false;
  korvoFileTransferInProgress_ = false;
  transferInProgress_ = false;
  if (view_) view_->hideBlockingPopup();
}

void BlockingPopupFlow::cancelTransfer() {
  if (machine_.printUnderWay()) {
    // The machine's move hides the popup.
    machine_.cancel();
    return;
  }
  // A popup without a print under way goes.
  hideBlockingPopup();
}

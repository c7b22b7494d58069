#include "app/core/print/BlockingPopupFlow.h"

#include <QCoreApplication>

#include "app/Source/Common/Logging/QRNLogging.h"
#include "app/core/print/FileTransferAbort.h"
#include "app/core/print/PrintJobTable.h"
#include "app/core/print/PrintTabViewController.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/shell/ShellView.h"

namespace {
QString popupText(const char* text) { return QCoreApplication::translate("AppWindowController", text); }
}  // namespace

void BlockingPopupFlow::showKorvoFileGenerationPopup() {
  korvoFileGenerationInProgress_ = true;
  if (view_) view_->showGenerationPopup(popupText("Generating print file. Please wait."), popupText("Cancel"));
  if (printTab_) printTab_->setControlsHidden(true);
}

void BlockingPopupFlow::setPopupMessage(const QString& message) {
  if (view_) view_->setPopupMessage(message);
}

void BlockingPopupFlow::showTransferringKorvoFilePopup() {
  korvoFileGenerationInProgress_ = false;
  korvoFileTransferInProgress_ = true;
  transferInProgress_ = true;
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
  if (printTab_) {
    printTab_->setControlsHidden(false);
    QRNLogInfo(printTab_->isKorvoFileDisplayed() ? "appwindowcontroller: korvo file displayed"
                                                 : "appwindowcontroller: korvo file not Displayed");
  }
  korvoFileGenerationInProgress_ = false;
  korvoFileTransferInProgress_ = false;
  transferInProgress_ = false;
  if (view_) view_->hideBlockingPopup();
}

void BlockingPopupFlow::cancelTransfer() {
  // The abort goes to the printers whose job shows a transfer, read before
  // the current printer's job is removed.
  if (korvoFileTransferInProgress_ && !korvoFileGenerationInProgress_) {
    abortRunningTransfers(printers_, jobs_, commands_);
  }
  if (const auto printer = printers_.currentPrinterModel()) jobs_.remove(printer->deviceIndex);
  if (korvoFileGenerationInProgress_) {
    if (printTab_) {
      printTab_->cancelKorvoitOperation();
      printTab_->setIsFileTransferComplete(true);
    }
    korvoFileGenerationInProgress_ = false;
    hideBlockingPopup();
    if (printTab_) printTab_->fileGenerationCancelHandle();
    return;
  }
  if (korvoFileTransferInProgress_) {
    if (printTab_) {
      printTab_->clearFrontViewImagePath();
      printTab_->setIsFileTransferComplete(true);
    }
    korvoFileTransferInProgress_ = false;
    transferInProgress_ = false;
    hideBlockingPopup();
  }
}

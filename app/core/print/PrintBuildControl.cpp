/*
 * Shows the progress of the current printer's build and passes the pause, resume and cancel
 * commands to the print job machine. A build-status event for that printer leads to
 * updateBuildStatus, which copies the values from the printer's model and emits
 * buildStatusChanged. The model must therefore be up to date before the event arrives here.
 */
#include "app/core/print/PrintBuildControl.h"

#include <QCoreApplication>

#include "app/core/print/PrintJobMachine.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Alerts.h"

namespace {

QString buildText(const char* text) { return QCoreApplication::translate("PrintTabViewController", text); }

constexpr int kBuildStatusCode = 2504;
constexpr int kPausedState = 8;

}  // namespace

PrintBuildControl::PrintBuildControl(Context context, QObject* parent) : QObject(parent), context_(context) {
  context_.printers->attachStatusObserver(this);
}

PrintBuildControl::~PrintBuildControl() { context_.printers->detachStatusObserver(this); }

void PrintBuildControl::updateBuildStatus() {
  const std::shared_ptr<PrinterModel> printer = context_.printerList->currentPrinterModel();
  // Without a printer that is printing, the last values stay as they are and no signal goes out.
  if (!printer || !printer->isCurrentlyPrinting) return;
  QRNLogInfo(QStringLiteral("printtabviewcontroller: build status of %1: %2 %")
                 .arg(printer->printerName, QString::number(printer->completePercentage)));
  completePercentage_ = printer->completePercentage;
  timeRemainingText_ = buildText("Time Remaining:") + QLatin1Char(' ') + printer->timeRemaining;
  emit buildStatusChanged();
}

void PrintBuildControl::pauseResumeClicked() {
  const std::shared_ptr<PrinterModel> printer = context_.printerList->currentPrinterModel();
  if (!printer) return;
  // The state in the printer's model picks the command: 8 asks to resume, any other value to
  // pause.
  context_.machine->pauseOrResume(printer->deviceIndex, printer->printerState == kPausedState);
}

void PrintBuildControl::cancelClicked() {
  AlertRequest question;
  question.icon = QStringLiteral("Actions-messagebox-warning-icon");
  question.message = buildText("Are you sure you want to cancel the print?");
  question.buttons = {buildText("YES"), buildText("NO")};
  // Any answer but YES sends no command. The current printer is looked up after the modal
  // question, since the list may have changed while it was open.
  if (context_.alerts->runModal(question).button != IAlerts::kFirstButton) return;
  const std::shared_ptr<PrinterModel> printer = context_.printerList->currentPrinterModel();
  if (!printer) return;
  QRNLogDebug(QStringLiteral("Removing device handle cancel clicked  =%1").arg(printer->deviceIndex));
  context_.machine->cancelBuild(printer->deviceIndex);
}

void PrintBuildControl::printerStatusChanged(const PrinterEvent& event) {
  if (event.code != kBuildStatusCode) return;
  const std::shared_ptr<PrinterModel> current = context_.printerList->currentPrinterModel();
  if (current && current->deviceIndex == event.deviceIndex) updateBuildStatus();
}

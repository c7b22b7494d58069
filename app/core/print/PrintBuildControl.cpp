#include "app/core/print/PrintBuildControl.h"

#include <QCoreApplication>
#include <QPointer>

#include "app/Source/Common/Logging/QRNLogging.h"
#include "app/core/print/PrintJobTable.h"
#include "app/core/print/PrintTabViewController.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/ports/Alerts.h"
#include "app/ports/Scheduler.h"

namespace {

QString buildText(const char* text) { return QCoreApplication::translate("PrintTabViewController", text); }

constexpr int kBuildStartedCode = 2500;
constexpr int kStateAnswerCode = 2000;
constexpr int kBuildStatusCode = 2504;
constexpr int kPausedState = 8;

}  // namespace

PrintBuildControl::PrintBuildControl(Context context, QObject* parent) : QObject(parent), context_(context) {
  context_.printers->attachStatusObserver(this);
  connect(context_.printTab, &PrintTabViewController::transferSucceeded, this,
          &PrintBuildControl::transferSucceeded);
}

PrintBuildControl::~PrintBuildControl() { context_.printers->detachStatusObserver(this); }

void PrintBuildControl::transferSucceeded(int deviceIndex) {
  // The modal prompt runs after the transfer's event was handled.
  QMetaObject::invokeMethod(
      this, [this, deviceIndex] { showGluePrompt(deviceIndex); }, Qt::QueuedConnection);
}

void PrintBuildControl::showGluePrompt(int deviceIndex) {
  // The printer of the transfer; a device index no printer of the list
  // holds any more prompts nothing.
  const std::shared_ptr<PrinterModel> printer =
      context_.printerList->at(context_.printerList->rowOfDevice(deviceIndex));
  const std::shared_ptr<CurrentlyPrintingInfo> job = context_.jobs->value(deviceIndex);
  if (!printer || !job || !job->transferComplete) return;
  AlertRequest glue;
  glue.icon = QStringLiteral("Actions-color-fill-icon");
  // The name is joined as it is: never read as a format or as markup.
  glue.message = buildText("Go put glue on ") + printer->printerName + buildText("'s print plate");
  glue.buttons = {buildText("OK")};
  if (context_.alerts->runModal(glue).button != IAlerts::kFirstButton) return;
  glueAppliedBeginPrint(deviceIndex);
}

void PrintBuildControl::glueAppliedBeginPrint(int deviceIndex) {
  const std::shared_ptr<CurrentlyPrintingInfo> job = context_.jobs->value(deviceIndex);
  if (!job || context_.printerList->rowOfDevice(deviceIndex) < 0) return;
  context_.printTab->setPreviewMode(false);
  context_.printers->startBuild(deviceIndex, job->fileName);
  job->printStarted = true;
  context_.jobs->jobChanged(deviceIndex);
  // Status mode.
  context_.printTab->setPrintMode(0);
  context_.printTab->highlightViewDirection(5);
  emit buildStarted(deviceIndex);
}

void PrintBuildControl::pollPrintStatus() {
  if (polling_) return;
  polling_ = true;
  pollStep(++pollGeneration_);
}

void PrintBuildControl::pollStep(quint64 generation) {
  if (!polling_ || generation != pollGeneration_) return;
  const std::shared_ptr<PrinterModel> printer = context_.printerList->currentPrinterModel();
  if (!printer || !printer->isCurrentlyPrinting) {
    polling_ = false;
    return;
  }
  context_.printers->getBuildStatus(printer->deviceIndex);
  context_.scheduler->schedule(kPollInterval, this, [this, generation] { pollStep(generation); });
}

void PrintBuildControl::updateBuildStatus() {
  const std::shared_ptr<PrinterModel> printer = context_.printerList->currentPrinterModel();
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
  if (printer->printerState == kPausedState)
    context_.printers->resumeBuild(printer->deviceIndex);
  else
    context_.printers->pauseBuild(printer->deviceIndex);
}

void PrintBuildControl::cancelClicked() {
  AlertRequest question;
  question.icon = QStringLiteral("Actions-messagebox-warning-icon");
  question.message = buildText("Are you sure you want to cancel the print?");
  question.buttons = {buildText("YES"), buildText("NO")};
  if (context_.alerts->runModal(question).button != IAlerts::kFirstButton) return;
  const std::shared_ptr<PrinterModel> printer = context_.printerList->currentPrinterModel();
  if (!printer) return;
  QRNLogDebug(QStringLiteral("Removing device handle cancel clicked  =%1").arg(printer->deviceIndex));
  context_.jobs->remove(printer->deviceIndex);
  QRNLogDebug("Build abort print tab");
  context_.printers->abortBuild(printer->deviceIndex);
}

void PrintBuildControl::printerStatusChanged(const PrinterEvent& event) {
  const std::shared_ptr<PrinterModel> current = context_.printerList->currentPrinterModel();
  if (!current || current->deviceIndex != event.deviceIndex) return;
  switch (event.code) {
    case kBuildStartedCode:
    case kStateAnswerCode:
      // The current printer prints: its status is polled.
      if (current->isCurrentlyPrinting) pollPrintStatus();
      return;
    case kBuildStatusCode:
      updateBuildStatus();
      return;
    default:
      return;
  }
}

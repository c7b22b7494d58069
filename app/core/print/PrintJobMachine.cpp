/*
 * Drives the print job of each printer through the states of the printjob transition table. Button
 * presses, preparation steps and printer events become table events; handle looks up the move,
 * stores the new state and lets run carry out its actions. Those actions send printer commands
 * whose answers come back through printerStatusChanged as further events. A record per printer
 * holds its state, file, polling and open questions, and underWay_ names the printer whose print
 * is being prepared or sent. The file must be in the record before the event that sends it.
 */
#include "app/core/print/PrintJobMachine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>

#include "app/core/printers/PrintJobTable.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Alerts.h"
#include "app/ports/PrinterStatusCodes.h"
#include "app/ports/Scheduler.h"
#include "app/ports/StoreEntities.h"

namespace {

using printjob::Event;
using printjob::State;

QString machineText(const char* text) { return QCoreApplication::translate("PrintTabViewController", text); }

using namespace printer_status;

}  // namespace

bool PrintJobMachine::printerTakesFile(int printerState) {
  return printerState == 0 || printerState == 1 || printerState == 10 || printerState == 11;
}

PrintJobMachine::PrintJobMachine(Context context, QObject* parent) : QObject(parent), context_(context) {}

PrintJobMachine::~PrintJobMachine() = default;

// Asks about the one printer in underWay_, the last whose move led to a state that counts as under
// way.
bool PrintJobMachine::printUnderWay() const { return printjob::isUnderWay(state(underWay_)); }

bool PrintJobMachine::transferUnderWay() const {
  for (const Record& record : records_) {
    if (record.state == State::Transferring) return true;
  }
  return false;
}

// A negative index, a missing printer list, an absent printer and an offline one all count as not
// known, which keeps askState and pollStep from sending it a question.
bool PrintJobMachine::printerKnown(int deviceIndex) const {
  if (deviceIndex < 0 || !context_.printerList) return false;
  const std::shared_ptr<PrinterModel> printer =
      context_.printerList->at(context_.printerList->rowOfDevice(deviceIndex));
  return printer && !printer->isOffline;
}

// Answers false and does nothing more when the table has no move for the event in the current
// state, so late or repeated events are harmless to call with. The new state is stored before the
// signal and the actions, because both can lead back into the machine and must find it there. A
// move to the same state emits no signal but still runs its actions.
bool PrintJobMachine::handle(int deviceIndex, Event event) {
  Record& record = records_[deviceIndex];
  const std::optional<printjob::Transition> move = printjob::transition(record.state, event);
  if (!move) return false;
  const State from = record.state;
  record.state = move->to;
  if (printjob::isUnderWay(move->to)) underWay_ = deviceIndex;
  if (from != move->to) {
    QRNLogInfo(QStringLiteral("printjobmachine: printer %1: %2 -> %3 (%4)")
                   .arg(deviceIndex)
                   .arg(QLatin1String(printjob::stateName(from)), QLatin1String(printjob::stateName(move->to)),
                        QLatin1String(printjob::eventName(event))));
    emit stateChanged(deviceIndex, from, move->to);
  }
  run(deviceIndex, move->to, move->actions);
  return true;
}

// The actions are bit flags, so one move can ask for several; they run in the order written here,
// not in an order the table gives. For example, a move with both the abort and the drop flag
// aborts the build first and then removes the job record.
void PrintJobMachine::run(int deviceIndex, State to, printjob::Actions actions) {
  Printers& printers = *context_.printers;
  // Copied: an action may reach an observer that moves the machine again.
  const Record record = records_.value(deviceIndex);
  if (actions & printjob::kAbortTransfer) printers.abortFileTransfer(deviceIndex);
  if (actions & printjob::kPauseBuild) printers.pauseBuild(deviceIndex);
  if (actions & printjob::kResumeBuild) printers.resumeBuild(deviceIndex);
  if (actions & printjob::kAbortBuild) {
    QRNLogDebug("Build abort print tab");
    printers.abortBuild(deviceIndex);
  }
  if (actions & printjob::kDropJobRecord) {
    QRNLogDebug(QString::fromLatin1(to == State::Finished ? "Removing device handle finish =%1"
                                                          : "Removing device handle print end =%1")
                    .arg(deviceIndex));
    context_.jobs->remove(deviceIndex);
  }
  if (actions & printjob::kSendFile) printers.putFile(deviceIndex, record.filePath, record.fileName);
  if (actions & printjob::kMarkFileArrived) {
    // The job record may already be gone, so its flags are changed only if it is found. The
    // arrival is announced in either case.
    if (const std::shared_ptr<CurrentlyPrintingInfo> job = context_.jobs->value(deviceIndex)) {
      job->printStarted = false;
      job->isTransferring = false;
      job->transferComplete = true;
      context_.jobs->jobChanged(deviceIndex);
    }
    const int row = context_.printerList->rowOfDevice(deviceIndex);
    // Back to 0, so the percentage of an earlier build is not shown for the new one.
    if (const std::shared_ptr<PrinterModel> printer = context_.printerList->at(row)) printer->completePercentage = 0;
    emit fileArrived(deviceIndex, record.fileName);
  }
  if (actions & printjob::kStartBuild) {
    // The build is started by the file name alone; the local path served only for sending.
    printers.startBuild(deviceIndex, record.fileName);
    if (const std::shared_ptr<CurrentlyPrintingInfo> job = context_.jobs->value(deviceIndex)) {
      job->printStarted = true;
      context_.jobs->jobChanged(deviceIndex);
    }
    emit buildStarted(deviceIndex);
  }
  // An end state makes askState discard the answers to questions that are still open.
  if (actions & printjob::kAskPrinterState) askState(deviceIndex, printjob::isEnd(to));
  if (actions & printjob::kStartPolling) startPolling(deviceIndex);
  if (actions & printjob::kAskForGlue) {
    // The modal prompt runs after this event's handling, once no other
    // question is open.
    inTurn([this, deviceIndex] { askForGlue(deviceIndex); });
  }
  if (actions & printjob::kTellTransferAborted) {
    inTurn([this] { tell("Actions-color-fill-icon", "File Transfer Aborted!", "OK"); });
  }
  if (actions & printjob::kTellGenerationCancelled) tell("Actions-failed", "Print generation Cancelled", "Ok");
}

// Queued on the event loop, so the call returns at once and the question opens after the current
// event's handling; askInTurn then holds it until its turn.
void PrintJobMachine::inTurn(std::function<void()> question) {
  QMetaObject::invokeMethod(
      this, [this, question = std::move(question)] { context_.alerts->askInTurn(this, question); },
      Qt::QueuedConnection);
}

void PrintJobMachine::askState(int deviceIndex, bool forEnd) {
  if (!printerKnown(deviceIndex)) return;
  Record& asking = records_[deviceIndex];
  // An end follows the answer to its own question, not a build reported in
  // answer to one asked before it (a pause's question answered after the
  // cancel).
  if (forEnd) asking.staleAnswers = asking.questionsOpen;
  ++asking.questionsOpen;
  context_.printers->getDeviceState(deviceIndex);
}

bool PrintJobMachine::printPressed(int deviceIndex) {
  if (printUnderWay()) return false;
  return handle(deviceIndex, Event::PrintPressed);
}

// This step and the ones below name no printer: they apply to the one in underWay_, which works
// because printPressed refuses a second print while one is under way.
void PrintJobMachine::exported() { handle(underWay_, Event::Exported); }

void PrintJobMachine::sliced() { handle(underWay_, Event::Sliced); }

void PrintJobMachine::preparationFailed() { handle(underWay_, Event::PreparationFailed); }

void PrintJobMachine::refused() { handle(underWay_, Event::PrinterRefused); }

void PrintJobMachine::kept() { handle(underWay_, Event::FileKept); }

// Replaces the printer's job record and puts the file's name and path into the machine's own
// record, from which run later sends the file and starts the build.
void PrintJobMachine::makeJobRecord(int deviceIndex, const QRNModel& file) {
  context_.jobs->remove(deviceIndex);
  QRNLogDebug(QStringLiteral("Removing device handle before adding =%1").arg(deviceIndex));
  QRNLogDebug(QStringLiteral("Populating printing info for device handle =%1 and model name=%2")
                  .arg(deviceIndex)
                  .arg(file.modelFileName.value_or(QString())));
  auto job = std::make_shared<CurrentlyPrintingInfo>();
  job->deviceIndex = deviceIndex;
  job->fileName = file.modelFileName.value_or(QString());
  job->frontviewImagePath = file.frontViewThumbnailPath.value_or(QString());
  job->modelHeight = file.fillPercentage.value_or(0.0);
  job->isTransferring = true;
  context_.jobs->insert(std::move(job));
  Record& record = records_[deviceIndex];
  record.fileName = file.modelFileName.value_or(QString());
  record.filePath = file.modelPath.value_or(QString());
}

void PrintJobMachine::sendMadeFile(const std::shared_ptr<QRNModel>& file) {
  // A file that is ready after the print was cancelled or failed finds another state than Packing
  // and is not sent.
  if (!file || state(underWay_) != State::Packing) return;
  makeJobRecord(underWay_, *file);
  handle(underWay_, Event::FileReady);
}

// Sends an existing print file, without the preparation steps. True means that the send event was
// accepted, not that the transfer succeeded.
bool PrintJobMachine::sendShelfFile(int deviceIndex, const std::shared_ptr<QRNModel>& file) {
  if (!file || printUnderWay()) return false;
  const std::shared_ptr<PrinterModel> printer =
      context_.printerList->at(context_.printerList->rowOfDevice(deviceIndex));
  if (!printer || printer->isOffline || !printerTakesFile(printer->printerState)) {
    AlertRequest busy;
    busy.icon = QStringLiteral("Status-bussy");
    busy.message = machineText("Current printer is busy. Please try again later.");
    busy.buttons = {machineText("OK")};
    context_.alerts->runModal(busy);
    handle(deviceIndex, Event::PrinterRefused);
    return false;
  }
  if (!QFileInfo::exists(file->modelPath.value_or(QString()))) {
    QRNLogError(
        QStringLiteral("printtabviewcontroller: missing zpb file \"%1\"").arg(file->modelPath.value_or(QString())));
    handle(deviceIndex, Event::PrinterRefused);
    return false;
  }
  // The move is tried out before makeJobRecord, which would otherwise replace the job record of a
  // printer that cannot accept the press.
  if (!printjob::transition(state(deviceIndex), Event::SendPressed)) return false;
  makeJobRecord(deviceIndex, *file);
  return handle(deviceIndex, Event::SendPressed);
}

// Cancels the print under way, whichever printer it belongs to; cancelBuild takes the printer from
// its caller instead.
void PrintJobMachine::cancel() {
  if (printUnderWay()) handle(underWay_, Event::CancelPressed);
}

void PrintJobMachine::pauseOrResume(int deviceIndex, bool printerPaused) {
  handle(deviceIndex, printerPaused ? Event::ResumePressed : Event::PausePressed);
}

void PrintJobMachine::cancelBuild(int deviceIndex) { handle(deviceIndex, Event::CancelPressed); }

// Aborts the running transfers and returns the printers for which the abort was accepted. The
// indexes are collected first, since handle changes the records while it works, and sorted so the
// aborts go in ascending order.
QList<int> PrintJobMachine::quit() {
  QList<int> transferring;
  for (auto it = records_.cbegin(); it != records_.cend(); ++it) {
    if (it.value().state == State::Transferring) transferring.append(it.key());
  }
  std::sort(transferring.begin(), transferring.end());
  QList<int> aborted;
  for (const int deviceIndex : transferring) {
    if (deviceIndex < 0 || context_.printerList->rowOfDevice(deviceIndex) < 0) continue;
    const std::shared_ptr<CurrentlyPrintingInfo> job = context_.jobs->value(deviceIndex);
    // Passes over a printer whose job record is gone or no longer marked as transferring.
    if (!job || !job->isTransferring) continue;
    if (handle(deviceIndex, Event::AppQuit)) aborted.append(deviceIndex);
  }
  return aborted;
}

void PrintJobMachine::glueAnswered(int deviceIndex, bool confirmed) {
  handle(deviceIndex, confirmed ? Event::GlueConfirmed : Event::GlueDismissed);
}

void PrintJobMachine::askForGlue(int deviceIndex) {
  // The prompt was queued, so the printer may have left this state before its turn came.
  if (state(deviceIndex) != State::GluePrompt) return;
  const std::shared_ptr<PrinterModel> printer =
      context_.printerList->at(context_.printerList->rowOfDevice(deviceIndex));
  // With no printer to name, the prompt counts as dismissed, so the job does not stay waiting for
  // an answer.
  if (!printer) {
    glueAnswered(deviceIndex, false);
    return;
  }
  AlertRequest glue;
  glue.icon = QStringLiteral("Actions-color-fill-icon");
  // The name is joined as it is: never read as a format or as markup.
  glue.message = machineText("Go put glue on ") + printer->printerName + machineText("'s print plate");
  glue.buttons = {machineText("OK")};
  const bool confirmed = context_.alerts->runModal(glue).button == IAlerts::kFirstButton;
  // The printer may have gone while the prompt was up.
  if (state(deviceIndex) == State::GluePrompt) glueAnswered(deviceIndex, confirmed);
}

void PrintJobMachine::startPolling(int deviceIndex) {
  Record& record = records_[deviceIndex];
  // One polling loop per printer: a second start while it runs changes nothing.
  if (record.polling) return;
  record.polling = true;
  pollStep(deviceIndex, ++record.pollGeneration);
}

// Asks for the build status once and schedules the next step itself, so the loop ends as soon as a
// step finds the printer not printing or not known. A step whose generation differs from the
// record's belongs to an older loop and stops.
void PrintJobMachine::pollStep(int deviceIndex, quint64 generation) {
  Record& record = records_[deviceIndex];
  if (!record.polling || generation != record.pollGeneration) return;
  if (record.state != State::Printing || !printerKnown(deviceIndex)) {
    record.polling = false;
    return;
  }
  context_.printers->getBuildStatus(deviceIndex);
  QPointer<PrintJobMachine> self(this);
  context_.scheduler->schedule(kPollInterval, this, [self, deviceIndex, generation] {
    if (self) self->pollStep(deviceIndex, generation);
  });
}

void PrintJobMachine::tell(const char* icon, const char* message, const char* button) {
  AlertRequest told;
  told.icon = QLatin1String(icon);
  told.message = machineText(message);
  told.buttons = {machineText(button)};
  context_.alerts->runModal(told);
}

void PrintJobMachine::printerStatusChanged(const PrinterEvent& event) {
  const int device = event.deviceIndex;
  switch (event.code) {
    case kDisconnected:
      // Answers to questions from before the disconnect are no longer awaited; a leftover
      // staleAnswers would swallow the first answer after the printer is back.
      records_[device].questionsOpen = 0;
      records_[device].staleAnswers = 0;
      handle(device, Event::PrinterDisconnected);
      return;
    case kStateAnswer: {
      Record& record = records_[device];
      // The check keeps an answer nobody asked for from taking the count below 0.
      if (record.questionsOpen > 0) --record.questionsOpen;
      if (record.staleAnswers > 0) {
        --record.staleAnswers;
        return;
      }
      if (event.printer) handle(device, printjob::eventForPrinterState(event.printer->state));
      return;
    }
    case kPropertiesAnswer:
      // Handled without touching the question counts, since this is no answer to askState.
      if (event.printer) handle(device, printjob::eventForPrinterState(event.printer->state));
      return;
    case kBuildStarted:
      handle(device, Event::PrinterPrinting);
      return;
    case kBuildAborted:
      handle(device, Event::PrinterIdle);
      return;
    case kBuildStatus:
      // A build at its end, or one the printer no longer runs: its state is
      // asked, and the answer ends the print (the build-status poll asks for
      // nothing else).
      if (event.printer && state(device) == State::Printing) {
        const BuildStatusSnapshot& build = event.printer->buildStatus;
        // At 100 percent the state is asked even if the build still reports printing; at 60
        // percent it is asked only if the reported state is no longer printing.
        if (build.percentComplete >= 100 || printjob::eventForPrinterState(build.deviceState) != Event::PrinterPrinting)
          askState(device, false);
      }
      return;
    case kTransferProgress: {
      if (state(device) != State::Transferring) return;
      // Taken out of the event now, because the scheduled call runs after the event reference has
      // ended; without a printer snapshot the progress is 0.
      const int percent = event.printer ? event.transferPercent : 0;
      QPointer<PrintJobMachine> self(this);
      context_.scheduler->schedule(kProgressDelay, this, [self, device, percent] {
        // Progress told after the transfer's end is stale.
        if (self && self->state(device) == State::Transferring) emit self->transferProgress(device, percent);
      });
      return;
    }
    case kTransferSucceeded:
      handle(device, Event::TransferSucceeded);
      return;
    case kTransferFailed:
    case kTransferAborted:
      handle(device, Event::TransferFailed);
      return;
    default:
      return;
  }
}

/*
 * Keeps face_, the display data of the print-status page, in step with the current printer and its
 * job, and passes the page's presses on to the job machine. Page loads and printer events share
 * one path: loadPrinters copies the list into printers_, then setCurrentPrinter runs
 * changePrinterTo, which fills the cartridge faces and lets initializeStatusView pick the controls
 * from the printer's state. Progress takes a second path: a timed poll asks for the build status,
 * and the router's signal leads to updateBuildStatus, which redraws the fill. Positions are
 * resolved against the printers_ snapshot, so it must be loaded first.
 */
#include "app/core/print/PrintStatusViewController.h"

#include <QCoreApplication>
#include <QPointer>

#include "app/core/base/ShellState.h"
#include "app/core/print/PrintJobMachine.h"
#include "app/core/print/PrintSettingsPanel.h"
#include "app/core/printers/FirmwareCheck.h"
#include "app/core/printers/PrintJobTable.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/QRNVitalParametersCallBack.h"
#include "app/core/printers/VarezeConstants.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Alerts.h"
#include "app/ports/Scheduler.h"

namespace {

QString statusPageText(const char* text) { return QCoreApplication::translate("PrintStatusViewController", text); }

// The events after which the router has changed the printer list or a
// printer's state: disconnected, state, properties, info and rename answers.
bool statusPageRefreshCode(int code) {
  return code == 12 || code == 2000 || code == 2002 || code == 2003 || code == 2005;
}

// States that initializeStatusView tells apart, beside kStatePrinting and kStatePaused; a value it
// has no case for resets the progress and hides the job controls.
enum StatusPageState : int {
  kStateLoading = 3,
  kStateReceiving = 5,
  kStateResumed = 9,
  kStateAborted = 10,
  kStateFinished = 11,
  kStateError = 12,
};

}  // namespace

PrintStatusViewController::PrintStatusViewController(Context context, QObject* parent)
    : QObject(parent), context_(std::move(context)) {
  // Attached by raw pointer, so the destructor has to detach it again; the router connection below
  // ends by itself with this object.
  if (context_.printers) context_.printers->attachStatusObserver(this);
  if (context_.router) {
    connect(context_.router, &QRNVitalParametersCallBack::buildStatusUpdated, this,
            &PrintStatusViewController::updateBuildStatus);
  }
}

PrintStatusViewController::~PrintStatusViewController() {
  if (context_.printers) context_.printers->detachStatusObserver(this);
}

// Null for a position outside the snapshot, which callers must check: with two printers, 0 and 1
// give a printer, -1 and 2 give null. A position is a place in the list, not the deviceIndex that
// the job table and printer calls take.
std::shared_ptr<PrinterModel> PrintStatusViewController::pagePrinter(int position) const {
  return position >= 0 && position < printers_.size() ? printers_[position] : nullptr;
}

void PrintStatusViewController::awakeFromNib() {
  loadPrinters();
  setCurrentPrinter();
}

// The first call hides the progress picture, and setCurrentPrinter brings it back if the current
// printer has a started, fully transferred job. The printer is woken last, once the current index
// has been made valid.
void PrintStatusViewController::loadPrinterView() {
  loadViewsBasedOnWhetherPrintersAreAvailableOrNot();
  loadPrinters();
  setCurrentPrinter();
  const std::shared_ptr<PrinterModel> printer = pagePrinter(context_.printerList->currentPrinterIndex());
  if (printer && context_.printers) PrinterPageFaces::wakePrinter(*context_.printers, *printer);
}

void PrintStatusViewController::loadViewsBasedOnWhetherPrintersAreAvailableOrNot() {
  printers_ = context_.printerList->printers();
  face_.percentageShown = false;
  face_.backgroundShown = false;
  face_.fillUpShown = false;
  face_.hasPrinters = !printers_.isEmpty();
  if (!face_.hasPrinters) {
    hideJobControls();
    for (CartridgeFace& cartridge : face_.cartridges) cartridge.warningShown = false;
    QRNLogInfo("printstatusviewcontroller: no printers found");
  }
  emit changed();
}

// Takes a new snapshot and rebuilds the names from it, without choosing a printer;
// setCurrentPrinter has to follow so that the rest of the face matches the new list.
void PrintStatusViewController::loadPrinters() {
  printers_ = context_.printerList->printers();
  printerNames_.clear();
  // The open page follows the list both ways: the printer view comes back
  // by itself when the first printer arrives.
  face_.hasPrinters = !printers_.isEmpty();
  if (!face_.hasPrinters) {
    hideJobControls();
    face_.percentageShown = false;
    face_.backgroundShown = false;
    face_.fillUpShown = false;
    for (CartridgeFace& cartridge : face_.cartridges) cartridge.warningShown = false;
    carouselIndex_ = -1;
    QRNLogInfo("printstatusviewcontroller: no printers found");
  } else {
    for (const auto& printer : printers_) {
      // An offline printer shows its bare name; for a connected one the label is composed from its
      // state and name.
      printerNames_.append(printer->isOffline ? printer->printerName
                                              : VarezeConstants::getPrinterState(printer->printerState, QString(),
                                                                                 printer->printerName));
    }
  }
  emit changed();
}

void PrintStatusViewController::setCurrentPrinter() {
  // The index is checked against the list before use, as the list may have changed since it was
  // stored. If the result still has no printer in the snapshot, changePrinterTo returns without
  // touching the face.
  const int index = PrinterPageFaces::keepCurrentPrinterIndexValid(*context_.printerList);
  carouselIndex_ = index;
  changePrinterTo(index);
}

// An offline printer shows the material chosen for the slot, or the offline image if none is set.
// A connected one shows its percentage only with a cartridge present, and a Verdalo cartridge gets
// the emblem in place of the material title. An empty slot may come as a null cartridge, hence the
// checks.
CartridgeFace PrintStatusViewController::cartridgeFace(const PrinterModel& printer, int slot) const {
  const std::shared_ptr<CartridgeModel> cartridge = printer.cartridge(slot);
  CartridgeFace face = PrinterPageFaces::basicFace(cartridge.get());
  if (printer.isOffline) {
    if (cartridge && cartridge->isSet) {
      face.overlayTitle = PrinterPageFaces::getMaterialType(cartridge->materialType);
      face.materialLabelShown = true;
    } else {
      face.offlineImage = true;
    }
  } else {
    face.percentageLabelShown = true;
    face.materialLabelShown = true;
    if (cartridge && cartridge->isPresent) {
      if (printer.deviceType == kDeviceTypeVerdalo) {
        face.vrdEmblemShown = true;
      } else {
        face.overlayTitle = PrinterPageFaces::getMaterialType(cartridge->materialType);
      }
    } else {
      face.percentageLabelShown = false;
    }
  }
  face.warningShown = PrinterPageFaces::lowMaterialWarning(face.completePercent);
  return face;
}

void PrintStatusViewController::changePrinterTo(int position) {
  const std::shared_ptr<PrinterModel> printer = pagePrinter(position);
  if (!printer) return;
  CurrentPrinterKind kind = CurrentPrinterKind::Korvo3;
  if (printer->isOffline) {
    kind = CurrentPrinterKind::Offline;
  } else if (printer->deviceType == kDeviceTypeVerdalo) {
    kind = CurrentPrinterKind::Verdalo;
  }
  // The print settings are prepared anew only for another kind of printer:
  // redoing them closes an open settings popover, and the page is shown
  // again on every state report.
  const bool kindChanged = context_.printerList->currentPrinter() != kind || !settingsPrepared_;
  // Stored after the comparison above, which needs the old kind, and before initializeSettings, so
  // that the panel is built with the new kind already in the list.
  context_.printerList->setCurrentPrinter(kind);
  if (kindChanged && context_.settingsPanel) {
    settingsPrepared_ = true;
    context_.settingsPanel->initializeSettings();
  }
  if (!printer->isOffline) {
    FirmwareCheck::checkPrinterFirmware(*printer, kind, context_.latestFirmware, context_.state);
  }

  for (int slot = 0; slot < 2; ++slot) face_.cartridges[static_cast<std::size_t>(slot)] = cartridgeFace(*printer, slot);
  // Must come before initializeStatusView and fillImageWithPercentage: both find their printer
  // through the list's current index, not through the position given here.
  context_.printerList->setCurrentPrinterIndex(position);
  carouselIndex_ = position;
  initializeStatusView();

  // Looked up only after initializeStatusView, which drops the job of an aborted or finished build
  // and marks the job of a printing one as started.
  const std::shared_ptr<CurrentlyPrintingInfo> job = context_.jobs->value(printer->deviceIndex);
  if (job && job->transferComplete && job->printStarted) {
    // The fill percentage is handed back unchanged here; the next call replaces it with the job's
    // model height.
    initializePrintStatusWithImagePaths(job->frontviewImagePath, objectFillPercentage_);
    fillImageWithPercentage(printer->completePercentage);
    face_.timeRemainingText = statusPageText("Time Remaining:") + printer->timeRemaining;
  }
  // Runs on each refresh of a printing printer; a poll already under way makes it do nothing.
  if (printer->isCurrentlyPrinting) pollPrintStatus();
  if (!printer->isOffline && printer->deviceIndex >= 0) context_.printers->getCartridgeInfo(printer->deviceIndex);
  emit changed();
}

void PrintStatusViewController::hideJobControls() {
  face_.pauseShown = false;
  face_.cancelShown = false;
  face_.timeRemainingShown = false;
  face_.percentageShown = false;
}

// The model is held by shared pointer, so the zero is seen by its other holders too, and a later
// fillImageWithPercentage starts from it until a new percentage is stored.
void PrintStatusViewController::resetPrinter(PrinterModel& printer) {
  printer.completePercentage = 0;
  face_.fillFraction = 0.0;
}

void PrintStatusViewController::pauseCallbackHandle() {
  face_.pauseText = statusPageText("Resume");
  face_.pauseImage = QStringLiteral("resume");
  face_.pauseShown = true;
  face_.cancelShown = true;
  // When called from initializeStatusView, these three are set again at its end, so a paused build
  // with a started, transferred job keeps its picture.
  face_.percentageShown = false;
  face_.backgroundShown = false;
  face_.fillUpShown = false;
}

void PrintStatusViewController::resumeCallbackHandle() {
  face_.pauseText = statusPageText("Pause");
  face_.pauseImage = QStringLiteral("pause");
  // The button stays hidden after a resume until the printer reports that it is printing; that
  // case calls this method and then shows the button.
  face_.pauseShown = false;
  face_.cancelShown = true;
}

// Turns the current printer's state into buttons, progress and pictures. face_ carries over
// between calls, so a field that a case leaves alone keeps its earlier value: kStateError, for
// example, does not touch pauseShown.
void PrintStatusViewController::initializeStatusView() {
  const std::shared_ptr<PrinterModel> printer = pagePrinter(context_.printerList->currentPrinterIndex());
  if (!printer) return;
  const int device = printer->deviceIndex;
  // Removed before the lookup below, so that job is null for an aborted build and its pictures go
  // off.
  if (printer->printerState == kStateAborted) context_.jobs->remove(device);
  std::shared_ptr<CurrentlyPrintingInfo> job = context_.jobs->value(device);
  switch (printer->printerState) {
    case kStateLoading:
      resetPrinter(*printer);
      face_.percentageShown = false;
      face_.backgroundShown = false;
      break;
    case kStateReceiving:
      resetPrinter(*printer);
      face_.pauseShown = false;
      face_.cancelShown = true;
      face_.timeRemainingShown = false;
      face_.percentageShown = false;
      face_.fillUpShown = false;
      face_.backgroundShown = false;
      break;
    case kStatePrinting:
      resumeCallbackHandle();
      face_.pauseShown = true;
      face_.cancelShown = true;
      face_.timeRemainingShown = true;
      face_.percentageShown = false;
      face_.fillUpShown = false;
      face_.backgroundShown = false;
      if (job) {
        // printStarted is one of the two conditions for showing the pictures. The job is changed
        // in place, so the table has to be told.
        job->printStarted = true;
        context_.jobs->jobChanged(device);
      }
      break;
    case kStatePaused:
      pauseCallbackHandle();
      break;
    case kStateResumed:
      resumeCallbackHandle();
      break;
    case kStateFinished:
      hideJobControls();
      face_.backgroundShown = false;
      face_.fillUpShown = false;
      resetPrinter(*printer);
      context_.jobs->remove(device);
      // Removing the table entry does not clear this local pointer; left set, it could still turn
      // the pictures on below.
      job.reset();
      QRNLogDebug("Remove device info finished state");
      break;
    case kStateError:
      resetPrinter(*printer);
      face_.cancelShown = true;
      break;
    default:
      resetPrinter(*printer);
      hideJobControls();
      face_.backgroundShown = false;
      face_.fillUpShown = false;
      break;
  }
  // Has the last word over the picture fields set in the switch: a printing job with its transfer
  // complete had them set false there and gets them true here.
  const bool pictures = job && job->printStarted && job->transferComplete;
  QRNLogDebug(pictures ? "Adding images to view" : "Removing images from view");
  face_.backgroundShown = pictures;
  face_.fillUpShown = pictures;
  face_.percentageShown = pictures;
  emit changed();
}

void PrintStatusViewController::pollPrintStatus() {
  if (polling_) return;
  polling_ = true;
  // The new number belongs to this chain of steps; a step carrying an older number returns without
  // scheduling another, so two chains cannot run side by side.
  pollStep(++pollGeneration_);
}

void PrintStatusViewController::pollStep(quint64 generation) {
  if (!polling_ || generation != pollGeneration_) return;
  const int index = context_.printerList->currentPrinterIndex();
  const std::shared_ptr<PrinterModel> printer = pagePrinter(index);
  // The chain ends once the current printer is not printing, and changePrinterTo starts a new one.
  // As the printer is looked up at each step, the poll follows a change of the current printer
  // without a restart.
  if (!printer || !printer->isCurrentlyPrinting) {
    polling_ = false;
    return;
  }
  context_.printers->getBuildStatus(printer->deviceIndex);
  // The next step is scheduled without waiting for an answer. The guarded pointer makes the
  // callback harmless if the page is gone by then.
  QPointer<PrintStatusViewController> self = this;
  context_.scheduler->schedule(kPollInterval, this, [self, generation] {
    if (self) self->pollStep(generation);
  });
}

void PrintStatusViewController::updateBuildStatus(int deviceIndex) {
  const int index = context_.printerList->currentPrinterIndex();
  const std::shared_ptr<PrinterModel> printer = pagePrinter(index);
  if (!printer) {
    QStringList names;
    for (const auto& p : printers_) names.append(p->printerName);
    QRNLogError(
        QStringLiteral("printstatusviewcontroller: attempting to access printer %1, self.printers contains [%2]")
            .arg(index)
            .arg(names.join(QStringLiteral(", "))));
    return;
  }
  // A report for another device is dropped, since the face shows only the current printer.
  if (!printer->isCurrentlyPrinting || printer->deviceIndex != deviceIndex) return;
  QRNLogInfo(QStringLiteral("printstatusviewcontroller: printer \"%1\" print job is %2% complete")
                 .arg(printer->printerName)
                 .arg(printer->completePercentage));
  fillImageWithPercentage(printer->completePercentage);
  face_.timeRemainingText = statusPageText("Time Remaining:") + printer->timeRemaining;
  emit changed();
}

void PrintStatusViewController::initializePrintStatusWithImagePaths(const QString& picturePath,
                                                                    double fillUpPercentage) {
  face_.picturePath = picturePath;
  objectFillPercentage_ = fillUpPercentage;
  emit changed();
}

// Draws progress in one of three ways, depending on the job. A value above 100 is ignored and the
// previous display stays; the text drops decimals, so 99.9 reads 99%.
void PrintStatusViewController::fillImageWithPercentage(double percent) {
  if (percent > 100.0) return;
  const std::shared_ptr<PrinterModel> printer = pagePrinter(context_.printerList->currentPrinterIndex());
  const std::shared_ptr<CurrentlyPrintingInfo> job = printer ? context_.jobs->value(printer->deviceIndex) : nullptr;
  const QString percentText = QStringLiteral("%1%").arg(static_cast<int>(percent));
  if (job && job->printStarted && job->transferComplete) {
    // The model reaches this far up the picture; the build fills that part.
    objectFillPercentage_ = static_cast<int>(job->modelHeight);
    face_.percentageText = percentText;
    face_.percentageShown = true;
    // The fill stops at the model's top, not the picture's: with a model height of 60 and 50
    // percent done, 60 / 100 * 50 / 100 fills 0.3 of the picture.
    face_.fillFraction = objectFillPercentage_ / 100.0 * percent / 100.0;
    face_.picturePath = job->frontviewImagePath;
    face_.backgroundShown = true;
    face_.fillUpShown = true;
  } else if (job && !job->printStarted) {
    face_.percentageShown = false;
  } else {
    // Reached with no job for the device, or with a started one whose transfer is not complete. No
    // model height is applied, so 50 percent gives a fill of 0.5.
    face_.percentageText = percentText;
    face_.percentageShown = true;
    face_.fillFraction = percent / 100.0;
  }
  emit changed();
}

void PrintStatusViewController::pauseResumeClicked() {
  const std::shared_ptr<PrinterModel> printer = pagePrinter(context_.printerList->currentPrinterIndex());
  if (!printer) return;
  // A printer reports its new state only when asked: the machine asks after
  // the command, the page shows Pause or Resume from that answer, and the
  // next press acts on it.
  context_.machine->pauseOrResume(printer->deviceIndex, printer->printerState == kStatePaused);
}

void PrintStatusViewController::cancelClicked() {
  AlertRequest question;
  question.icon = QStringLiteral("Actions-messagebox-warning-icon");
  question.message = statusPageText("You are about to cancel printing. Are you sure?");
  question.buttons = {statusPageText("YES"), statusPageText("NO")};
  // Any answer but the first button, YES, leaves the build running.
  if (context_.alerts->runModal(question).button != IAlerts::kFirstButton) return;
  // Looked up after the question closes, because the list and the current index can change while
  // it is open.
  const std::shared_ptr<PrinterModel> printer = pagePrinter(context_.printerList->currentPrinterIndex());
  if (!printer) return;
  // The machine aborts the build, drops its job and asks the printer's
  // state again.
  context_.machine->cancelBuild(printer->deviceIndex);
}

void PrintStatusViewController::printerStatusChanged(const PrinterEvent& event) {
  // Events that arrive while a refresh is waiting are covered by it, so a burst of reports costs
  // one reload.
  if (!statusPageRefreshCode(event.code) || refreshPending_) return;
  // After every observer, the router first, has handled the event.
  refreshPending_ = true;
  QPointer<PrintStatusViewController> self = this;
  context_.scheduler->schedule(std::chrono::milliseconds(0), this, [self] {
    if (!self) return;
    // Cleared before the reload, so an event raised during it can schedule another refresh.
    self->refreshPending_ = false;
    self->loadPrinters();
    self->setCurrentPrinter();
  });
}

#include "app/core/print/PrintTabViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>

#include "app/Source/Common/Logging/QRNLogging.h"
#include "app/core/print/BlockingPopupFlow.h"
#include "app/core/print/OpenGLViewLogic.h"
#include "app/core/print/PrintJobTable.h"
#include "app/core/printers/OfflinePrinterList.h"
#include "app/core/print/PrintRequestFlow.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/VarezeConstants.h"
#include "app/core/shelf/ShelfModel.h"
#include "app/ports/Alerts.h"
#include "app/ports/Printers.h"
#include "app/ports/StoreEntities.h"
#include "app/ports/SlicerRunner.h"

namespace {

QString printTabText(const char* text) { return QCoreApplication::translate("PrintTabViewController", text); }

// The percentage of a transfer that ended well.
constexpr int kTransferDone = 100;

// States in which a printer takes a print file.
bool isReady(int state) { return state == 0 || state == 1 || state == 10 || state == 11; }

}  // namespace

PrintTabViewController::PrintTabViewController(Context context, QObject* parent)
    : QObject(parent),
      context_(std::move(context)),
      logic_(std::make_unique<PrintTabLogic>(static_cast<PrintTabScreen&>(*this), context_.alerts)) {
  logic_->setHandOffFolder(context_.handOffFolder);
  tools_ = std::make_unique<PrintTabObjectTools>(*logic_, nullptr);
  logic_->setTools(tools_.get());
  makeCartridgeHandlers();
}

void PrintTabViewController::makeCartridgeHandlers() {
  auto currentPrinter = [this] {
    return context_.printerList ? context_.printerList->currentPrinterModel() : nullptr;
  };
  PrintTabCartridges::Context cartridges;
  cartridges.previewMode = [this] { return logic_->previewMode() && logic_->printMode() == 1; };
  cartridges.view = [this] { return logic_->view(); };
  cartridges.currentPrinter = currentPrinter;
  cartridges.offlineType = [this] { return printerTypeManager_.getCurrentPrinterType(); };
  cartridges_ = std::make_unique<PrintTabCartridges>(std::move(cartridges));

  PrintTabPrinterChoice::Context choice;
  choice.printerTypeManager = &printerTypeManager_;
  choice.settings = context_.settings;
  choice.carouselIndex = [this] { return carouselIndex_; };
  choice.clearSelection = [this] {
    emit printerPaged();
    logic_->selectHideTranslationControl(false);
    logic_->deselectAllObjects();
    deselectListRows();
  };
  choice.changePrinterTo = [this](int index) { changePrinterTo(index); };
  choice.updateExtruderData = [this] { updateExtruderData(); };
  choice.colorPickerVisible = [this] {
    return cartridges_->colorPicker() && cartridges_->colorPicker()->isVisible();
  };
  choice.removeColorPickerFromView = [this] {
    if (ColorPicker* picker = cartridges_->colorPicker()) picker->removeColorPickerFromView();
  };
  choice.changeOfflinePrinterCartridgeViewToPrinterType = [this](int type) {
    if (ColorPicker* picker = cartridges_->colorPicker()) {
      picker->initializeOfflineCartridgesForPrinterType(type);
      picker->initializeColorPickerConstraintsForPrinterType(type);
    }
  };
  choice.replaceOfflinePrinter = [this] {
    OfflinePrinterList* offline = context_.offlinePrinters;
    if (!offline) return;
    // A fresh record of the new type; one that was out of the printer list
    // (a print file shown, the status view) stays out of it.
    if (offline->isInPrinterList()) {
      offline->removeOfflinePrinter();
      offline->addOfflinePrinter();
    } else {
      offline->initializeOfflinePrinter();
    }
  };
  choice.loadPrinters = [this] { loadPrinters(); };
  choice.currentPrinterIndex = [this] {
    return context_.printerList ? context_.printerList->currentPrinterIndex() : 0;
  };
  choice.showCarouselItem = [this](int index) {
    carouselIndex_ = index;
    emit carouselItemShown(index);
  };
  printerChoice_ = std::make_unique<PrintTabPrinterChoice>(std::move(choice));
}

void PrintTabViewController::changePrinterTo(int index) {
  if (context_.printerList) context_.printerList->setCurrentPrinterIndex(index);
  emit changed();
}

PrintTabViewController::~PrintTabViewController() {
  screen_ = nullptr;
  logic_->setView(nullptr);
  logic_->setTools(nullptr);
}

void PrintTabViewController::load3DPrintPreviewView(const QList<std::shared_ptr<QRNModel>>& models) {
  logic_->load3DPrintPreviewView(models);
  // A print file is shown alone; it is the file the tab sends.
  printFile_.reset();
  if (logic_->isKorvoFileDisplayed() && !modelsInView().isEmpty()) printFile_ = modelsInView().constFirst();
  if (printFile_) frontViewImagePath_ = printFile_->frontViewThumbnailPath.value_or(QString());
  emit changed();
}

void PrintTabViewController::removeModel(const std::shared_ptr<QRNModel>& model) {
  const int at = static_cast<int>(modelsInView().indexOf(model));
  if (at >= 0) logic_->deleteSelectedModels({at});
}

void PrintTabViewController::unloadAllModels() {
  logic_->unloadAllModels();
  logic_->setKorvoFileDisplayed(false);
  printFile_.reset();
  emit changed();
}

void PrintTabViewController::highlightViewDirection(int value) {
  viewDirection_ = value;
  logic_->previewController().pleaseHighlightControlShowingSelection(value);
  emit changed();
}

void PrintTabViewController::closePopovers() { emit popoversClosed(); }

void PrintTabViewController::didOpenPrintTab() { updateMenuItems(); }

void PrintTabViewController::didLogout() {
  if (!logic_->didLogout()) return;
  // A print file from the cloud shelf is no longer the one the tab sends.
  if (printFile_ && !modelsInView().contains(printFile_)) printFile_.reset();
  emit changed();
}

void PrintTabViewController::clearFrontViewImagePath() {
  frontViewImagePath_.clear();
  logic_->clearFrontViewImagePath();
}

void PrintTabViewController::translationViewControl(int index) {
  if (screen_) screen_->translationViewControl(index);
}

void PrintTabViewController::showPrintTab() {
  if (screen_) screen_->showPrintTab();
}

void PrintTabViewController::goToPrintStatusView() {
  if (screen_) screen_->goToPrintStatusView();
}

void PrintTabViewController::addOfflinePrinterRetainingPrinterState() {
  if (context_.offlinePrinters) context_.offlinePrinters->addOfflinePrinterRetainingPrinterState();
}

void PrintTabViewController::removeOfflinePrinterRetainingPrinterState() {
  if (context_.offlinePrinters) context_.offlinePrinters->removeOfflinePrinterRetainingPrinterState();
}

void PrintTabViewController::setUndoControlsEnabled(bool enabled) {
  if (screen_) screen_->setUndoControlsEnabled(enabled);
}

void PrintTabViewController::setRedoControlsEnabled(bool enabled) {
  if (screen_) screen_->setRedoControlsEnabled(enabled);
}

bool PrintTabViewController::deleteButtonEnabled() const { return screen_ && screen_->deleteButtonEnabled(); }

void PrintTabViewController::removeFromGlobalModelsList(const QList<int>& positions) {
  if (!context_.shelf) return;
  QList<std::shared_ptr<QRNModel>>& models = context_.shelf->globalModelsList;
  QList<int> descending = positions;
  std::sort(descending.begin(), descending.end(), std::greater<>());
  for (int position : descending) {
    if (position >= 0 && position < models.size()) models.removeAt(position);
  }
}

void PrintTabViewController::updateMenuItems() {
  if (screen_) screen_->updateMenuItems();
}

void PrintTabViewController::selectListRow(int row) {
  if (screen_) screen_->selectListRow(row);
}

void PrintTabViewController::deselectListRows() {
  if (screen_) screen_->deselectListRows();
}

void PrintTabViewController::reloadModelList() {
  if (screen_) screen_->reloadModelList();
}

void PrintTabViewController::closeManipulationPopover() {
  tools_->closePopOverScale();
  if (screen_) screen_->closeManipulationPopover();
}

void PrintTabViewController::loadPrinters() {
  PrinterListModel& printers = *context_.printerList;
  // An index outside the list names no printer: the first one is taken.
  if (!printers.hasCurrentPrinter()) printers.setCurrentPrinterIndex(printers.isEmpty() ? -1 : 0);
  emit changed();
}

void PrintTabViewController::setControlsHidden(bool hidden) {
  controlsHidden_ = hidden;
  emit changed();
}

void PrintTabViewController::cancelKorvoitOperation() {
  if (printRequestFlow_) {
    printRequestFlow_->cancel();
    return;
  }
  if (context_.slicer) context_.slicer->cancel();
}

void PrintTabViewController::fileGenerationCancelHandle() {
  AlertRequest request;
  request.icon = QStringLiteral("Actions-failed");
  request.message = printTabText("Print generation Cancelled");
  request.buttons = {printTabText("Ok")};
  context_.alerts->runModal(request);
}

void PrintTabViewController::populatePrintingInfoForModel(const QRNModel& model, int deviceIndex) {
  context_.jobs->remove(deviceIndex);
  QRNLogDebug(QStringLiteral("Removing device handle before adding =%1").arg(deviceIndex));
  QRNLogDebug(QStringLiteral("Populating printing info for device handle =%1 and model name=%2")
                  .arg(deviceIndex)
                  .arg(model.modelFileName.value_or(QString())));
  auto job = std::make_shared<CurrentlyPrintingInfo>();
  job->deviceIndex = deviceIndex;
  job->fileName = model.modelFileName.value_or(QString());
  job->frontviewImagePath = frontViewImagePath_;
  job->modelHeight = model.fillPercentage.value_or(0.0);
  job->isTransferring = true;
  context_.jobs->insert(std::move(job));
}

void PrintTabViewController::startKorvoFileTransfer() { sendPrintFile(printFile_); }

void PrintTabViewController::sendPrintFile(const std::shared_ptr<QRNModel>& file) {
  const std::shared_ptr<PrinterModel> printer = context_.printerList->currentPrinterModel();
  if (!printer || !file) return;
  if (printer->isOffline || !isReady(printer->printerState)) {
    context_.popups->hideBlockingPopup();
    AlertRequest busy;
    busy.icon = QStringLiteral("Status-bussy");
    busy.message = printTabText("Current printer is busy. Please try again later.");
    busy.buttons = {printTabText("OK")};
    context_.alerts->runModal(busy);
    return;
  }
  if (!QFileInfo::exists(file->modelPath.value_or(QString()))) {
    QRNLogError(QStringLiteral("printtabviewcontroller: missing zpb file \"%1\"").arg(file->modelPath.value_or(QString())));
    return;
  }
  setIsFileTransferComplete(false);
  abortMessageAlreadyDisplayed_ = false;
  transferReport_.clear();
  context_.popups->showTransferringKorvoFilePopup();
  frontViewImagePath_ = file->frontViewThumbnailPath.value_or(QString());
  populatePrintingInfoForModel(*file, printer->deviceIndex);
  context_.printers->putFile(printer->deviceIndex, file->modelPath.value_or(QString()), file->modelFileName.value_or(QString()));
  emit changed();
}

void PrintTabViewController::updateTransferPercentage(int percent) {
  // Progress that comes after the transfer's end is stale.
  if (fileTransferComplete_) return;
  const std::shared_ptr<PrinterModel> printer = context_.printerList->currentPrinterModel();
  if (!printer || !context_.jobs->contains(printer->deviceIndex)) return;
  context_.popups->updateTransferPercentage(percent);
}

void PrintTabViewController::fileTransferComplete(bool success, int deviceIndex) {
  // Each transfer is answered once, by its own printer: a report for a
  // device index without a print job leaves the transfer waiting.
  if (fileTransferComplete_) return;
  const std::shared_ptr<CurrentlyPrintingInfo> job = context_.jobs->value(deviceIndex);
  if (!job) return;
  setIsFileTransferComplete(true);
  if (success) {
    if (!job) return;
    // The whole file is there, whatever the last progress report said.
    context_.popups->updateTransferPercentage(kTransferDone);
    context_.popups->hideBlockingPopup();
    job->printStarted = false;
    job->isTransferring = false;
    if (job->transferComplete) {
      QRNLogDebug(QStringLiteral("Removing device handle FTC success =%1").arg(deviceIndex));
      context_.jobs->remove(deviceIndex);
      return;
    }
    job->transferComplete = true;
    context_.jobs->jobChanged(deviceIndex);
    // The printer of the event, not whichever printer is current.
    const int row = context_.printerList->rowOfDevice(deviceIndex);
    const std::shared_ptr<PrinterModel> printer = context_.printerList->at(row);
    if (printer) printer->completePercentage = 0;
    transferReport_ = printTabText("%1 was sent to %2.").arg(job->fileName, printer ? printer->printerName : QString());
    emit changed();
    emit transferSucceeded(deviceIndex);
    return;
  }
  if (abortMessageAlreadyDisplayed_ || !job) return;
  QRNLogDebug(QStringLiteral("Removing device handle FTC failure =%1").arg(deviceIndex));
  context_.jobs->remove(deviceIndex);
  // Shown after this event's handling is done.
  QMetaObject::invokeMethod(
      this,
      [this] {
        clearFrontViewImagePath();
        abortMessageAlreadyDisplayed_ = true;
        context_.popups->hideBlockingPopup();
        AlertRequest aborted;
        aborted.icon = QStringLiteral("Actions-color-fill-icon");
        aborted.message = printTabText("File Transfer Aborted!");
        aborted.buttons = {printTabText("OK")};
        context_.alerts->runModal(aborted);
        emit changed();
      },
      Qt::QueuedConnection);
}

namespace {

// Moves a file the 3D view wrote to the name the print request asked for.
bool moveTo(const QString& from, const QString& to) {
  if (from.isEmpty() || !QFile::exists(from)) return false;
  if (from == to) return true;
  QFile::remove(to);
  return QFile::rename(from, to);
}

}  // namespace

bool PrintTabViewController::printClicked() {
  if (!printRequestFlow_) return false;
  PrintTabLogic* logic = logic_.get();
  PrintRequestFlow::Request request;
  request.modelName = logic->getModelName();
  OpenGLViewLogic* view = logic->view();
  request.hasModels = view && !logic->globalListOfModels().isEmpty();
  if (request.hasModels) {
    const std::array<double, 3> extents = view->getExtendsAllParts();
    request.xSize = static_cast<float>(extents[0]);
    request.ySize = static_cast<float>(extents[1]);
    request.fillPercentage = static_cast<float>(view->getObjectFillHeight());
    request.modelsOutsidePlate = view->isModelsOutofPlatformBoundingBox();
    // The refusal names each model (load index = row of the tab's list).
    const QList<std::shared_ptr<QRNModel>> models = logic->globalListOfModels();
    for (const ModelOutsidePlate& outside : view->modelsOutsidePlate()) {
      const bool known = outside.loadIndex >= 0 && outside.loadIndex < models.size() && models[outside.loadIndex];
      request.modelsOffPlate.append(
          {known ? models[outside.loadIndex]->description() : QString::number(outside.loadIndex + 1), outside.sides});
    }
  }
  // The view writes into the hand-off folder under its own names; the
  // request names the files (its model name may carry a number the shelf
  // needs).
  request.exportModels = [logic](const QString& folder, const QString& base) {
    const QString saved = logic->handOffFolder();
    logic->setHandOffFolder(folder);
    const ExportedStlFiles files = logic->exportModelsForSlicing();
    logic->setHandOffFolder(saved);
    int count = 0;
    count += moveTo(files.file1, folder + QLatin1Char('/') + base + QStringLiteral("_Left.stl")) ? 1 : 0;
    count += moveTo(files.file2, folder + QLatin1Char('/') + base + QStringLiteral("_Right.stl")) ? 1 : 0;
    return count;
  };
  request.renderPictures = [logic](const QString& front, const QString& isometric, const QString& statusBmp) {
    OpenGLViewLogic* view = logic->view();
    if (!view) return;
    view->generateZPBImagesForModel();
    moveTo(logic->frontViewImagePath(), front);
    moveTo(logic->isometricImagePath(), isometric);
    moveTo(logic->frontViewBmpImagePath(), statusBmp);
  };
  return printRequestFlow_->printClicked(request);
}

bool PrintTabViewController::canPrint() const {
  if (!printRequestFlow_ || printRequestFlow_->state() != PrintRequestFlow::State::Idle) return false;
  if (controlsHidden_ || !fileTransferComplete_ || !logic_->view() || logic_->isKorvoFileDisplayed()) return false;
  if (logic_->globalListOfModels().isEmpty()) return false;
  const auto printer = context_.printerList ? context_.printerList->currentPrinterModel() : nullptr;
  return printer && !printer->isOffline && printer->printerState >= 0;
}

QString PrintTabViewController::buildStatusText() const {
  const auto printer = context_.printerList ? context_.printerList->currentPrinterModel() : nullptr;
  if (!printer || printer->isOffline || printer->printerState < 0) return QString();
  const auto job = context_.jobs ? context_.jobs->value(printer->deviceIndex) : nullptr;
  QString text = VarezeConstants::getPrinterState(printer->printerState, job ? job->fileName : QString(),
                                                  printer->printerName);
  if (canControlBuild() && printRequestFlow_) {
    const QString remaining = printRequestFlow_->buildControl().timeRemainingText();
    if (!remaining.isEmpty()) text += QLatin1Char('\n') + remaining;
  }
  return text;
}

bool PrintTabViewController::canControlBuild() const {
  const auto printer = context_.printerList ? context_.printerList->currentPrinterModel() : nullptr;
  if (!printRequestFlow_ || !printer || printer->isOffline) return false;
  return printer->isCurrentlyPrinting || printer->printerState == 7 || printer->printerState == 8;
}

bool PrintTabViewController::buildPaused() const {
  const auto printer = context_.printerList ? context_.printerList->currentPrinterModel() : nullptr;
  return printer && printer->printerState == 8;
}

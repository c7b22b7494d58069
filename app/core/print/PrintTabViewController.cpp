#include "app/core/print/PrintTabViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <functional>

#include "app/core/base/LocalizedString.h"
#include "app/core/base/VelmoraKeys.h"
#include "app/core/print/OpenGLViewModel.h"
#include "app/core/print/PrintJobMachine.h"
#include "app/core/print/PrintRequestFlow.h"
#include "app/core/printers/FirmwareCheck.h"
#include "app/core/printers/OfflinePrinterList.h"
#include "app/core/printers/PrintJobTable.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterPageFaces.h"
#include "app/core/printers/PrinterTypeManager.h"
#include "app/core/printers/VarezeConstants.h"
#include "app/core/shelf/ShelfModel.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Alerts.h"
#include "app/ports/Printers.h"
#include "app/ports/Scheduler.h"
#include "app/ports/SettingsList.h"
#include "app/ports/StoreEntities.h"

namespace {

QString printTabText(const char* text) { return QCoreApplication::translate("PrintTabViewController", text); }

}  // namespace

PrintTabViewController::PrintTabViewController(Context context, QObject* parent)
    : QObject(parent),
      context_(std::move(context)),
      logic_(std::make_unique<PrintTabModel>(static_cast<PrintTabScreen&>(*this), context_.alerts)),
      printRequestFlow_(context_.printRequest) {
  if (printRequestFlow_) connect(printRequestFlow_, &PrintRequestFlow::changed, this, &PrintTabViewController::changed);
  logic_->setHandOffFolder(context_.handOffFolder);
  tools_ = std::make_unique<PrintTabObjectTools>(*logic_, nullptr);
  tools_->setScheduler(context_.scheduler);
  logic_->setTools(tools_.get());
  makeCartridgeHandlers();
  observeMachine();
}

void PrintTabViewController::observeMachine() {
  // The progress picture follows the print jobs (a move's actions change
  // them after the move was told).
  if (PrintJobTable* jobs = context_.jobs) {
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
      connect(jobs, signal, this, &PrintTabViewController::changed);
    }
    connect(jobs, &QAbstractItemModel::dataChanged, this, &PrintTabViewController::changed);
  }
  PrintJobMachine* machine = context_.machine;
  if (!machine) return;
  connect(machine, &PrintJobMachine::stateChanged, this, [this](int, printjob::State from, printjob::State to) {
    if (to == printjob::State::Transferring) transferReport_.clear();
    // A transfer that did not end well leaves no picture behind.
    if (from == printjob::State::Transferring && to != printjob::State::GluePrompt) logic_->clearFrontViewImagePath();
    emit changed();
  });
  connect(machine, &PrintJobMachine::fileArrived, this, [this](int deviceIndex, const QString& fileName) {
    // The printer of the event, not whichever printer is current.
    const std::shared_ptr<PrinterModel> printer =
        context_.printerList->at(context_.printerList->rowOfDevice(deviceIndex));
    transferReport_ = printTabText("%1 was sent to %2.").arg(fileName, printer ? printer->printerName : QString());
    emit changed();
  });
  connect(machine, &PrintJobMachine::buildStarted, this, [this] {
    // The tab stays in front and shows the build beside the models (its
    // progress, Pause and Cancel): the models are no longer placed for
    // printing, but the face is still the models' one, so leaving the tab
    // and coming back, or the settings page and Back, bring that face back.
    logic_->setPreviewMode(false);
  });
}

void PrintTabViewController::makeCartridgeHandlers() {
  cartridges_ = std::make_unique<PrintTabCartridges>(static_cast<PrintTabCartridges::Tab*>(this));
  printerChoice_ = std::make_unique<PrintTabPrinterChoice>(PrintTabPrinterChoice::Context{
      context_.offlinePrinterTypes, context_.settings, static_cast<PrintTabPrinterChoice::Tab*>(this)});
}

bool PrintTabViewController::placesModels() const { return logic_->previewMode() && logic_->printMode() == 1; }

OpenGLViewModel* PrintTabViewController::tabView() const { return logic_->view(); }

std::shared_ptr<PrinterModel> PrintTabViewController::currentPrinter() const {
  return context_.printerList ? context_.printerList->currentPrinterModel() : nullptr;
}

int PrintTabViewController::offlinePrinterType() const {
  return context_.offlinePrinterTypes ? context_.offlinePrinterTypes->getCurrentPrinterType()
                                      : PrinterTypeManager::kKorvo3;
}

void PrintTabViewController::cartridgePicked(int position) {
  // A cartridge with a colour has the plain tooltip.
  cartridgeToolTips_[position == 1 ? 1 : 0] = position == 1 ? kRightCartridgeToolTip : kLeftCartridgeToolTip;
}

void PrintTabViewController::clearSelection() {
  emit printerPaged();
  logic_->selectHideTranslationControl(false);
  logic_->deselectAllObjects();
  deselectListRows();
}

void PrintTabViewController::updateExtruderData() { cartridges_->updateExtruderData(); }

bool PrintTabViewController::colorPickerVisible() const {
  return cartridges_->colorPicker() && cartridges_->colorPicker()->isVisible();
}

void PrintTabViewController::removeColorPickerFromView() {
  if (ColorPicker* picker = cartridges_->colorPicker()) picker->removeColorPickerFromView();
}

void PrintTabViewController::changeOfflinePrinterCartridgeViewToPrinterType(int type) {
  if (ColorPicker* picker = cartridges_->colorPicker()) {
    picker->initializeOfflineCartridgesForPrinterType(type);
    picker->initializeColorPickerConstraintsForPrinterType(type);
  }
}

void PrintTabViewController::replaceOfflinePrinter() {
  if (OfflinePrinterList* offline = context_.offlinePrinters) offline->replaceOfflinePrinter();
}

int PrintTabViewController::currentPrinterIndex() const {
  return context_.printerList ? context_.printerList->currentPrinterIndex() : 0;
}

void PrintTabViewController::showCarouselItem(int index) {
  carouselIndex_ = index;
  emit carouselItemShown(index);
}

void PrintTabViewController::changePrinterTo(int index) { switchPrinterTo(index, true); }

void PrintTabViewController::followPrinterTo(int index) { switchPrinterTo(index, false); }

void PrintTabViewController::switchPrinterTo(int index, bool wake) {
  if (!context_.printerList) return;
  PrinterListModel& printers = *context_.printerList;
  const std::shared_ptr<PrinterModel> printer = printers.at(index);
  if (wake && printer && context_.printers) PrinterPageFaces::wakePrinter(*context_.printers, *printer);
  if (printer) showPrinter(*printer);
  printers.setCurrentPrinterIndex(index);
  emit changed();
}

void PrintTabViewController::showPrinter(const PrinterModel& printer) {
  // The kind the job's printer code and the print settings follow.
  CurrentPrinterKind kind = CurrentPrinterKind::Korvo3;
  if (printer.isOffline)
    kind = CurrentPrinterKind::Offline;
  else if (printer.deviceType == kDeviceTypeVerdalo)
    kind = CurrentPrinterKind::Verdalo;
  context_.printerList->setCurrentPrinter(kind);
  if (printer.isOffline) {
    // An offline cartridge without a colour says so; the first side with
    // one gets the plain tooltip and the other side keeps its own.
    const auto isSet = [&printer](int slot) {
      const std::shared_ptr<CartridgeModel> cartridge = printer.cartridge(slot);
      return cartridge && cartridge->isSet;
    };
    if (isSet(0)) {
      cartridgeToolTips_[0] = kLeftCartridgeToolTip;
    } else if (isSet(1)) {
      cartridgeToolTips_[1] = kRightCartridgeToolTip;
    } else {
      cartridgeToolTips_ = {"leftCartNotAssigned-Tooltip", "rightCartNotAssigned-Tooltip"};
    }
    return;
  }
  cartridgeToolTips_ = {kLeftCartridgeToolTip, kRightCartridgeToolTip};
  FirmwareCheck::checkPrinterFirmware(printer, kind, context_.latestFirmware, context_.state);
}

const char* PrintTabViewController::cartridgeToolTip(int slot) const { return cartridgeToolTips_[slot == 1 ? 1 : 0]; }

const char* PrintTabViewController::printButtonToolTip() const {
  return saveToDriveShown() ? "saveToShelf-Tooltip" : "printBtn-Tooltip";
}

PrintTabViewController::~PrintTabViewController() {
  screen_ = nullptr;
  logic_->setView(nullptr);
  logic_->setTools(nullptr);
}

void PrintTabViewController::load3DPrintPreviewView(const QList<std::shared_ptr<QRNModel>>& models) {
  // The default-printer question comes a second after the preview opened.
  constexpr std::chrono::milliseconds kDefaultPrinterDialogDelay{1000};
  if (context_.scheduler) {
    context_.scheduler->schedule(kDefaultPrinterDialogDelay, this, [this] { showDefaultKorvoSelectionPopUp(); });
  }
  logic_->load3DPrintPreviewView(models);
  // A print file is shown alone; it is the file the tab sends.
  printFile_.reset();
  if (logic_->isKorvoFileDisplayed() && !logic_->globalListOfModels().isEmpty())
    printFile_ = logic_->globalListOfModels().constFirst();
  // A printer is current at once: with none on the network, the offline
  // printer, before any default printer is chosen.
  loadPrintersAndWake();
}

void PrintTabViewController::loadPrintersAndWake() {
  loadPrinters();
  // A printer asleep when the face opens answers from the start. Once per
  // entry: showing the printer again (a report, the list following the
  // current printer) sends nothing.
  const auto printer = context_.printerList ? context_.printerList->currentPrinterModel() : nullptr;
  if (printer && context_.printers) PrinterPageFaces::wakePrinter(*context_.printers, *printer);
}

void PrintTabViewController::showDefaultKorvoSelectionPopUp() {
  if (!context_.settings) return;
  const auto flag = [this](const char* key) {
    return context_.settings->getVelmoraDataforKey(QLatin1String(key)).toBool();
  };
  if (flag(VelmoraKeys::kFirstPrintHelp) && !flag(VelmoraKeys::kIsDefaultKorvoSet)) emit defaultPrinterDialogWanted();
}

void PrintTabViewController::removeModel(const std::shared_ptr<QRNModel>& model) {
  const int at = static_cast<int>(logic_->globalListOfModels().indexOf(model));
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
  if (printFile_ && !logic_->globalListOfModels().contains(printFile_)) printFile_.reset();
  emit changed();
}

void PrintTabViewController::refreshViewOnLogOut() {
  if (!context_.storage) return;
  for (const auto& row : context_.storage->retrieveModelsFromDatabase()) {
    if (row) QRNLogInfo(QStringLiteral("Model left =") + row->modelName.value_or(QString()));
  }
}

void PrintTabViewController::translationViewControl(int index) {
  if (screen_) screen_->translationViewControl(index);
}

void PrintTabViewController::showPrintTab() {
  if (screen_) screen_->showPrintTab();
  // The models face comes back in front: it is entered as the tab is.
  loadPrintersAndWake();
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
  if (PrinterListModel* printers = context_.printerList) {
    // An index outside the list names no printer: the last one is taken,
    // as the status page and the printer settings page take it.
    PrinterPageFaces::keepCurrentPrinterIndexValid(*printers);
    // The printer shown may be another one, or the same with news (its
    // firmware version, its cartridges).
    if (const std::shared_ptr<PrinterModel> printer = printers->currentPrinterModel()) showPrinter(*printer);
  }
  emit changed();
}

bool PrintTabViewController::isFileTransferComplete() const {
  return !context_.machine || !context_.machine->transferUnderWay();
}

bool PrintTabViewController::controlsHidden() const {
  if (!context_.machine || !context_.machine->printUnderWay()) return false;
  const printjob::State state = context_.machine->state(context_.machine->deviceUnderWay());
  return state != printjob::State::GluePrompt && state != printjob::State::BuildStarting;
}

void PrintTabViewController::startKorvoFileTransfer() {
  const std::shared_ptr<PrinterModel> printer = context_.printerList->currentPrinterModel();
  if (!printer || !printFile_ || !context_.machine) return;
  context_.machine->sendShelfFile(printer->deviceIndex, printFile_);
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

bool PrintTabViewController::printClicked(bool saveToDrive) {
  if (!printRequestFlow_) return false;
  logic_->clearFrontViewImagePath();
  PrintTabModel* logic = logic_.get();
  PrintRequestFlow::Request request;
  request.modelName = logic->getModelName();
  request.showsPrintFile = logic->isKorvoFileDisplayed();
  request.saveToDrive = saveToDrive;
  request.printFile = printFile_;
  OpenGLViewModel* view = logic->view();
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
    OpenGLViewModel* view = logic->view();
    if (!view) return;
    view->generateZPBImagesForModel();
    moveTo(logic->frontViewImagePath(), front);
    moveTo(logic->isometricImagePath(), isometric);
    moveTo(logic->frontViewBmpImagePath(), statusBmp);
  };
  return printRequestFlow_->printClicked(request);
}

bool PrintTabViewController::canPrint() const {
  // Print is held back only while a print is under way: every end gives it
  // back, whatever the printer went through.
  if (!printRequestFlow_ || printRequestFlow_->busy()) return false;
  if (!context_.machine || context_.machine->printUnderWay()) return false;
  if (!logic_->view() || logic_->isKorvoFileDisplayed()) return false;
  if (logic_->globalListOfModels().isEmpty()) return false;
  const auto printer = context_.printerList ? context_.printerList->currentPrinterModel() : nullptr;
  if (!printer) return false;
  if (printer->isOffline) {
    // Save to Shelf needs a colour on one of the offline cartridges.
    for (const auto& cartridge : printer->cartridges) {
      if (cartridge && cartridge->isSet) return true;
    }
    return false;
  }
  return printer->printerState >= 0;
}

bool PrintTabViewController::cartridgeWarningShown(int slot) const {
  // The warning shows from this level down.
  constexpr int kLowCartridgePercent = 19;
  const auto printer = context_.printerList ? context_.printerList->currentPrinterModel() : nullptr;
  if (!printer || printer->isOffline) return false;
  const std::shared_ptr<CartridgeModel> cartridge = printer->cartridge(slot);
  return cartridge && cartridge->isPresent && static_cast<int>(cartridge->volume) <= kLowCartridgePercent;
}

QString PrintTabViewController::printButtonTitle() const {
  return saveToDriveShown() ? printTabText("Save to Shelf") : printTabText("Print");
}

bool PrintTabViewController::saveToDriveShown() const {
  const auto printer = context_.printerList ? context_.printerList->currentPrinterModel() : nullptr;
  return printer && printer->isOffline;
}

QString PrintTabViewController::buildStatusText() const {
  const auto printer = context_.printerList ? context_.printerList->currentPrinterModel() : nullptr;
  if (!printer || printer->isOffline || printer->printerState < 0) return QString();
  const auto job = context_.jobs ? context_.jobs->value(printer->deviceIndex) : nullptr;
  QString text =
      VarezeConstants::getPrinterState(printer->printerState, job ? job->fileName : QString(), printer->printerName);
  if (canControlBuild() && printRequestFlow_) {
    const QString remaining = printRequestFlow_->buildControl().timeRemainingText();
    if (!remaining.isEmpty()) text += QLatin1Char('\n') + remaining;
  }
  return text;
}

PrintTabViewController::ProgressFace PrintTabViewController::progressFace() const {
  ProgressFace face;
  const auto printer = context_.printerList ? context_.printerList->currentPrinterModel() : nullptr;
  const auto job = printer && context_.jobs ? context_.jobs->value(printer->deviceIndex) : nullptr;
  if (!job || !job->printStarted || logic_->previewMode()) return face;
  // A percentage above 100 is no completion.
  const int percent = printer->completePercentage;
  if (percent < 0 || percent > 100) return face;
  face.shown = true;
  face.picturePath = job->frontviewImagePath;
  face.percentageText = QStringLiteral("%1%").arg(percent);
  face.fillFraction = percent / 100.0;
  return face;
}

bool PrintTabViewController::canControlBuild() const {
  const auto printer = context_.printerList ? context_.printerList->currentPrinterModel() : nullptr;
  if (!printRequestFlow_ || !printer || printer->isOffline) return false;
  if (context_.machine && printjob::isBuilding(context_.machine->state(printer->deviceIndex))) return true;
  return printer->isCurrentlyPrinting || printer->printerState == 7 || printer->printerState == 8;
}

bool PrintTabViewController::buildPaused() const {
  const auto printer = context_.printerList ? context_.printerList->currentPrinterModel() : nullptr;
  return printer && printer->printerState == 8;
}

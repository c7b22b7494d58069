#include "app/core/print/PrintRequestFlow.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>

#include "app/core/base/CriticalAlert.h"
#include "app/core/print/BlockingPopupFlow.h"
#include "app/core/print/PrintFileSaving.h"
#include "app/core/print/PrintFileShelf.h"
#include "app/core/print/PrintJobMachine.h"
#include "app/core/print/PrintPreconditions.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterTypeManager.h"
#include "app/core/settings/PrintSettingsSources.h"
#include "app/core/shelf/ShelfNames.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Alerts.h"
#include "app/ports/ShelfRepository.h"

namespace {

QString flowText(const char* text) { return QCoreApplication::translate("PrintTabViewController", text); }

const QLatin1String kPrintFileExtension(".korvo3");

using printjob::State;

// A picture's file in the hand-off folder: the time, the model's name with
// the view, and a random part, so two runs in one second differ.
QString picturePath(const QString& folder, const QString& name, const char* view, const char* extension) {
  const double seconds = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
  const quint32 random = QRandomGenerator::global()->generate() % 999999 + 1;
  return QStringLiteral("%1/%2_%3%4_%5.%6")
      .arg(folder, QString::number(seconds, 'f', 6), name, QLatin1String(view), QString::number(random),
           QLatin1String(extension));
}

}  // namespace

PrintRequestFlow::PrintRequestFlow(Context context, QObject* parent)
    : QObject(parent),
      context_(std::move(context)),
      korvoit_(*context_.slicer),
      buildControl_(PrintBuildControl::Context{{context_.printers, context_.printerList, nullptr, context_.alerts},
                                               context_.machine}) {
  connect(&korvoit_, &KorvoitTask::completed, this, &PrintRequestFlow::slicingCompleted);
  connect(&korvoit_, &KorvoitTask::progressTextChanged, this,
          [this](const QString& text) { context_.popups->setPopupMessage(text); });
  connect(context_.machine, &PrintJobMachine::stateChanged, this, &PrintRequestFlow::machineMoved);
}

PrintRequestFlow::~PrintRequestFlow() = default;

QString PrintRequestFlow::handOffFolder() const {
  return context_.applicationSupportFolder + QStringLiteral("/KorvoFiles/ZPBArchive");
}

QString PrintRequestFlow::printFilesFolder() const {
  return context_.applicationSupportFolder + QStringLiteral("/KorvoFiles/");
}

QString PrintRequestFlow::getModelName(const QString& base) const {
  if (!context_.shelfNames || !context_.shelfNames->hasModelNamed(base)) return base;
  for (int n = 1;; ++n) {
    const QString name = QStringLiteral("%1_%2").arg(base).arg(n);
    if (!context_.shelfNames->hasModelNamed(name)) return name;
  }
}

int PrintRequestFlow::offlinePrinterType() const {
  return context_.offlinePrinterTypes ? context_.offlinePrinterTypes->getCurrentPrinterType()
                                      : PrinterTypeManager::kKorvo3;
}

bool PrintRequestFlow::slicing() const { return context_.machine->state(deviceIndex_) == State::Slicing; }

bool PrintRequestFlow::making() const {
  if (context_.machine->deviceUnderWay() != deviceIndex_) return false;
  const State state = context_.machine->state(deviceIndex_);
  return state == State::Exporting || state == State::Slicing || state == State::Packing;
}

bool PrintRequestFlow::printClicked(const Request& request) {
  if (context_.machine->printUnderWay() || busy()) return false;
  QRNLogInfo("printtabviewcontroller: print clicked");
  const std::shared_ptr<PrinterModel> printer = context_.printerList->currentPrinterModel();
  PrintPreconditionInputs checks;
  checks.printer = printer.get();
  checks.hasModels = request.hasModels;
  checks.showsPrintFile = request.showsPrintFile;
  checks.modelsOutsidePlate = request.modelsOutsidePlate;
  checks.modelsOffPlate = request.modelsOffPlate;
  if (const std::optional<AlertRequest> alert = printPreconditionAlert(checks)) {
    context_.alerts->runModal(*alert);
    return false;
  }
  const int device = printer ? printer->deviceIndex : -1;
  if (checks.showsPrintFile) {
    // A print file from the shelf goes as it is.
    return context_.machine->sendShelfFile(device, request.printFile);
  }
  deviceIndex_ = device;
  if (!context_.machine->printPressed(device)) return false;

  const quint64 number = ++requestNumber_;
  request_ = request;
  picturesReady_ = false;
  const QString folder = handOffFolder();
  QDir().mkpath(folder);

  const QString left = QStringLiteral("%1/%2_Left.stl").arg(folder, request.modelName);
  const QString right = QStringLiteral("%1/%2_Right.stl").arg(folder, request.modelName);
  const int written = request.exportModels ? request.exportModels(folder, request.modelName) : 0;
  file1_.clear();
  file2_.clear();
  if (written == 1) {
    if (QFileInfo::exists(left))
      file1_ = left;
    else if (QFileInfo::exists(right))
      file2_ = right;
  } else if (written == 2) {
    file1_ = left;
    file2_ = right;
  }

  modelName_ = getModelName(request.modelName);
  xmlFilePath_ = QStringLiteral("%1/%2.xml").arg(folder, modelName_);
  PrintJobInputs inputs;
  inputs.settings = context_.printSettings ? context_.printSettings->jobSettings() : std::nullopt;
  inputs.printer = printer.get();
  inputs.printerKind = context_.printerList->currentPrinter();
  inputs.offlinePrinterType = offlinePrinterType();
  inputs.xSize = request.xSize;
  inputs.ySize = request.ySize;
  inputs.file1 = file1_;
  inputs.file2 = file2_;
  const PrintJobConfigurationResult job = PrintJobConfiguration::generate(inputs);
  if (PrintSettingsRecord* custom = context_.customSettings) {
    if (job.raftReset) custom->changeRaftsValueTo(-1);
    if (job.supportsReset) custom->changeSupportsValueTo(-1);
  }

  context_.packer->createKorvoitInputXML(job.config, xmlFilePath_, this, [this, number](int result) {
    if (number != requestNumber_ || context_.machine->state(deviceIndex_) != State::Exporting) return;
    if (result != 0) {
      cleanUpDirectory();
      fail(flowText("The print file could not be made."), flowText("The job file could not be written."));
      return;
    }
    context_.machine->exported();
    QRNLogInfo("printtabviewcontroller: running offline korvoit task");
    korvoit_.runUnixTask(context_.applicationSupportFolder + QStringLiteral("/korvoit"), xmlFilePath_, file1_, file2_);
    // (A runner that ended at once has moved the request on to packing.)
    if (number == requestNumber_ && making()) preparePictures(number);
  });
  return true;
}

void PrintRequestFlow::slicingCompleted(bool success, bool cancelled, const QString& failure) {
  if (!slicing()) {
    // korvoit of a cancelled request ended: its leftovers go (no request
    // starts while it runs).
    cleanUpDirectory();
    emit changed();
    return;
  }
  if (cancelled) {
    // Ended from outside the print: the print ends as cancelled.
    cleanUpDirectory();
    context_.machine->cancel();
    return;
  }
  if (!success) {
    // A refused job sends nothing and leaves nothing behind; the user reads
    // the tool's own reason.
    cleanUpDirectory();
    fail(flowText("The print file could not be made."), failure);
    return;
  }
  startZPBProcessing();
}

void PrintRequestFlow::preparePictures(quint64 number) {
  const QString folder = handOffFolder();
  frontViewImagePath_ = picturePath(folder, modelName_, "_FrontView", "png");
  frontViewBmpImagePath_ = picturePath(folder, modelName_, "_FrontViewBmp", "bmp");
  isometricImagePath_ = picturePath(folder, modelName_, "_Isometric", "png");
  if (request_.renderPictures)
    request_.renderPictures(frontViewImagePath_, isometricImagePath_, frontViewBmpImagePath_);
  if (QFileInfo(frontViewBmpImagePath_).isFile()) {
    picturesReady_ = true;
    if (context_.machine->state(deviceIndex_) == State::Packing) packPrintFile();
    return;
  }
  // Without the view's own, the status BMP is made from the front view on
  // the worker, beside korvoit.
  context_.packer->convertPngToBmp(
      frontViewImagePath_, frontViewBmpImagePath_, this,
      [this, number, pictures = QStringList{frontViewImagePath_, frontViewBmpImagePath_, isometricImagePath_}](int) {
        if (number != requestNumber_ || !making()) {
          // Made for a request that ended meanwhile: its pictures go too (a
          // later request makes its own only after this answer).
          for (const QString& picture : pictures) QFile::remove(picture);
          return;
        }
        picturesReady_ = true;
        if (context_.machine->state(deviceIndex_) == State::Packing) packPrintFile();
      });
}

void PrintRequestFlow::startZPBProcessing() {
  context_.machine->sliced();
  zpbFileNameWithExtension_ = modelName_ + kPrintFileExtension;
  QDir().mkpath(printFilesFolder());
  zpbPath_ = printFilesFolder() + zpbFileNameWithExtension_;
  if (QFileInfo::exists(zpbPath_)) {
    QRNLogInfo(QStringLiteral("Existing korvo3 file found: deleting %1 to make way for the new.").arg(zpbPath_));
    QFile::remove(zpbPath_);
  }
  // Packed once the pictures are there too.
  if (picturesReady_) packPrintFile();
}

void PrintRequestFlow::packPrintFile() {
  const quint64 number = requestNumber_;
  const QString folder = handOffFolder();
  PrintFileInputs inputs;
  inputs.deviceType = PrintJobConfiguration::printerCode(context_.printerList->currentPrinter(), offlinePrinterType());
  inputs.slicedFile = QStringLiteral("%1/%2%3").arg(folder, modelName_, kPrintFileExtension);
  inputs.slicedFileSummary = QStringLiteral("%1/%2_summary.xml").arg(folder, modelName_);
  inputs.thumbnailImage = isometricImagePath_;
  inputs.statusViewImage = frontViewImagePath_;
  inputs.statusViewBMPImage = frontViewBmpImagePath_;
  inputs.basePath = folder + QLatin1Char('/');
  inputs.percentFillup = request_.fillPercentage;
  const QString path = zpbPath_;
  context_.packer->createKorvoZPBFile(path, inputs, this, [this, number, path](int result, const PrintFileHeader&) {
    if (number != requestNumber_ || context_.machine->state(deviceIndex_) != State::Packing) {
      // Packed for a request that was cancelled meanwhile.
      QFile::remove(path);
      cleanUpDirectory();
      return;
    }
    packingDone(result);
  });
}

void PrintRequestFlow::packingDone(int result) {
  QRNLogInfo(QStringLiteral("printtabviewcontroller: checking zpb path \"%1\"").arg(zpbPath_));
  if (result != 0 || !QFileInfo::exists(zpbPath_)) {
    QFile::remove(zpbPath_);
    cleanUpDirectory();
    fail(flowText("The print file could not be made."), flowText("Error creating print file"));
    return;
  }
  cleanUpDirectory();
  startTransfer();
}

void PrintRequestFlow::startTransfer() {
  if (request_.saveToDrive) {
    context_.machine->kept();
    // The save panel opens after this answer's handling, once no other
    // question is open.
    QMetaObject::invokeMethod(
        this,
        [this, path = zpbPath_] {
          context_.alerts->askInTurn(this, [this, path] {
            if (context_.saving) context_.saving->saveToDrive(path);
          });
        },
        Qt::QueuedConnection);
    return;
  }
  const std::shared_ptr<PrinterModel> printer =
      context_.printerList->at(context_.printerList->rowOfDevice(deviceIndex_));
  if (!printer) {
    // The printer went while the file was made.
    context_.machine->refused();
    return;
  }
  if (printer->isOffline) {
    // Save to Shelf: the file is named and put on the shelf.
    context_.machine->kept();
    offerForSaving(false);
    return;
  }
  if (!PrintJobMachine::printerTakesFile(printer->printerState)) {
    context_.machine->refused();
    offerForSaving(true);
    return;
  }
  if (!context_.shelf) {
    sendToPrinter(nullptr);
    return;
  }
  // The print file's shelf row is made before it is sent, so the print job
  // carries the shelf's record (its header and status picture).
  const quint64 number = requestNumber_;
  QPointer<PrintRequestFlow> self(this);
  context_.shelf->addPrintFile(zpbPath_, [self, number](std::shared_ptr<QRNModel> file) {
    if (!self || number != self->requestNumber_ || self->context_.machine->state(self->deviceIndex_) != State::Packing)
      return;
    self->sendToPrinter(std::move(file));
  });
}

void PrintRequestFlow::sendToPrinter(std::shared_ptr<QRNModel> file) {
  if (!file) {
    file = std::make_shared<QRNModel>();
    file->modelName = modelName_;
    file->isKorvoFile = true;
    file->fillPercentage = request_.fillPercentage;
  }
  // The printer keeps the file under this name; the build starts it by it.
  file->modelFileName = zpbFileNameWithExtension_;
  file->modelPath = zpbPath_;
  context_.machine->sendMadeFile(file);
}

void PrintRequestFlow::offerForSaving(bool printerBusy) {
  // The save dialog waits for a question that is open.
  context_.alerts->askInTurn(this, [this, path = zpbPath_, printerBusy] {
    if (context_.saving) context_.saving->saveGeneratedFile(path, printerBusy);
  });
}

void PrintRequestFlow::fail(const QString& message, const QString& reason) {
  context_.machine->preparationFailed();
  // Told once no other question is open.
  context_.alerts->askInTurn(
      this, [this, alert = criticalAlert(message, reason, flowText("OK"))] { context_.alerts->runModal(alert); });
}

void PrintRequestFlow::cancel() { context_.machine->cancel(); }

void PrintRequestFlow::machineMoved(int deviceIndex, State from, State to) {
  if (deviceIndex != deviceIndex_ || to != State::Cancelled) return;
  if (from == State::Exporting || from == State::Slicing || from == State::Packing) stopMaking(from == State::Packing);
}

void PrintRequestFlow::stopMaking(bool packing) {
  // Answers for this request that come later are dropped; a packing under
  // way finishes on the worker and its file is removed when it reports.
  ++requestNumber_;
  if (korvoit_.isRunning()) {
    // Its end cleans up.
    korvoit_.cancelKorvoitOperation();
    emit changed();
    return;
  }
  // Only this request's print file: an earlier one is on the shelf.
  if (packing) QFile::remove(zpbPath_);
  cleanUpDirectory();
}

void PrintRequestFlow::cleanUpDirectory() const {
  const QString folder = handOffFolder() + QLatin1Char('/');
  const QDir dir(folder);
  if (!dir.exists()) return;
  for (const QFileInfo& entry :
       dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
    if (entry.isDir() && !entry.isSymLink())
      QDir(entry.absoluteFilePath()).removeRecursively();
    else
      QFile::remove(entry.absoluteFilePath());
  }
}

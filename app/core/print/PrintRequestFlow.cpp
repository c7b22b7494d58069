#include "app/core/print/PrintRequestFlow.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>

#include "app/Source/Common/Logging/QRNLogging.h"
#include "app/core/print/BlockingPopupFlow.h"
#include "app/core/print/PrintPreconditions.h"
#include "app/core/print/PrintTabViewController.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/ports/Alerts.h"
#include "app/ports/ShelfRepository.h"

namespace {

QString flowText(const char* text) { return QCoreApplication::translate("PrintTabViewController", text); }

const QLatin1String kPrintFileExtension(".korvo3");

// States in which a printer takes a print file.
bool takesPrintFile(int state) { return state == 0 || state == 1 || state == 10 || state == 11; }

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
      buildControl_({context_.printers, context_.printerList, context_.jobs, context_.alerts, context_.scheduler,
                     context_.printTab}) {
  connect(&korvoit_, &KorvoitTask::completed, this, &PrintRequestFlow::slicingCompleted);
  connect(&korvoit_, &KorvoitTask::progressTextChanged, this,
          [this](const QString& text) { context_.popups->setPopupMessage(text); });
  connect(context_.printTab, &PrintTabViewController::transferSucceeded, this, [this] {
    if (state_ == State::Transferring) setState(State::Idle);
  });
  context_.printTab->setPrintRequestFlow(this);
}

PrintRequestFlow::~PrintRequestFlow() { context_.printTab->setPrintRequestFlow(nullptr); }

QString PrintRequestFlow::handOffFolder() const {
  return context_.applicationSupportFolder + QStringLiteral("/KorvoFiles/ZPBArchive");
}

QString PrintRequestFlow::printFilesFolder() const { return context_.applicationSupportFolder + QStringLiteral("/KorvoFiles/"); }

QString PrintRequestFlow::getModelName(const QString& base) const {
  if (!context_.shelfHasModel || !context_.shelfHasModel(base)) return base;
  for (int n = 1;; ++n) {
    const QString name = QStringLiteral("%1_%2").arg(base).arg(n);
    if (!context_.shelfHasModel(name)) return name;
  }
}

void PrintRequestFlow::setState(State state) {
  if (state_ == state) return;
  state_ = state;
  emit stateChanged(state);
}

bool PrintRequestFlow::printClicked(const Request& request) {
  if (state_ == State::Slicing || state_ == State::Packing) return false;
  QRNLogInfo("printtabviewcontroller: print clicked");
  context_.printTab->clearFrontViewImagePath();
  const std::shared_ptr<PrinterModel> printer = context_.printerList->currentPrinterModel();
  PrintPreconditionInputs checks;
  checks.printer = printer.get();
  checks.hasModels = request.hasModels;
  checks.showsPrintFile = context_.printTab->isKorvoFileDisplayed();
  checks.modelsOutsidePlate = request.modelsOutsidePlate;
  checks.modelsOffPlate = request.modelsOffPlate;
  if (const std::optional<AlertRequest> alert = printPreconditionAlert(checks)) {
    context_.alerts->runModal(*alert);
    return false;
  }
  if (checks.showsPrintFile) {
    // A print file from the shelf goes as it is.
    context_.printTab->startKorvoFileTransfer();
    return true;
  }

  const quint64 number = ++requestNumber_;
  request_ = request;
  picturesReady_ = false;
  context_.popups->showKorvoFileGenerationPopup();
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
  inputs.settings = context_.printSettings ? context_.printSettings() : std::nullopt;
  inputs.printer = printer.get();
  inputs.printerKind = context_.printerList->currentPrinter();
  inputs.offlinePrinterType = context_.offlinePrinterType ? context_.offlinePrinterType() : 0;
  inputs.xSize = request.xSize;
  inputs.ySize = request.ySize;
  inputs.file1 = file1_;
  inputs.file2 = file2_;
  const PrintJobConfigurationResult job = PrintJobConfiguration::generate(inputs);
  if ((job.raftReset || job.supportsReset) && context_.resetCustomSettings)
    context_.resetCustomSettings(job.raftReset, job.supportsReset);

  setState(State::Slicing);
  context_.packer->createKorvoitInputXML(job.config, xmlFilePath_, this, [this, number](int result) {
    if (number != requestNumber_ || state_ != State::Slicing) return;
    if (result != 0) {
      cleanUpDirectory();
      fail(flowText("The print file could not be made."), flowText("The job file could not be written."));
      return;
    }
    QRNLogInfo("printtabviewcontroller: running offline korvoit task");
    korvoit_.runUnixTask(context_.applicationSupportFolder + QStringLiteral("/korvoit"), xmlFilePath_, file1_,
                         file2_);
    // (A runner that ended at once has moved the request on to packing.)
    if (number == requestNumber_ && (state_ == State::Slicing || state_ == State::Packing)) preparePictures(number);
  });
  return true;
}

void PrintRequestFlow::slicingCompleted(bool success, bool cancelled, const QString& failure) {
  if (state_ != State::Slicing) return;
  if (cancelled) {
    // The tool's leftovers go with the request.
    cleanUpDirectory();
    setState(State::Idle);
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
  if (request_.renderPictures) request_.renderPictures(frontViewImagePath_, isometricImagePath_, frontViewBmpImagePath_);
  if (QFileInfo(frontViewBmpImagePath_).isFile()) {
    picturesReady_ = true;
    if (state_ == State::Packing) packPrintFile();
    return;
  }
  // Without the view's own, the status BMP is made from the front view on
  // the worker, beside korvoit.
  context_.packer->convertPngToBmp(
      frontViewImagePath_, frontViewBmpImagePath_, this,
      [this, number, pictures = QStringList{frontViewImagePath_, frontViewBmpImagePath_, isometricImagePath_}](int) {
        if (number != requestNumber_ || (state_ != State::Slicing && state_ != State::Packing)) {
          // Made for a request that ended meanwhile: its pictures go too (a
          // later request makes its own only after this answer).
          for (const QString& picture : pictures) QFile::remove(picture);
          return;
        }
        picturesReady_ = true;
        if (state_ == State::Packing) packPrintFile();
      });
}

void PrintRequestFlow::startZPBProcessing() {
  setState(State::Packing);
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
  inputs.deviceType = PrintJobConfiguration::printerCode(
      context_.printerList->currentPrinter(), context_.offlinePrinterType ? context_.offlinePrinterType() : 0);
  inputs.slicedFile = QStringLiteral("%1/%2%3").arg(folder, modelName_, kPrintFileExtension);
  inputs.slicedFileSummary = QStringLiteral("%1/%2_summary.xml").arg(folder, modelName_);
  inputs.thumbnailImage = isometricImagePath_;
  inputs.statusViewImage = frontViewImagePath_;
  inputs.statusViewBMPImage = frontViewBmpImagePath_;
  inputs.basePath = folder + QLatin1Char('/');
  inputs.percentFillup = request_.fillPercentage;
  const QString path = zpbPath_;
  context_.packer->createKorvoZPBFile(path, inputs, this, [this, number, path](int result, const PrintFileHeader&) {
    if (number != requestNumber_ || state_ != State::Packing) {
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
  const std::shared_ptr<PrinterModel> printer = context_.printerList->currentPrinterModel();
  if (!printer) {
    context_.popups->hideBlockingPopup();
    setState(State::Idle);
    return;
  }
  if (printer->isOffline || !takesPrintFile(printer->printerState)) {
    context_.popups->hideBlockingPopup();
    setState(State::Idle);
    if (context_.saveGeneratedFile) {
      context_.saveGeneratedFile(zpbPath_, !printer->isOffline);
      return;
    }
  }
  setState(State::Transferring);
  if (!context_.addToShelf) {
    sendToPrinter(nullptr);
    return;
  }
  // The print file's shelf row is made before it is sent, so the print job
  // carries the shelf's record (its header and status picture).
  const quint64 number = requestNumber_;
  QPointer<PrintRequestFlow> self(this);
  context_.addToShelf(zpbPath_, [self, number](std::shared_ptr<QRNModel> file) {
    if (!self || number != self->requestNumber_ || self->state_ != State::Transferring) return;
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
  context_.printTab->sendPrintFile(file);
  if (context_.printTab->isFileTransferComplete()) setState(State::Idle);
}

void PrintRequestFlow::fail(const QString& message, const QString& reason) {
  context_.popups->hideBlockingPopup();
  setState(State::Idle);
  AlertRequest alert;
  alert.style = AlertRequest::Style::Critical;
  alert.icon = QStringLiteral("Actions-failed");
  alert.message = message;
  alert.informativeText = reason;
  alert.buttons = {flowText("OK")};
  context_.alerts->runModal(alert);
}

void PrintRequestFlow::cancel() {
  switch (state_) {
    case State::Slicing:
      if (korvoit_.isRunning()) {
        // Its end cleans up.
        korvoit_.cancelKorvoitOperation();
        return;
      }
      ++requestNumber_;
      cleanUpDirectory();
      setState(State::Idle);
      return;
    case State::Packing:
      // The packing under way finishes on the worker; its file is removed
      // when it reports.
      ++requestNumber_;
      QFile::remove(zpbPath_);
      cleanUpDirectory();
      setState(State::Idle);
      return;
    default:
      return;
  }
}

void PrintRequestFlow::cleanUpDirectory() const {
  const QString folder = handOffFolder() + QLatin1Char('/');
  const QDir dir(folder);
  if (!dir.exists()) return;
  for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
    if (entry.isDir() && !entry.isSymLink())
      QDir(entry.absoluteFilePath()).removeRecursively();
    else
      QFile::remove(entry.absoluteFilePath());
  }
}

/*
 * Brings model files onto the shelf and models from there into the print tab. A drop or an open
 * becomes one Run: startRun makes it, next() imports one file at a time and is queued again by the
 * import's callback, and finishRun closes it and hands the added models to offerToPrintTab. The
 * last step is load3DPrintPreviewView, which reads the shelf's selectedModels, so callers set that
 * list first. The shelf's globalModelsList is what the print tab gets loaded with, so it has to
 * change together with the tab's own models.
 */
#include "app/core/shell/ModelLoadFlow.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <utility>

#include "app/core/base/CriticalAlert.h"
#include "app/core/base/VelmoraKeys.h"
#include "app/core/print/PrintTabViewController.h"
#include "app/core/printers/OfflinePrinterList.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterModel.h"
#include "app/core/shelf/ModelFileTypes.h"
#include "app/core/shelf/PrintabilityCheck.h"
#include "app/core/shelf/ShelfFileImporter.h"
#include "app/core/shelf/ShelfModel.h"
#include "app/core/shell/Navigation.h"
#include "app/ports/Account.h"
#include "app/ports/Alerts.h"
#include "app/ports/Scheduler.h"
#include "app/ports/SettingsList.h"
#include "app/ports/StoreEntities.h"

namespace {
QString loadText(const char* text) { return QCoreApplication::translate("AppWindowController", text); }
}  // namespace

// The files of one drop or open, put on the shelf one after another.
struct ModelLoadFlow::Run {
  QStringList pending;
  // Taken from the call that starts the run; files appended by a later call share it.
  bool fromDesktop = false;
  bool first = true;
  bool printFile = false;
  QList<std::shared_ptr<QRNModel>> added;
};

ModelLoadFlow::ModelLoadFlow(Context context, QObject* parent) : QObject(parent), context_(context) {}

ModelLoadFlow::~ModelLoadFlow() = default;

bool ModelLoadFlow::firstUseKey(const char* key) const {
  return context_.settings && context_.settings->getVelmoraDataforKey(QLatin1String(key)).toBool();
}

void ModelLoadFlow::unloadExistingModelsOnOpenGLView() { context_.printTab->unloadAllModels(); }

bool ModelLoadFlow::selectedModelsAreValid() {
  const bool loggedIn = context_.account && context_.account->isLoggedIn();
  const QString site = context_.account ? context_.account->cloudSiteName() : QString();
  const auto warning = PrintabilityCheck::warningFor(context_.shelf->selectedModels, loggedIn, site);
  if (!warning) return true;
  AlertRequest request;
  request.icon = QStringLiteral("Actions-messagebox-warning-icon");
  request.message = warning->title;
  request.informativeText = warning->informativeText;
  request.buttons = {loadText("No"), loadText("Yes")};
  // "No" is the first button, so an answer other than that one lets the models go on.
  return context_.alerts->runModal(request).button != IAlerts::kFirstButton;
}

QList<std::shared_ptr<QRNModel>> ModelLoadFlow::modelsInPrintTab() const { return context_.shelf->globalModelsList; }

bool ModelLoadFlow::isKorvoFileDisplayed() const { return context_.printTabModel->isKorvoFileDisplayed(); }

// True for an empty list too; null entries are passed over.
bool ModelLoadFlow::hasNoRealPrinter() const {
  for (const auto& printer : context_.printerList->printers()) {
    if (printer && !printer->isOffline) return false;
  }
  return true;
}

void ModelLoadFlow::openInPrintTab(const QList<std::shared_ptr<QRNModel>>& models) {
  context_.shelf->selectedModels = models;
  load3DPrintPreviewView();
}

void ModelLoadFlow::removeFromPrintTab(const std::shared_ptr<QRNModel>& row) {
  context_.printTab->removeModel(row);
  // load3DPrintPreviewView loads globalModelsList as a whole, so a row left in it would come back
  // with the next load.
  context_.shelf->globalModelsList.removeAll(row);
  context_.shelf->selectedModels.removeAll(row);
}

void ModelLoadFlow::setShelfSelectedModels(const QList<std::shared_ptr<QRNModel>>& models) {
  context_.shelf->shelfSelectedModels = models;
}

void ModelLoadFlow::setSyncedModels(const QList<std::shared_ptr<QRNModel>>& models) {
  context_.shelf->syncedModels = models;
}

void ModelLoadFlow::load3DPrintPreviewView() {
  ShelfModel& shelf = *context_.shelf;
  PrintTabViewController& printTab = *context_.printTab;
  if (shelf.selectedModels.isEmpty()) return;

  // The first model alone decides for the whole selection; an unset isKorvoFile counts as no print
  // file.
  const bool printFile =
      shelf.selectedModels.constFirst() && shelf.selectedModels.constFirst()->isKorvoFile.value_or(false);
  if (printFile) {
    // Done before the emptiness test, so that the offline printer does not pass for one found on
    // the network.
    context_.offlinePrinters->removeOfflinePrinterRetainingPrinterState();
    if (context_.printerList->isEmpty()) {
      context_.alerts->runModal(
          criticalAlert(loadText("No printer detected on the network. Cannot print file."), QString(), loadText("Ok")));
      return;
    }
    if (!selectedModelsAreValid()) {
      shelf.selectedModels.clear();
      return;
    }
    // A print file takes the place of what was loaded, whatever replaceExisting_ says. With A and
    // B loaded and C selected the list becomes C; a plain model C without replacing gives A, B, C.
    shelf.globalModelsList = shelf.selectedModels;
    unloadExistingModelsOnOpenGLView();
  } else {
    context_.offlinePrinters->addOfflinePrinterRetainingPrinterState();
    if (!selectedModelsAreValid()) {
      shelf.selectedModels.clear();
      return;
    }
    if (replaceExisting_) {
      shelf.globalModelsList.clear();
      unloadExistingModelsOnOpenGLView();
    }
    shelf.globalModelsList.append(shelf.selectedModels);
  }

  context_.printTabModel->didLoadView();
  printTab.highlightViewDirection(1);
  printTab.load3DPrintPreviewView(shelf.globalModelsList);
  context_.navigation->showPrintTabForModels();
}

Qt::DropAction ModelLoadFlow::draggingEntered(const QMimeData* data, Qt::DropActions allowed) {
  if (!data || !data->hasUrls()) return Qt::IgnoreAction;
  const QList<QUrl> urls = data->urls();
  if (urls.isEmpty()) return Qt::IgnoreAction;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile() || !StorageManagerFileTypes::isModelSupportedWithFileName(url.toLocalFile())) {
      return Qt::IgnoreAction;
    }
  }
  // Linking wins over copying: copy and move allowed gives copy, move alone is refused.
  if (allowed & Qt::LinkAction) return Qt::LinkAction;
  if (allowed & Qt::CopyAction) return Qt::CopyAction;
  return Qt::IgnoreAction;
}

void ModelLoadFlow::performDragOperation(const QMimeData* data) {
  if (!data || !data->hasUrls()) return;
  QStringList paths;
  for (const QUrl& url : data->urls()) {
    // File types are not checked here; next() skips the files the shelf does not take.
    if (url.isLocalFile()) paths.append(url.toLocalFile());
  }
  startRun(paths, false);
}

void ModelLoadFlow::openFiles(const QStringList& paths) {
  // Not under a question the user is answering (the files may take the
  // print tab's models away): after it.
  context_.alerts->askInTurn(this, [this, paths] { startRun(paths, true); });
}

void ModelLoadFlow::startRun(const QStringList& paths, bool fromDesktop) {
  // One drop or open at a time: a later one waits behind the files of an
  // earlier one.
  if (run_) {
    run_->pending.append(paths);
    return;
  }
  run_ = std::make_unique<Run>();
  run_->pending = paths;
  run_->fromDesktop = fromDesktop;
  next();
}

// Starts at most one import per call and returns; the loop goes round again only past unsupported
// files. With nothing left to import the run is finished.
void ModelLoadFlow::next() {
  while (run_ && !run_->pending.isEmpty()) {
    const QString path = run_->pending.takeFirst();
    if (!StorageManagerFileTypes::isModelSupportedWithFileName(path.section(QLatin1Char('/'), -1))) continue;
    // The shelf tab opens once per run, at the first supported file, so a run without one leaves
    // the user on the current tab.
    if (run_->first) {
      context_.navigation->shelfTabClicked();
      run_->first = false;
    }
    context_.importer->addLocalFileToShelf(path, true, this, [this, path](const ShelfAddResult& result) {
      if (!run_) return;
      // Files added before the cancel stay on the shelf but are not offered to the print tab,
      // since finishRun is not reached. In a drop a cancel skips just its own file.
      if (result.status == ShelfAddResult::Status::Cancelled && run_->fromDesktop) {
        // A cancelled rename stops the whole open.
        run_.reset();
        emit filesAdded();
        return;
      }
      // A file that could not be copied or read was shown; the others still go.
      if (result.status == ShelfAddResult::Status::Added) {
        run_->added.append(result.model);
        if (StorageManagerFileTypes::isKorvo3FileName(path)) run_->printFile = true;
      }
      // Later, so that a file read at once does not nest the next one in it,
      // and not under a question opened meanwhile.
      QMetaObject::invokeMethod(
          this, [this] { context_.alerts->askInTurn(this, [this] { next(); }); }, Qt::QueuedConnection);
    });
    return;
  }
  if (run_) finishRun();
}

void ModelLoadFlow::finishRun() {
  // Taken out of the member first, so isIdle() is already true when filesAdded is emitted and a
  // new run can start from there.
  const std::unique_ptr<Run> run = std::move(run_);
  emit filesAdded();
  if (run->added.isEmpty()) return;
  // A print file goes to the print tab only when it came alone: one print file and two models make
  // three added, and all three stay on the shelf.
  if (run->printFile && run->added.size() > 1) return;
  if (run->fromDesktop && !context_.navigation->view()) {
    // Opened before the window loaded (the command line at start): they go
    // on the same way once it has.
    context_.shelf->selectedModels = run->added;
    waitingIsPrintFile_ = run->printFile;
    shouldOpenFileModels_ = true;
    return;
  }
  offerToPrintTab(run->added, run->printFile, run->fromDesktop);
}

// The models come by value because windowLoaded passes the shelf's own selectedModels, the very
// list assigned below.
void ModelLoadFlow::offerToPrintTab(QList<std::shared_ptr<QRNModel>> added, bool printFile, bool fromDesktop) {
  // One of the two helps seen is enough to go on.
  if (!firstUseKey(VelmoraKeys::kFirstPrintHelp) && !firstUseKey(VelmoraKeys::kFirstShelfProgressHelp)) return;
  if (ShelfPage* shelfPage = context_.navigation->pages().shelf) {
    shelfPage->setIsKorvoFileSelected(printFile);
    if (!shelfPage->promptForReplaceExistingModels()) return;
  } else if (!fromDesktop) {
    return;
  }
  context_.shelf->selectedModels = std::move(added);
  load3DPrintPreviewView();
}

void ModelLoadFlow::windowLoaded() {
  if (!shouldOpenFileModels_) return;
  // Cleared before the wait, so a window loaded again does not offer the same models twice.
  shouldOpenFileModels_ = false;
  context_.scheduler->schedule(std::chrono::milliseconds(kDesktopOpenDelayMs), this, [this] {
    // After the help the window opened with.
    context_.alerts->askInTurn(this, [this] {
      offerToPrintTab(context_.shelf->selectedModels, std::exchange(waitingIsPrintFile_, false), true);
    });
  });
}

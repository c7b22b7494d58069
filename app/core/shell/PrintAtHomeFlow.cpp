/*
 * Carries out a web page's request to print a creation or keep it for later. A request either ends
 * at once with a message, starts a shelf sync, opens a model already on disk, or begins a
 * download. A download runs through callbacks: the creation's details are fetched, the file is
 * downloaded, moved into the model folder and given a row in storage, and the print tab is then
 * offered the row. One shared Request travels through these steps and remembers whether its
 * progress indicator is still up. A sync asked for while another runs is held in a flag and
 * started afterwards.
 */
#include "app/core/shell/PrintAtHomeFlow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

#include "app/core/base/LocalizedString.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/shelf/FileCopy.h"
#include "app/core/shelf/QRNFileExtensionValidator.h"
#include "app/core/shelf/QRNParsedModel.h"
#include "app/core/shelf/SafeFileName.h"
#include "app/core/shelf/ShelfFileImporter.h"
#include "app/core/shelf/ShelfModel.h"
#include "app/core/shelf/UserContentFolder.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/core/shell/PrintTabOpener.h"
#include "app/core/shell/ProgressIndicator.h"
#include "app/core/shell/ShellPages.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Alerts.h"
#include "app/ports/CreationDetails.h"
#include "app/ports/LinkDownloader.h"
#include "app/ports/StoreEntities.h"
#include "app/ports/WebLink.h"

namespace {

QString homeText(const char* text) { return QCoreApplication::translate("AppWindowController", text); }

// Missing and null entries both give nullopt, which lets printAtHome tell a page that sent no
// action from one that sent an unknown one.
std::optional<QString> textOf(const QVariantMap& dictionary, const char* key) {
  const auto found = dictionary.constFind(QLatin1String(key));
  if (found == dictionary.constEnd() || found->isNull()) return std::nullopt;
  return found->toString();
}

// Not every file system records a birth time; Qt then returns an invalid date, and the last
// modification stands in for it.
QDateTime creationDateOf(const QFileInfo& info) {
  const QDateTime birth = info.birthTime();
  return birth.isValid() ? birth : info.lastModified();
}

}  // namespace

// The state of one download, shared by the callbacks that carry it on, so it lives until the last
// of them is done. Several requests can be under way at once, each with its own.
struct PrintAtHomeFlow::Request {
  QString reference;
  QString creationName;
  QString link;
  QString folder;
  QRNParsedModel details;
  bool progressShown = false;
};

PrintAtHomeFlow::PrintAtHomeFlow(Context context, QObject* parent) : QObject(parent), context_(std::move(context)) {
  if (context_.sync) context_.sync->subscribeForSyncCallbacks(this);
}

// The subscription made in the constructor is undone here, so that the sync does not call back
// into a destroyed object.
PrintAtHomeFlow::~PrintAtHomeFlow() {
  if (context_.sync) context_.sync->unsubscribeFromSyncCallbacks(this);
}

// An empty button text means "OK". The alert is captured by value because it may be shown long
// after this call has returned.
void PrintAtHomeFlow::showAlert(const QString& message, const QString& icon, const QString& button) {
  if (!context_.alerts) return;
  AlertRequest alert;
  alert.message = message;
  alert.icon = icon;
  alert.buttons = {button.isEmpty() ? homeText("OK") : button};
  // A page's request ends later (a download): told once no other question
  // is open.
  context_.alerts->askInTurn(this, [this, alert] { context_.alerts->runModal(alert); });
}

// A missing list, an empty list and a list whose single entry is offline all count as having no
// printer.
bool PrintAtHomeFlow::hasNoUsablePrinter() const {
  if (!context_.printerList) return true;
  const auto& printers = context_.printerList->printers();
  return printers.isEmpty() || (printers.size() == 1 && printers.constFirst() && printers.constFirst()->isOffline);
}

// Handles one page request, with the checks ordered from those that need no download to the
// download itself. No action at all is taken as "Now"; an action other than "Later" or "Now", in
// any letter case, is ignored. Without storage nothing happens.
void PrintAtHomeFlow::printAtHome(const QVariantMap& dictionary) {
  if (!context_.storage) return;
  VPStorageManager& storage = *context_.storage;
  const std::optional<QString> action = textOf(dictionary, "print_action");
  const std::optional<QString> reference = textOf(dictionary, "item_reference");
  const QString name = textOf(dictionary, "creation_name").value_or(QString());
  const QString link = textOf(dictionary, "download_url").value_or(QString());
  const bool later = action && action->compare(QLatin1String("Later"), Qt::CaseInsensitive) == 0;
  const bool now = !action || action->compare(QLatin1String("Now"), Qt::CaseInsensitive) == 0;

  if (later) {
    if (storage.fetchModeliFPresentWithReference(reference)) {
      showAlert(homeText("File has been already added to your Shelf"));
      return;
    }
    showAlert(homeText("File has been added to your Shelf on Velmora. Sync started."));
    startShelfSync();
    return;
  }
  if (!now) return;
  // Asked only when the page named the action: a request without print_action goes on even with no
  // printer. The item then reaches the shelf through a sync rather than a download here.
  if (action && hasNoUsablePrinter() && VPStorageManager::isZPBModelWithFileName(name)) {
    if (storage.fetchModeliFPresentWithReference(reference)) {
      showAlert(homeText("File already added to your Shelf. No printer detected on the network. Cannot print file."));
      return;
    }
    showAlert(
        homeText("Item has been added to the Shelf, but no printers available to print hence cannot proceed "
                 "further. Sync started."));
    startShelfSync();
    return;
  }

  // Judged by the creation name, not by the link, so an unsupported type is turned away before
  // anything is fetched.
  if (!VPStorageManager::isModelSupportedWithFileName(name)) {
    showAlert(homeText("File format not supported. File has been added to your Shelf on Velmora."),
              QStringLiteral("Actions-messagebox-warning-icon"));
    return;
  }
  if (const auto existing = storage.fetchModeliFPresentWithReference(reference)) {
    // The row's flag alone is not enough: the file must still be on disk, since it may have been
    // deleted since the row was saved.
    if (existing->isModelPresent.value_or(false) && QFileInfo::exists(existing->modelPath.value_or(QString()))) {
      openIfConfirmed(existing);
      return;
    }
  }
  const QString folder = modelFolder();
  // The reference identifies the row to be stored, so a request with a missing or blank one ends
  // here, before any progress is shown.
  if (!reference || reference->trimmed().isEmpty()) return;

  auto request = std::make_shared<Request>();
  request->reference = *reference;
  request->creationName = name;
  request->link = link;
  request->folder = folder;
  // Counted together with progressShown; endProgress takes both back, so every way out of the
  // download must pass through it.
  ++pending_;
  request->progressShown = true;
  if (context_.progress) context_.progress->showProgressIndicatorWithText(localizedString("Downloading"));
  if (!context_.details) {
    fail(request);
    return;
  }
  context_.details->fetchCreationDetails(*reference, this,
                                         [this, request](bool success, const CloudCreationRecord& creation) {
                                           detailsArrived(request, success, QRNParsedModel(creation));
                                         });
}

// The folder depends on who is signed in at the time of the call. The request keeps the result, so
// a login change during the download does not move its target. Needs context_.storage, which
// printAtHome has checked.
QString PrintAtHomeFlow::modelFolder() const {
  const VPStorageManager& storage = *context_.storage;
  const QString folder = storage.isLoggedIn()
                             ? UserContentFolder::getCurrentUserDirectory(storage.applicationSupport(),
                                                                          storage.currentUserName().value_or(QString()))
                             : UserContentFolder::publicModelsDirectory(storage.applicationSupport());
  QDir().mkpath(folder);
  return folder;
}

ShelfPage* PrintAtHomeFlow::shelfPage() const { return context_.pages ? context_.pages->shelf : nullptr; }

// Offers a row to the print tab and returns false when there is no shelf page or the user
// declines. The page is told the kind of file before it asks, and the row is selected before the
// preview loads.
bool PrintAtHomeFlow::openIfConfirmed(const std::shared_ptr<QRNModel>& row) {
  ShelfPage* page = shelfPage();
  if (!page) return false;
  page->setIsKorvoFileSelected(row->isKorvoFile.value_or(false));
  if (!page->promptForReplaceExistingModels()) return false;
  if (context_.shelf) context_.shelf->selectedModels = {row};
  if (context_.printTab) context_.printTab->load3DPrintPreviewView();
  return true;
}

void PrintAtHomeFlow::startShelfSync() {
  if (!context_.sync) return;
  if (context_.sync->isSyncing()) {
    // Once the running sync ends, another brings the item.
    syncAgain_ = true;
    return;
  }
  context_.storage->syncCloudDataEnabled(true);
  context_.sync->startSyncService();
}

void PrintAtHomeFlow::syncAgainIfAsked() {
  if (!syncAgain_) return;
  // Cleared before the queued call, because startShelfSync sets it again if yet another sync is
  // running by then.
  syncAgain_ = false;
  // After the running sync has told everyone it ended.
  QMetaObject::invokeMethod(this, &PrintAtHomeFlow::startShelfSync, Qt::QueuedConnection);
}

// Does its work once per request: progressShown guards pending_ against being lowered twice when a
// later step ends the same request again.
void PrintAtHomeFlow::endProgress(Request& request) {
  if (!request.progressShown) return;
  request.progressShown = false;
  --pending_;
  if (context_.progress) context_.progress->hideProgressIndicator();
}

void PrintAtHomeFlow::fail(const std::shared_ptr<Request>& request) {
  endProgress(*request);
  showAlert(localizedString("Filenotdownloaded"), QString(), homeText("Cancel"));
}

void PrintAtHomeFlow::detailsArrived(const std::shared_ptr<Request>& request, bool success,
                                     const QRNParsedModel& details) {
  QRNLogInfo(QStringLiteral("appwindowcontroller: print at home url \"%1\"").arg(loggableLink(QUrl(request->link))));
  // A missing link is noticed only here, after the details have come back, and ends the request as
  // a failed download does.
  if (!success || !context_.downloader || request->link.isEmpty()) {
    fail(request);
    return;
  }
  request->details = details;
  const QUrl url(customurlencode(request->link));
  context_.downloader->download(url, request->folder, this, [this, request](const LinkDownloadResult& result) {
    downloadArrived(request, result);
  });
}

void PrintAtHomeFlow::downloadArrived(const std::shared_ptr<Request>& request, const LinkDownloadResult& result) {
  if (!result.success) {
    fail(request);
    return;
  }
  const std::shared_ptr<QRNModel> row = keepFile(*request, result.temporaryPath);
  if (!row) {
    // The temporary file belongs to this flow once the download succeeds. If keepFile had already
    // moved it, there is nothing left here to remove.
    QFile::remove(result.temporaryPath);
    fail(request);
    return;
  }
  // Taken down before the user can be asked about replacing models, so the indicator does not stay
  // up behind the question.
  endProgress(*request);
  request->details.populateQRNModel(*row);
  // The row keeps the item's reference and a name even when the details
  // leave them out: a reference is stored once only.
  if (row->modelReference.value_or(QString()).isEmpty()) row->modelReference = request->reference;
  if (row->modelName.value_or(QString()).isEmpty()) {
    // Cuts at the last dot only: "cup.v2.stl" gives "cup.v2".
    row->modelName = QFileInfo(request->creationName).completeBaseName();
  }
  VPStorageManager& storage = *context_.storage;
  storage.saveContext();
  if (row->isKorvoFile.value_or(false) && context_.importer) {
    // The print file's own header fills its print fields.
    QPointer<VPStorageManager> saver(&storage);
    context_.importer->readZPB(row, this, [saver](bool) {
      if (saver) saver->saveChanges();
    });
  }
  const QString fileName = row->modelFileName.value_or(QString());
  QRNLogInfo(QStringLiteral("appwindowcontroller: downloading model name \"%1\"").arg(fileName));
  if (QRNFileExtensionValidator::pathHasSupportedExtension(fileName)) {
    // The shelf is reloaded whether or not the user agreed to open the model, since the new row is
    // there either way.
    const auto open = [this, row] {
      openIfConfirmed(row);
      if (ShelfPage* page = shelfPage()) page->reloadShelf();
    };
    // The download ended by itself: the print tab's models change only once
    // the user has answered a question that is open.
    if (context_.alerts) {
      context_.alerts->askInTurn(this, open);
    } else {
      open();
    }
  } else {
    showAlert(homeText("File type currently not supported by the Korvo"),
              QStringLiteral("Actions-messagebox-warning-icon"));
  }
}

// Moves the downloaded file into the request's folder and creates its row, or returns null with no
// row added. The file is placed first, so a row is made only for a file that is already there.
std::shared_ptr<QRNModel> PrintAtHomeFlow::keepFile(const Request& request, const QString& temporaryPath) {
  VPStorageManager& storage = *context_.storage;
  // An item is never stored twice under one reference.
  if (storage.fetchModeliFPresentWithReference(request.reference)) return nullptr;
  const QString fileName = storedFileName(request.reference, request.creationName);
  const QString suffix = QFileInfo(fileName).suffix();
  const QString base = QDir(request.folder).filePath(QFileInfo(fileName).completeBaseName());
  QString path;
  // Renaming never replaces a file: a name taken meanwhile tries the next.
  for (int round = 0; round < 3 && path.isEmpty(); ++round) {
    const std::optional<QString> candidate = uniqueFilePathWithFileName(base, suffix);
    if (!candidate) break;
    if (QFile::rename(temporaryPath, *candidate)) path = *candidate;
  }
  if (path.isEmpty()) return nullptr;
  const std::shared_ptr<QRNModel> row = storage.insertModel();
  if (!row) {
    // Without a row nothing would refer to the moved file, so it is deleted again.
    QFile::remove(path);
    return nullptr;
  }
  const QFileInfo info(path);
  row->username = storage.currentUserName();
  row->modelPath = path;
  row->modelFileName = info.fileName();
  row->isThumbnailGenerated = false;
  row->modelThumbnailPath = std::nullopt;
  row->isFromCloud = true;
  row->isModelSupported = true;
  row->isModelPresent = true;
  row->dateCreated = creationDateOf(info);
  row->dateModified = creationDateOf(info);
  const bool printFile = VPStorageManager::isZPBModelWithFileName(request.creationName);
  row->isKorvoFile = printFile;
  if (printFile) {
    // A print file starts with the current print settings; downloadArrived then has its header
    // read when there is an importer.
    if (const auto settings = storage.printModel()) {
      row->modelLayerThickness = settings->layers;
      row->modelDensity = settings->density;
      row->modelRafts = settings->rafts;
      row->modelSupports = settings->supports;
    }
  }
  storage.saveContext();
  return row;
}

// Builds the file name from the reference and the page's name for the creation. For reference "r1"
// and name "a/b\part.v2.s-tl", the last component is "part.v2.s-tl", the stem "part.v2" and the
// extension, stripped to letters and digits, "stl"; "r1_part.v2" is then made safe as a file name
// and ".stl" added.
QString PrintAtHomeFlow::storedFileName(const QString& reference, const QString& creationName) {
  // Only the last component of what the page calls the file counts.
  const QString last = creationName.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
  const int dot = last.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot >= 0 ? last.left(dot) : last;
  QString extension = dot >= 0 ? last.mid(dot + 1) : QString();
  extension.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
  const QString component = safeFileNameComponent(reference + QLatin1Char('_') + stem);
  return extension.isEmpty() ? component : component + QLatin1Char('.') + extension;
}

std::optional<QString> PrintAtHomeFlow::uniqueFilePathWithFileName(const QString& path, const QString& suffix) {
  return unusedFilePath(path, suffix);
}

// Encodes the part before the first "?" and, after it, changes only plus signs, which servers
// commonly read as spaces in a query. "a b.stl?k=x+y" becomes "a%20b.stl?k=x%2By". Splitting gives
// at least one piece even for empty text, so constFirst has something to return.
QString PrintAtHomeFlow::customurlencode(const QString& text) {
  const QStringList pieces = text.split(QLatin1Char('?'));
  // Characters a link may hold stay; an escape already made stays one.
  QString result = QString::fromUtf8(QUrl::toPercentEncoding(pieces.constFirst(), "!#$&'()*+,/:;=@[]~%"));
  result += QLatin1Char('?');
  for (int i = 1; i < pieces.size(); ++i) {
    QString piece = pieces.at(i);
    piece.replace(QLatin1Char('+'), QStringLiteral("%2B"));
    result += piece;
  }
  return result;
}

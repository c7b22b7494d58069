/*
 * Runs the shelf: lists the stored models and print files, keeps the selection within its rules,
 * and takes rows through adding, drawing, syncing, printing, exporting and deleting. A change in
 * the storage arrives at storageChanged, which refreshes the listing and queues rows not met
 * before. Drawing, header reads and sync steps report back later through callbacks that update the
 * same rows. Sets of object IDs record which rows are seen, queued or being read, so later steps
 * can tell what is under way. The end of drawing can start a sync, and the end of a sync starts
 * drawing again.
 */
#include "app/core/shelf/ShelfViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include "app/core/shelf/FileCopy.h"
#include "app/core/shelf/QRNFileExtensionValidator.h"
#include "app/core/shelf/ShelfFileImporter.h"
#include "app/core/shelf/ShelfHost.h"
#include "app/core/shelf/ShelfPanels.h"
#include "app/core/shelf/SoftwareUpdateTrigger.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/core/shelf/VPSyncService.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Alerts.h"
#include "app/ports/StoreEntities.h"

namespace {

// The free functions here have no tr() of their own; the fixed context keeps their texts together
// with the class's translations.
QString shelfTr(const char* text) { return QCoreApplication::translate("ShelfViewController", text); }

// A null row and a row whose flag was never set both count as not being a print file.
bool isPrintFile(const std::shared_ptr<QRNModel>& row) { return row && row->isKorvoFile.value_or(false); }

// A print file on disk whose header was never read into its row (the
// program ended while it was read): reading it makes it one printer line's
// or the other's.
bool isHeaderUnread(const std::shared_ptr<QRNModel>& row) {
  // Both kind flags must be unset: once either has a value, true or false, the header counts as
  // read. The file must also be on disk now, since the row can outlive it.
  return isPrintFile(row) && row->isModelPresent.value_or(false) && !row->isKorvoPrintFile.has_value() &&
         !row->isVrdPrintFile.has_value() && QFileInfo::exists(row->modelPath.value_or(QString()));
}

// Quotes each name and puts a comma between them: gear and cup become 'gear', 'cup'. An empty list
// gives an empty text.
QString joinedNames(const QStringList& names) {
  QString text;
  for (int i = 0; i < names.size(); ++i) {
    text += (i == 0 ? QStringLiteral("'%1'") : QStringLiteral(", '%1'")).arg(names.at(i));
  }
  return text;
}

// The reason an upload rejection code gives, with the sentence naming the
// model in place of its %1; nothing for a code that is not a rejection.
std::optional<QString> rejectionReason(int code) {
  // The %1 is left in the returned text on purpose; modelUploadFailed fills it. The empty result
  // for other codes is what tells a refused file from an upload that merely failed and may be
  // tried again.
  switch (code) {
    case 608:
      return shelfTr("%1 Unauthorized file type.");
    case 609:
      return shelfTr("%1 Invalid file geometry.");
    case 610:
      return shelfTr("%1 The model is not water tight.");
    case 611:
      return shelfTr("%1 The model file is invalid.");
    case 612:
    case 613:
    case 614:
      return shelfTr("%1 Invalid model extents.");
    case 615:
      return shelfTr("%1 Invalid model surface area.");
    case 616:
      return shelfTr("%1 Invalid model volume.");
    default:
      return std::nullopt;
  }
}

// Strips the given characters from both ends and leaves those in the middle alone. If the text
// consists of nothing else, start meets end and the result is empty.
QString trimmedOf(const QString& text, const QString& characters) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && characters.contains(text.at(start))) ++start;
  while (end > start && characters.contains(text.at(end - 1))) --end;
  return text.mid(start, end - start);
}

}  // namespace

ShelfViewController::ShelfViewController(Context context, QObject* parent)
    : QObject(parent), context_(std::move(context)) {
  // The timer has this object as its context, so work still waiting is dropped when the shelf is
  // destroyed. A schedule supplied from outside need not do that, which is why the scheduled
  // lambdas hold a QPointer to the shelf as well.
  if (!context_.schedule) {
    context_.schedule = [this](int ms, std::function<void()> work) { QTimer::singleShot(ms, this, std::move(work)); };
  }
  if (context_.storage) {
    connect(context_.storage, &VPStorageManager::modelsChanged, this, &ShelfViewController::storageChanged);
  }
}

ShelfViewController::~ShelfViewController() {
  // Both the sync service and the thumbnail generator hold a plain pointer to this object; they
  // must let go of it here or a late report would reach a destroyed shelf.
  if (subscribed_ && context_.sync) context_.sync->unsubscribeFromSyncCallbacks(this);
  if (context_.thumbnails) context_.thumbnails->setDelegate(nullptr);
}

bool ShelfViewController::isSignedIn() const { return context_.storage && context_.storage->isLoggedIn(); }

// An empty name stands for no known user. Code that compares creators has to allow for that, as a
// row without a creator also reads as empty.
QString ShelfViewController::userName() const {
  return context_.storage ? context_.storage->currentUserName().value_or(QString()) : QString();
}

// Blocks until the user answers, and drops the answer: for messages that leave nothing to choose.
// An empty button list becomes a single OK.
void ShelfViewController::showAlert(const QString& message, const QString& informativeText, const QString& icon,
                                    const QStringList& buttons) {
  if (!context_.alerts) return;
  AlertRequest request;
  request.style = AlertRequest::Style::Warning;
  request.icon = icon;
  request.message = message;
  request.informativeText = informativeText;
  request.buttons = buttons.isEmpty() ? QStringList{shelfTr("OK")} : buttons;
  context_.alerts->runModal(request);
}

void ShelfViewController::showSyncFailure(const QString& informativeText) {
  if (!context_.alerts) return;
  AlertRequest request;
  request.style = AlertRequest::Style::Warning;
  request.icon = QStringLiteral("Actions-failed");
  request.message = shelfTr("Model Sync Failed");
  request.informativeText = informativeText;
  request.buttons = {shelfTr("OK")};
  // The sync ends by itself: told once no other question is open.
  context_.alerts->askInTurn(this, [this, request] { context_.alerts->runModal(request); });
}

void ShelfViewController::awakeFromNib() {
  // Filter and sort are set directly, not through their setters, so the listing is fetched once
  // instead of once per value.
  filterType_ = 3;
  sortObjectType_ = 1;
  reloadData();
  // What the store holds at set-up is not new.
  if (context_.storage) {
    // Without this, the first storage change would make queueNewRows take the whole stored shelf
    // for new rows, queue their pictures again and ask for syncs. It has to be done before the
    // sync below can add rows.
    for (const auto& row : context_.storage->retrieveModelsFromDatabase()) seenRows_.insert(row->objectID);
  }
  // Lets the next end of drawing run the software update check once.
  displayedAlready_ = false;
  // Subscribed before the sync is started, so that its first reports are not missed; the flag
  // keeps a second set-up from subscribing twice.
  if (context_.sync && !subscribed_) {
    context_.sync->subscribeForSyncCallbacks(this);
    subscribed_ = true;
  }
  syncShelfWithVelmora();
  if (context_.thumbnails) context_.thumbnails->setDelegate(this);
  generateThumbnails();
}

// ---- Listing ----------------------------------------------------------------

void ShelfViewController::reloadData() {
  // Fetches the rows that match the search, filter and sort, then drops from the selection what is
  // no longer among them. If the fetch fails, the user is told and the old listing and selection
  // stay as they were.
  if (!context_.storage) return;
  const QString search = searchtext_.trimmed();
  QString error;
  const auto rows = context_.storage->fetchModels(search.isEmpty() ? std::nullopt : std::optional<QString>(search),
                                                  sortObjectType_, sortObjectType_ != 1, filterType_, &error);
  if (!rows) {
    showAlert(shelfTr("Error retrieving data: %1").arg(error), QString(), QStringLiteral("Actions-failed"),
              {shelfTr("Oops")});
    return;
  }
  listModel_.setRows(*rows);
  // The selection keeps the rows that are still listed.
  QList<std::shared_ptr<QRNModel>> kept;
  // Rows are compared by pointer, not by content: a row stays selected if the storage hands back
  // the same object. The order of the selection is kept, so kept differs from selection_ exactly
  // when something was dropped.
  for (const auto& row : selection_) {
    if (rows->contains(row)) kept.append(row);
  }
  if (kept != selection_) {
    selection_ = kept;
    applySelectionRules();
  } else {
    // The selection is the same, but the rows in the list may be new ones whose selectable flag
    // has not been worked out yet.
    updateSelectability();
    emit selectionChanged();
  }
}

void ShelfViewController::reloadWithSearchText(const QString& text) {
  searchtext_ = text;
  reloadData();
}

void ShelfViewController::reloadShelf() {
  // Unlike reloadData, this takes the rows from retrieveModelsFromDatabase without applying the
  // search text, filter or sort. It also runs the selection rules even if nothing was dropped, and
  // restarts the drawing for the new listing.
  if (!context_.storage) return;
  if (!isSignedIn()) {
    syncIndicatorShown_ = false;
    emit syncIndicatorChanged(false);
  }
  const auto rows = context_.storage->retrieveModelsFromDatabase();
  for (int i = 0; i < listModel_.rows().size(); ++i) {
    QRNLogInfo(
        QStringLiteral("shelf before has model \"%1\" at index %2").arg(listModel_.rows().at(i)->description()).arg(i));
  }
  listModel_.setRows(rows);
  for (int i = 0; i < rows.size(); ++i) {
    QRNLogInfo(QStringLiteral("shelf now has model \"%1\" at index %2").arg(rows.at(i)->description()).arg(i));
  }
  QList<std::shared_ptr<QRNModel>> kept;
  for (const auto& row : selection_) {
    if (rows.contains(row)) kept.append(row);
  }
  selection_ = kept;
  applySelectionRules();
  generateThumbnails();
}

void ShelfViewController::setSortObjectType(int sort) {
  sortObjectType_ = sort;
  reloadData();
}

void ShelfViewController::setFilterBit(int bit, bool on) {
  // Sets or clears one bit and leaves the others: with a filter of 3, switching bit 1 off gives 2,
  // and switching it on again gives 3.
  filterType_ = on ? (filterType_ | bit) : (filterType_ & ~bit);
  reloadData();
}

void ShelfViewController::didSelectSortEntry(int typeNumber) {
  if (typeNumber == kSortMenuName) setSortObjectType(VPStorageManager::kSortByName);
  if (typeNumber == kSortMenuDate) setSortObjectType(VPStorageManager::kSortByDate);
}

void ShelfViewController::didToggleFilterEntry(int typeNumber, bool on) {
  if (typeNumber == kFilterMenuPrintFiles) setFilterBit(VPStorageManager::kFilterPrintFiles, on);
  if (typeNumber == kFilterMenu3DFiles) setFilterBit(VPStorageManager::kFilterModelFiles, on);
}

// Rows the shelf sees for the first time: a new local model goes to the
// thumbnail generator and asks for a sync once its picture is drawn; a new
// local print file asks for a sync at once.
void ShelfViewController::queueNewRows() {
  // Works by comparing the storage with the IDs in seenRows_, so it can be called after any
  // change, however small, and handles a row once.
  if (!context_.storage) return;
  for (const auto& row : context_.storage->retrieveModelsFromDatabase()) {
    if (seenRows_.contains(row->objectID)) continue;
    seenRows_.insert(row->objectID);
    // Cloud rows are marked as seen but not queued: their file may still be on its way, and
    // didFinishDownloadOfModel starts the drawing or the header read once it is here.
    if (row->isFromCloud.value_or(false)) continue;
    if (isPrintFile(row)) {
      syncShelfWithVelmora();
    } else {
      // The flag is picked up by didFinishLoadingThumbnails. The sync waits until then because
      // isLocalModelToSend turns down a model without a picture.
      localModelAdded_ = true;
      // A row that generateThumbnails has already handed over is in thumbnailsQueued_ and must not
      // be queued a second time.
      if (context_.thumbnails && !row->isThumbnailGenerated && !thumbnailsQueued_.contains(row->objectID)) {
        thumbnailsQueued_.insert(row->objectID);
        context_.thumbnails->generateThumbnailForModel(row);
      }
    }
  }
}

void ShelfViewController::storageChanged() {
  // The listing shows the store as it is now; what is new gets its picture.
  reloadData();
  queueNewRows();
}

// ---- Adding -----------------------------------------------------------------

QStringList ShelfViewController::addPanelExtensions() {
  // The panel offers what the validator accepts, less these two extensions; the validator's own
  // list is not changed.
  QStringList extensions = QRNFileExtensionValidator::validExtensions();
  extensions.removeAll(QStringLiteral("3dm"));
  extensions.removeAll(QStringLiteral("zpb"));
  return extensions;
}

void ShelfViewController::addClicked() {
  if (context_.thumbnails) context_.thumbnails->setDelegate(this);
  if (!context_.panels) return;
  const QStringList chosen = context_.panels->chooseModelFiles(addPanelExtensions());
  if (chosen.isEmpty()) return;
  // The shelf may be destroyed during the delay, so the waiting work checks for it before use. The
  // chosen paths are copied into the lambda.
  QPointer<ShelfViewController> self(this);
  context_.schedule(kAddDelayMs, [self, chosen] {
    if (self) self->addChosenFiles(chosen);
  });
}

void ShelfViewController::addChosenFiles(const QStringList& paths) {
  for (const QString& path : paths) {
    // A file of exactly the limit is accepted. A path that does not exist has size 0, so it passes
    // this check and is left to the importer to judge.
    const qint64 size = QFileInfo(path).size();
    if (size > kMaximumAddedFileBytes) {
      QRNLogWarn(QStringLiteral("rejecting large model file: %1").arg(path));
      showAlert(shelfTr("Invalid File"), shelfTr("Files greater than 50MB are not supported."),
                QStringLiteral("Actions-failed"));
      continue;
    }
    QRNLogInfo(QStringLiteral("add local model: %1").arg(path));
    // A cancelled rename stops this file only; the others still come.
    addLocalFileToShelf(path, true);
  }
}

void ShelfViewController::addLocalFileToShelf(const QString& path, bool copyIntoAppFolder,
                                              std::function<void(const std::shared_ptr<QRNModel>&)> added) {
  // The callback is optional. It receives the new row, or null for every outcome other than Added;
  // without an importer it is called with null before this method returns.
  if (!context_.importer) {
    if (added) added(nullptr);
    return;
  }
  context_.importer->addLocalFileToShelf(path, copyIntoAppFolder, this, [added](const ShelfAddResult& result) {
    if (added) added(result.status == ShelfAddResult::Status::Added ? result.model : nullptr);
  });
}

// ---- Selection --------------------------------------------------------------

void ShelfViewController::setSelection(const QList<std::shared_ptr<QRNModel>>& rows) {
  // The host is told of the selection while the rules are being applied; if it answers by setting
  // a selection, that call is ignored here instead of starting the rules over. Setting the same
  // rows in the same order is also a no-op, so no signal goes out.
  if (applyingSelection_ || rows == selection_) return;
  selection_.clear();
  for (const auto& row : rows) {
    // Null rows, rows that are not listed and duplicates are left out, so a selection made of
    // nothing else ends up empty.
    if (row && listModel_.indexOf(row) >= 0 && !selection_.contains(row)) selection_.append(row);
  }
  applySelectionRules();
}

void ShelfViewController::showModel(const std::shared_ptr<QRNModel>& row) {
  if (!row) return;
  // A row hidden by the search or the filter is brought into the listing first, since setSelection
  // drops what is not listed. The search is cleared and the bit for the row's kind is added; the
  // other filter bits stay.
  if (listModel_.indexOf(row) < 0) {
    searchtext_.clear();
    filterType_ |= isPrintFile(row) ? VPStorageManager::kFilterPrintFiles : VPStorageManager::kFilterModelFiles;
    reloadData();
  }
  setSelection({row});
  emit modelShown(row);
}

void ShelfViewController::applySelectionRules() {
  applyingSelection_ = true;
  // A click that selects a row changes the selection first and reaches clickObject afterwards.
  // This mark tells clickObject not to undo that selection, and it expires by itself if no click
  // follows.
  observedSelection_ = true;
  // Only the newest timer may clear the mark. If selections 1 and 2 follow each other quickly, the
  // timer of 1 finds generation 2 and does nothing, so selection 2 keeps its full time.
  const int generation = ++observedSelectionGeneration_;
  QPointer<ShelfViewController> self(this);
  context_.schedule(kObservedSelectionMs, [self, generation] {
    if (self && self->observedSelectionGeneration_ == generation) self->observedSelection_ = false;
  });

  // Either one print file alone, or any number of models.
  for (int pass = 0; pass < 2; ++pass) {
    // The second pass is there for a selection the first pass has cut down to one row. With
    // nothing selected before, choosing print file P and model M leaves M after pass one, and pass
    // two sets the flags for M alone. If P was selected and M is added, P stays. Two print files
    // chosen together leave nothing, which the check after the loop settles.
    if (selection_.size() == 1) {
      isKorvoFileSelected_ = isPrintFile(selection_.constFirst());
      selectedKorvoFile_ = isKorvoFileSelected_ ? selection_.constFirst() : nullptr;
      break;
    }
    if (selection_.size() < 2) break;
    // A print file that was the selection stays it alone; otherwise the
    // models of the new selection.
    if (isKorvoFileSelected_ && selectedKorvoFile_ && selection_.contains(selectedKorvoFile_)) {
      selection_ = {selectedKorvoFile_};
    } else {
      QList<std::shared_ptr<QRNModel>> models;
      for (const auto& row : selection_) {
        if (!isPrintFile(row)) models.append(row);
      }
      selection_ = models;
      isKorvoFileSelected_ = false;
      selectedKorvoFile_ = nullptr;
    }
  }
  if (selection_.isEmpty()) {
    isKorvoFileSelected_ = false;
    selectedKorvoFile_ = nullptr;
  }
  // Needs the final selection and print file flags, so it comes after the rules; the host and the
  // listeners then find the list already up to date.
  updateSelectability();
  if (context_.host) context_.host->setShelfSelectedModels(selection_);
  // Cleared before the signal, so a listener may change the selection from within
  // selectionChanged.
  applyingSelection_ = false;
  emit selectionChanged();
}

void ShelfViewController::updateSelectability() {
  // With nothing selected every row can be chosen. A selected print file leaves itself as the one
  // selectable row; selected models leave the other models selectable and shut out print files.
  for (const auto& row : listModel_.rows()) {
    if (selection_.isEmpty()) {
      row->selectable = true;
    } else if (isKorvoFileSelected_) {
      row->selectable = row == selectedKorvoFile_;
    } else {
      row->selectable = !isPrintFile(row);
    }
  }
  listModel_.selectabilityChanged();
}

QString ShelfViewController::selectedText() const { return shelfTr("%1 selected").arg(selection_.size()); }

void ShelfViewController::clickObject(const std::shared_ptr<QRNModel>& row) {
  if (observedSelection_) {
    // This click made the selection: it stays.
    observedSelection_ = false;
    return;
  }
  // A click on a row that was selected earlier takes it out of the selection; a click on an
  // unselected row is left to the selection handling.
  if (!row || !selection_.contains(row)) return;
  selection_.removeAll(row);
  applySelectionRules();
}

void ShelfViewController::deSelectButtonClicked() { setSelection({}); }

// ---- Deleting, exporting, details --------------------------------------------

void ShelfViewController::deleteClicked() {
  // A copy, because deleteModel changes selection_ while the loop below runs over these rows.
  const QList<std::shared_ptr<QRNModel>> rows = selection_;
  QString question;
  if (rows.size() == 1) {
    const auto& row = rows.constFirst();
    // A model whose picture is still being drawn cannot be deleted yet.
    if (!row->isThumbnailGenerated) return;
    // Decides the wording alone. Signed out, the file counts as the user's own; signed in, the
    // creator must match a user name that is not empty.
    const bool own = !isSignedIn() || (!userName().isEmpty() && row->modelCreator.value_or(QString()) == userName());
    question = own ? shelfTr("Are you sure you want to delete the file?")
                   : shelfTr("Are you sure you want to remove file from your Shelf?");
  } else {
    question = shelfTr("Are you sure you want to delete the selected files?");
  }
  if (!context_.alerts) return;
  AlertRequest request;
  request.style = AlertRequest::Style::Warning;
  request.icon = QStringLiteral("Recycle_Bin");
  request.message = question;
  request.buttons = {shelfTr("Yes"), shelfTr("No")};
  // The first button is Yes; whatever else comes back leaves the rows alone.
  if (context_.alerts->runModal(request).button != IAlerts::kFirstButton) return;

  for (const auto& row : rows) {
    if (!row->isThumbnailGenerated) break;
    // A cloud row is removed from the shelf after the service reports success, so a failed
    // deletion leaves it in place. A local row goes at once. Without a sync service, cloud rows
    // are passed over.
    if (row->isFromCloud.value_or(false)) {
      if (!context_.sync) continue;
      const bool author = isSignedIn() && row->modelCreator.value_or(QString()) == userName();
      QPointer<ShelfViewController> self(this);
      context_.sync->deleteCloudModel(row, author, this, [self](const CloudDeletionResult& result) {
        if (!self || !result.success || result.creationReference.isEmpty()) return;
        // The row the deletion was asked for, whatever the shelf shows now.
        if (const auto named = self->context_.storage->fetchModeliFPresentWithReference(result.creationReference)) {
          self->deleteModel(named);
        }
      });
    } else {
      deleteModel(row);
    }
  }
}

void ShelfViewController::deleteModel(const std::shared_ptr<QRNModel>& row) {
  if (!row || !context_.storage) return;
  // The print tab lets go of the row first, before its files disappear from under it. The paths
  // are then read from the row while it still exists in the storage.
  if (context_.host) context_.host->removeFromPrintTab(row);
  VPStorageManager& storage = *context_.storage;
  storage.deleteModelPath(row->modelPath.value_or(QString()));
  storage.deleteThumbnail(row->modelThumbnailPath.value_or(QString()));
  if (isPrintFile(row)) storage.deleteThumbnail(row->frontViewThumbnailPath.value_or(QString()));
  selection_.removeAll(row);
  storage.deleteModel(row);
  // Deleting one of several selected rows clears the rest of the selection too.
  if (!selection_.isEmpty()) setSelection({});
}

void ShelfViewController::exportClicked() {
  if (!context_.panels) return;
  const QString folder = context_.panels->chooseExportFolder();
  if (folder.isEmpty()) return;
  exportSelectionToFolder(folder);
}

void ShelfViewController::exportSelectionToFolder(const QString& folder) {
  QStringList existing;
  QStringList errors;
  int copied = 0;
  for (const auto& row : selection_) {
    // Only the name's last component is written, into the chosen folder.
    const QString name = row->modelFileName.value_or(QString()).section(QLatin1Char('/'), -1);
    // A stored name of parts/gear.stl has become gear.stl by now, while parts/ has become empty.
    // An empty name, a dot or two dots would point at the chosen folder or its parent instead of a
    // file in it.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
      errors.append(shelfTr("'%1' is not a name a file can have.").arg(row->modelFileName.value_or(QString())));
      continue;
    }
    const QString destination = QDir(folder).filePath(name);
    // exists() follows links and says no for a link whose target is gone, so the link itself is
    // checked as well. Files already in the folder are not overwritten.
    if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink()) {
      existing.append(destination);
      continue;
    }
    QString reason;
    if (copyFileToNewPath(row->modelPath.value_or(QString()), destination, &reason)) {
      ++copied;
    } else {
      // Both values go into one arg call, so a percent sign followed by a digit in the file name
      // is not taken for a place to fill.
      errors.append(shelfTr("%1: %2").arg(name, reason));
    }
  }
  // Skipped files are reported apart from errors and do not hold back the success message: with
  // three selected, one already there and two copied, the user sees both messages. If nothing was
  // copied, no success is claimed.
  if (!existing.isEmpty()) {
    showAlert(shelfTr("Files with these names already exist:"), existing.join(QLatin1Char('\n')), QString());
  }
  if (!errors.isEmpty()) {
    showAlert(shelfTr("An error occurred while exporting files:"), errors.join(QLatin1Char('\n')), QString());
  } else if (copied > 0) {
    if (context_.alerts) {
      AlertRequest request;
      request.style = AlertRequest::Style::Informational;
      request.message = shelfTr("Selected models were exported successfully");
      request.buttons = {shelfTr("OK")};
      context_.alerts->runModal(request);
    }
  }
}

void ShelfViewController::infoClicked() { emit showModelDetailsRequested(); }

bool ShelfViewController::validateMenuItem(const QString& title) const {
  // Titles are compared after translation, so the menu has to use the same translated texts. An
  // unknown title is disabled.
  if (title == shelfTr("Add...")) return true;
  if (title == shelfTr("Export As...") || title == shelfTr("Delete")) return areModelsSelected();
  return false;
}

// ---- Print now ---------------------------------------------------------------

bool ShelfViewController::promptFileNotSupportedMessage() {
  // Returns true if printing must stop. A row is a problem if its file is gone, it is not marked
  // present, or its picture is not drawn yet. One message covers the whole selection.
  bool problem = false;
  for (const auto& row : selection_) {
    if (!QFileInfo::exists(row->modelPath.value_or(QString())) || !row->isModelPresent.value_or(false) ||
        !row->isThumbnailGenerated) {
      problem = true;
    }
  }
  if (!problem) return false;
  showAlert(shelfTr("Error"),
            selection_.size() < 2 ? shelfTr("Selected file has problems. Cannot print.")
                                  : shelfTr("One or more of the selected files have problems. Cannot print."),
            QStringLiteral("Actions-failed"), {shelfTr("OK")});
  return true;
}

bool ShelfViewController::promptFileInvalidMessage() {
  QString names;
  for (const auto& row : selection_) {
    // A row without a path counts as missing too, since an empty path does not exist.
    if (!QFileInfo::exists(row->modelPath.value_or(QString()))) names += row->description() + QLatin1Char(' ');
  }
  if (names.isEmpty()) return false;
  showAlert(shelfTr("Selected files do not exists on disk."), shelfTr("'%1' file doesnot exist").arg(names),
            QStringLiteral("Actions-failed"), {shelfTr("OK")});
  return true;
}

// Returns true if printing may go on, and tells the host whether what is loaded should be
// replaced. With nothing in the print tab there is no question to ask, and the host's replace
// setting is left untouched.
bool ShelfViewController::promptForReplaceExistingModels() {
  ShelfHost* host = context_.host;
  const QList<std::shared_ptr<QRNModel>> loaded = host ? host->modelsInPrintTab() : QList<std::shared_ptr<QRNModel>>();
  const bool printFileShown = host && host->isKorvoFileDisplayed();
  QString question;
  bool offerAdd = false;
  if (isKorvoFileSelected_) {
    if (!host || host->hasNoRealPrinter()) {
      showAlert(shelfTr("No printer detected on the network. Cannot print file."), QString(),
                QStringLiteral("Actions-failed"), {shelfTr("Ok")});
      return false;
    }
    if (!printFileShown && loaded.isEmpty()) return true;
    question = shelfTr(
        "There are models already loaded in the 3D View. Do you want to replace them and load the "
        "currently selected model?");
  } else if (!loaded.isEmpty() && !printFileShown) {
    question = shelfTr(
        "There are models already loaded in the 3D View. Do you want to replace them and load the "
        "currently selected models, or add to the existing set of models?");
    // Adding is offered for models joining models. A print file stands alone, so with one selected
    // or shown the choice is to replace or cancel.
    offerAdd = true;
  } else if (printFileShown) {
    question = shelfTr("Do you want to replace Existing files on the korvo");
  } else {
    return true;
  }
  // With no way to ask, the answer is taken as no, so loaded files are not replaced unasked.
  if (!context_.alerts) return false;
  AlertRequest request;
  request.icon = QStringLiteral("Actions-messagebox-warning-icon");
  request.message = question;
  request.buttons = offerAdd ? QStringList{shelfTr("Cancel"), shelfTr("Add to existing"), shelfTr("Replace Existing")}
                             : QStringList{shelfTr("Cancel"), shelfTr("Replace Existing")};
  const int answer = context_.alerts->runModal(request).button;
  // Cancel is the first button in both sets. Replace is the third of three when adding is offered,
  // and the second of two otherwise.
  const int replaceButton = offerAdd ? IAlerts::kFirstButton + 2 : IAlerts::kSecondButton;
  if (answer == replaceButton) {
    if (host) host->setReplaceExisting(true);
    return true;
  }
  if (host) host->setReplaceExisting(false);
  // The second button means Add here, because in the set of two it was Replace and has returned
  // above. Cancel gives false in both cases.
  return offerAdd && answer == IAlerts::kSecondButton;
}

void ShelfViewController::printNow() {
  if (selection_.isEmpty()) return;
  // The order matters: the checks that merely inform come first, so the user is not asked about
  // replacing files for a print that cannot happen. The first one that stops ends the chain.
  if (promptFileNotSupportedMessage() || promptFileInvalidMessage() || !promptForReplaceExistingModels()) return;
  QStringList names;
  for (const auto& row : selection_) names.append(row->description());
  QRNLogInfo(QStringLiteral("shelfviewcontroller: print preview for model%1 \"%2\"")
                 .arg(selection_.size() >= 2 ? QStringLiteral("s") : QString(), names.join(QStringLiteral("\", \""))));
  // Listeners get their own list, because the selection is cleared right after.
  const QList<std::shared_ptr<QRNModel>> models = selection_;
  emit printPreviewRequested(models);
  setSelection({});
}

// ---- Sync ----------------------------------------------------------------------

void ShelfViewController::syncShelfWithVelmora() {
  // Signed out or without a service this does nothing, so callers can ask for a sync freely. The
  // indicator is switched on before the start, so that a failure reported during the start can
  // still switch it off.
  if (!isSignedIn() || !context_.sync) return;
  syncIndicatorShown_ = true;
  emit syncIndicatorChanged(true);
  context_.sync->startSyncService();
}

void ShelfViewController::resyncClicked() {
  setSelection({});
  if (context_.storage) context_.storage->syncCloudDataEnabled(true);
  syncShelfWithVelmora();
}

void ShelfViewController::didStartSync() {
  // Failures from the last run are forgotten, so the message at the end names models of this run.
  arrerroneousModels_.clear();
  modelsCurrentlySyncing_.clear();
  syncIndicatorShown_ = true;
  emit syncIndicatorChanged(true);
}

void ShelfViewController::didFailSyncStart() {
  arrerroneousModels_.clear();
  modelsCurrentlySyncing_.clear();
  syncIndicatorShown_ = false;
  emit syncIndicatorChanged(false);
}

void ShelfViewController::didSuccessfullyLoadModelArray(const QList<std::shared_ptr<QRNModel>>& rows) {
  arrerroneousModels_.clear();
  modelsCurrentlySyncing_.clear();
  // The rows that arrived are shown first, then reloadData narrows them to the search and filter.
  // Should that fetch fail, the arrived rows remain listed.
  listModel_.setRows(rows);
  reloadData();
  setSelection({});
}

void ShelfViewController::didFailLoadModelWithError(const QString& text) {
  arrerroneousModels_.clear();
  modelsCurrentlySyncing_.clear();
  // The trimmed characters would double the punctuation of the sentence: an error text of "Timed
  // out. " is put in as "Timed out", and the full stop after it comes from the message.
  const QString informative = shelfTr("An error occurred syncing with Velmora. %1. Please attempt to re-sync later.")
                                  .arg(trimmedOf(text, QStringLiteral(" .")));
  QRNLogWarn(QStringLiteral("Showing error dialog on fail model sync: %1").arg(informative));
  showSyncFailure(informative);
  syncIndicatorShown_ = false;
  emit syncIndicatorChanged(false);
}

void ShelfViewController::didStartDownloadOfModel(const std::shared_ptr<QRNModel>& row) {
  if (!row) return;
  modelsCurrentlySyncing_.append(QString::number(row->objectID));
  QRNLogInfo(QStringLiteral("shelfviewcontroller: downloading model \"%1\"").arg(row->description()));
}

void ShelfViewController::didFinishDownloadOfModel(const std::shared_ptr<QRNModel>& row) {
  if (!row) return;
  QRNLogInfo(QStringLiteral("shelfviewcontroller: downloaded model \"%1\"").arg(row->description()));
  modelsCurrentlySyncing_.removeAll(QString::number(row->objectID));
  // A print file gets its pictures and values from its header, and readPrintFileHeader saves the
  // row when done; without an importer it is saved here. Other models go to the drawing and are
  // saved in didFinishThumbnailForModel.
  if (isPrintFile(row)) {
    if (context_.importer) {
      readPrintFileHeader(row);
    } else if (context_.storage) {
      context_.storage->saveChanges();
    }
  } else if (context_.thumbnails) {
    thumbnailsQueued_.insert(row->objectID);
    context_.thumbnails->generateThumbnailForModel(row);
  }
  // Collected during the sync and handed to the host in didFinishSyncProcess.
  velmoraModels_.append(row);
}

void ShelfViewController::didFailDownloadOfModel(const std::shared_ptr<QRNModel>& row) {
  if (!row) return;
  modelsCurrentlySyncing_.removeAll(QString::number(row->objectID));
  // A supported model that failed is named in the message at the end of the sync, and its row is
  // removed. An unsupported one is kept on the shelf as a cloud row without a picture.
  if (row->isModelSupported.value_or(false)) {
    arrerroneousModels_.append(row->description());
    if (context_.storage) context_.storage->deleteModel(row);
  } else {
    handleUnsupportedFile(row);
  }
}

void ShelfViewController::deferredSync() {
  // While a sync is running the request is kept, and the end of that sync calls this again. The
  // flag is cleared before the new sync starts, so one request leads to one sync.
  if (!shouldSyncShelf_ || (context_.sync && context_.sync->isSyncing())) return;
  shouldSyncShelf_ = false;
  if (context_.storage) context_.storage->syncCloudDataEnabled(true);
  syncShelfWithVelmora();
}

void ShelfViewController::didFinishSyncProcess() {
  syncIndicatorShown_ = false;
  emit syncIndicatorChanged(false);
  // Downloaded rows may have joined the listing since the last drawing.
  generateThumbnails();
  modelsCurrentlySyncing_.clear();
  if (context_.host) context_.host->setSyncedModels(velmoraModels_);
  if (!arrerroneousModels_.isEmpty()) {
    const QString informative = shelfTr("The models %1 failed to download. Please attempt to re-sync later.")
                                    .arg(joinedNames(arrerroneousModels_));
    QRNLogWarn(QStringLiteral("Showing error dialog on model download failure: %1").arg(informative));
    showSyncFailure(informative);
  }
  // Comes last because a new sync empties the lists of this one through didStartSync; the failure
  // message has been put together by now.
  deferredSync();
}

void ShelfViewController::didFailSyncProcessWithError(const AppError& error) {
  arrerroneousModels_.clear();
  modelsCurrentlySyncing_.clear();
  if (context_.storage) {
    // Cloud rows whose files never came are dropped.
    QList<std::shared_ptr<QRNModel>> never;
    for (const auto& row : context_.storage->fetchRowsOfUserOrCloud()) {
      // A presence flag with no value at all marks a row whose download did not finish; one set to
      // false is kept. Rows with an unsupported file name also stay, since no file is expected for
      // them.
      if (!row->isModelPresent.has_value() &&
          VPStorageManager::isModelSupportedWithFileName(row->modelFileName.value_or(QString()))) {
        never.append(row);
      }
    }
    if (!never.isEmpty()) context_.storage->deleteSelectedModels(never);
  }
  // The user changed the server environment: nothing to warn of.
  const bool environmentChanged =
      error.domain == VPSyncService::kErrorDomain && error.code == VPSyncService::kServerEnvironmentChangedCode;
  if (!environmentChanged) {
    const QString informative = shelfTr(
        "Syncing with Velmora has been interrupted due to a lost network connection. "
        "Please attempt to re-sync later.");
    QRNLogWarn(QStringLiteral("Showing error dialog on network down during model sync: %1").arg(informative));
    showSyncFailure(informative);
  }
  syncIndicatorShown_ = false;
  emit syncIndicatorChanged(false);
  // After the clean-up above, so the dropped rows leave the listing and the selection.
  reloadShelf();
  deferredSync();
}

void ShelfViewController::modelUploadFailed(const std::shared_ptr<QRNModel>& row, const AppError& error) {
  if (!row) return;
  const std::optional<QString> reason = rejectionReason(error.code);
  QString informative;
  if (reason) {
    const QString sentence =
        shelfTr("The model '%1' was rejected by %2.").arg(row->description(), context_.cloudSiteDomain);
    // For code 610, a model described as gear gives "The model 'gear' was rejected by" and the
    // site's domain, followed by "The model is not water tight."
    informative = reason->arg(sentence);
  } else {
    informative = shelfTr("The model '%1' failed to upload. Please attempt to re-sync later.").arg(row->description());
  }
  QRNLogWarn(QStringLiteral("Showing error dialog on model upload failure: %1").arg(informative));
  showSyncFailure(informative);
  // The site refused the file, not the user: the model stays on the shelf
  // as a local model, and the sync does not send it again.
  if (reason && context_.storage && context_.storage->containsModel(row)) {
    // isLocalModelToSend turns such a row down, so drawing its picture again does not ask for a
    // sync on its account.
    row->isBadFile = true;
    context_.storage->saveChanges();
  }
}

void ShelfViewController::handleUnsupportedFile(const std::shared_ptr<QRNModel>& row) {
  if (!row) return;
  // Marks the row as a cloud row of the signed-in user that the shelf cannot show a picture for. A
  // thumbnail path left from before is dropped.
  row->modelThumbnailPath.reset();
  row->isModelSupported = false;
  row->isFromCloud = true;
  if (isSignedIn()) row->username = userName();
  if (context_.storage) context_.storage->saveContext();
}

// ---- Thumbnails ----------------------------------------------------------------

void ShelfViewController::generateThumbnails() {
  // Splits the listing in two: print files with an unread header go to the importer, the rest to
  // the generator. A row whose header is being read is in neither group, so the two do not write
  // to it at the same time.
  if (listModel_.rows().isEmpty()) return;
  // A print file's pictures and print values come from its header: one
  // whose header was never read is read now, not given a placeholder by
  // the drawing (unless it cannot be read).
  QList<std::shared_ptr<QRNModel>> drawn;
  for (const auto& row : listModel_.rows()) {
    if (context_.importer && isHeaderUnread(row) && !headersUnreadable_.contains(row->objectID)) {
      readPrintFileHeader(row);
    } else if (!headersReading_.contains(row->objectID)) {
      drawn.append(row);
    }
  }
  // Checked after the loop, so headers are read even when there is no generator.
  if (!context_.thumbnails) return;
  // Marked before the handover, so a storage change during it does not make queueNewRows queue the
  // same rows again.
  for (const auto& row : drawn) thumbnailsQueued_.insert(row->objectID);
  context_.thumbnails->generateThumbnailsForModels(drawn);
  QRNLogDebug("shelfviewcontroller: started thumbnail generation");
}

void ShelfViewController::readPrintFileHeader(const std::shared_ptr<QRNModel>& row) {
  // A download and a drawing round can both ask for the same header; the second request is dropped
  // while the first is running.
  if (headersReading_.contains(row->objectID)) return;
  headersReading_.insert(row->objectID);
  // The previews are taken from the file anew.
  if (isHeaderUnread(row)) row->isThumbnailGenerated = false;
  // The storage may be gone by the time the read ends. The row is held by the lambda itself and
  // stays valid even if the shelf has dropped it.
  QPointer<VPStorageManager> storage(context_.storage);
  context_.importer->readZPB(row, this, [this, row, storage](bool read) {
    headersReading_.remove(row->objectID);
    if (!read) {
      // Remembered so that generateThumbnails passes the row to the drawing next time instead of
      // trying the header again and again.
      headersUnreadable_.insert(row->objectID);
      QRNLogWarn(QStringLiteral("shelfviewcontroller: the header of \"%1\" could not be read").arg(row->description()));
    }
    // A row deleted while its header was read is no longer in the storage, so there is nothing to
    // save for it.
    if (storage && storage->containsModel(row)) storage->saveChanges();
    listModel_.rowChanged(row);
  });
}

void ShelfViewController::didFinishThumbnailForModel(const std::shared_ptr<QRNModel>& row) {
  if (!row) return;
  // The row may be queued again from here on.
  thumbnailsQueued_.remove(row->objectID);
  // A model made here can go to the cloud once its picture is drawn: one
  // drawn now (in this run or a later one than the run that added it) asks
  // for a sync when the drawing ends.
  if (isLocalModelToSend(row)) localModelAdded_ = true;
  // The picture and the extents are kept for the next session.
  if (context_.storage && context_.storage->containsModel(row)) context_.storage->saveChanges();
  listModel_.rowChanged(row);
}

void ShelfViewController::displayModelParseError(const std::shared_ptr<QRNModel>& row, const AppError& error) {
  // The alert is built now and copied into the waiting lambda, because modelParseError deletes the
  // row right after and the message may be shown much later.
  const AlertRequest alert = ShelfFileImporter::modelParseErrorAlert(row->description(), error.description, error.code);
  QRNLogWarn(QStringLiteral("Showing model parse error: %1").arg(alert.informativeText));
  // Found while the pictures were drawn: told once no other question is
  // open.
  if (context_.alerts) context_.alerts->askInTurn(this, [this, alert] { context_.alerts->runModal(alert); });
}

void ShelfViewController::modelParseError(const std::shared_ptr<QRNModel>& row, const AppError& error) {
  if (!row || !context_.storage) return;
  thumbnailsQueued_.remove(row->objectID);
  // The user is told about a model still on the shelf; one deleted while it was being drawn goes
  // quietly. The message needs the row's description, so it comes before the deletion.
  if (context_.storage->containsModel(row)) displayModelParseError(row, error);
  context_.storage->deleteModel(row);
}

void ShelfViewController::didFinishLoadingThumbnails() {
  if (!displayedAlready_) {
    displayedAlready_ = true;
    if (context_.updateCheck) context_.updateCheck->CheckForSoftwareUpdate();
  }
  // However many models were drawn, they set one flag, so a batch of ten new models leads to one
  // sync and not ten.
  if (localModelAdded_) {
    if (context_.storage) context_.storage->syncCloudDataEnabled(true);
    syncShelfWithVelmora();
    localModelAdded_ = false;
  }
  QRNLogDebug("shelfviewcontroller: finished thumbnail generation");
}

void ShelfViewController::didopenShelf() { emit selectionChanged(); }

bool ShelfViewController::isLocalModelToSend(const std::shared_ptr<QRNModel>& row) const {
  // A model is worth sending if it was made here, its file is present and its picture drawn. One
  // with a cloud reference has been sent already, and one marked bad was refused. Print files do
  // not wait for a picture; queueNewRows asks for their sync directly.
  if (!row->isThumbnailGenerated || row->isFromCloud.value_or(false) || isPrintFile(row) ||
      !row->isModelPresent.value_or(false) || row->modelReference.has_value() || row->isBadFile.value_or(false)) {
    return false;
  }
  // The sample models stay in the application.
  const QString path = row->modelPath.value_or(QString());
  // Without a storage the sample paths are not known, so the model passes on the checks above
  // alone.
  return !context_.storage || (path != context_.storage->sampleModelPath(VPStorageManager::kSampleModel) &&
                               path != context_.storage->sampleModelPath(VPStorageManager::kVerdaloSampleModel));
}

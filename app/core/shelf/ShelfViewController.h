// The shelf's logic, without a window: which rows it lists (search, sort,
// filter), adding files from the Add panel, the selection rules (one print
// file alone, or any number of models), deleting (local files, and cloud
// models through the sync service), exporting to a folder, the checks
// before the selection goes to the Print tab, the sync service's reports
// and the thumbnail generator's. The shelf view shows its list model and
// state and forwards the user's actions. Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "app/core/shelf/ShelfListModel.h"
#include "app/core/shelf/ShelfThumbnails.h"
#include "app/ports/ShelfSync.h"

class IAlerts;
class QRNModel;
class ShelfFileImporter;
class ShelfHost;
class ShelfPanels;
class SoftwareUpdateTrigger;
class VPStorageManager;

class ShelfViewController : public QObject, public ShelfSyncObserver, public ShelfThumbnailDelegate {
  Q_OBJECT
 public:
  struct Context {
    VPStorageManager* storage = nullptr;
    ShelfFileImporter* importer = nullptr;
    IAlerts* alerts = nullptr;
    ShelfPanels* panels = nullptr;
    ShelfHost* host = nullptr;
    ShelfSync* sync = nullptr;
    ShelfThumbnails* thumbnails = nullptr;
    // Runs work on the main thread after a delay (QTimer by default).
    std::function<void(int ms, std::function<void()>)> schedule;
    // The software-update check, started after the first thumbnail run.
    SoftwareUpdateTrigger* updateCheck = nullptr;
    // The cloud service's web site, as the upload rejection names it.
    QString cloudSiteDomain = QStringLiteral("velmora.dralvik.com");
  };

  // The Add panel refuses files larger than 50 MB (52,428,800 bytes).
  static constexpr qint64 kMaximumAddedFileBytes = 52428800;
  // The Add panel's files are added a moment after it closes.
  static constexpr int kAddDelayMs = 250;
  // A selection change this recent was made by the click that follows.
  static constexpr int kObservedSelectionMs = 200;
  // Slide-in menu entries: sort and filter, by their type numbers.
  static constexpr int kSortMenuName = 1;
  static constexpr int kSortMenuDate = 0;
  static constexpr int kFilterMenu3DFiles = 0;
  static constexpr int kFilterMenuPrintFiles = 1;

  explicit ShelfViewController(Context context, QObject* parent = nullptr);
  ~ShelfViewController() override;

  ShelfListModel* listModel() { return &listModel_; }
  const QList<std::shared_ptr<QRNModel>>& shelfModels() const { return listModel_.rows(); }

  // Set-up: lists the shelf, subscribes to the sync and starts one.
  void awakeFromNib();

  // Listing.
  void reloadData();
  void reloadWithSearchText(const QString& text);
  const QString& searchText() const { return searchtext_; }
  void reloadShelf();
  int sortObjectType() const { return sortObjectType_; }
  int filterType() const { return filterType_; }
  void setSortObjectType(int sort);
  void setFilterBit(int bit, bool on);
  // The slide-in menu's entries (type 10 sort entries, type 9 filter boxes).
  void didSelectSortEntry(int typeNumber);
  void didToggleFilterEntry(int typeNumber, bool on);

  // Adding.
  void addClicked();
  // The Add panel's files, each checked against the size limit.
  void addChosenFiles(const QStringList& paths);
  // Adds the file; `added` hears its row (null when it was not added): at
  // once for a model, once its header is read for a print file.
  void addLocalFileToShelf(const QString& path, bool copyIntoAppFolder,
                           std::function<void(const std::shared_ptr<QRNModel>&)> added = {});
  static QStringList addPanelExtensions();

  // Selection.
  void setSelection(const QList<std::shared_ptr<QRNModel>>& rows);
  // The row alone selected and brought into sight: a search or a filter
  // that hides it is given up first.
  void showModel(const std::shared_ptr<QRNModel>& row);
  const QList<std::shared_ptr<QRNModel>>& selection() const { return selection_; }
  bool areModelsSelected() const { return !selection_.isEmpty(); }
  bool isKorvoFileSelected() const { return isKorvoFileSelected_; }
  void setIsKorvoFileSelected(bool selected) { isKorvoFileSelected_ = selected; }
  std::shared_ptr<QRNModel> selectedKorvoFile() const { return selectedKorvoFile_; }
  QString selectedText() const;
  // A click on a cell, after the view handled it: a click on a cell that
  // was already selected deselects it.
  void clickObject(const std::shared_ptr<QRNModel>& row);
  void deSelectButtonClicked();

  // Deleting, exporting, details.
  void deleteClicked();
  // Removes one row with its files (inside the application's folder) and
  // takes it out of the Print tab.
  void deleteModel(const std::shared_ptr<QRNModel>& row);
  void exportClicked();
  void exportSelectionToFolder(const QString& folder);
  void infoClicked();

  // Menus: whether the item with this title is enabled.
  bool validateMenuItem(const QString& title) const;

  // The selection to the Print tab.
  void printNow();
  bool promptFileNotSupportedMessage();
  bool promptFileInvalidMessage();
  bool promptForReplaceExistingModels();

  // Sync.
  bool isSignedIn() const;
  void syncShelfWithVelmora();
  void resyncClicked();
  bool isSyncIndicatorShown() const { return syncIndicatorShown_; }
  void requestSyncAfterCurrent() { shouldSyncShelf_ = true; }
  void handleUnsupportedFile(const std::shared_ptr<QRNModel>& row);
  const QStringList& modelsCurrentlySyncing() const { return modelsCurrentlySyncing_; }

  // ShelfSyncObserver
  void didStartSync() override;
  void didFailSyncStart() override;
  void didSuccessfullyLoadModelArray(const QList<std::shared_ptr<QRNModel>>& rows) override;
  void didFailLoadModelWithError(const QString& text) override;
  void didStartDownloadOfModel(const std::shared_ptr<QRNModel>& row) override;
  void didFinishDownloadOfModel(const std::shared_ptr<QRNModel>& row) override;
  void didFailDownloadOfModel(const std::shared_ptr<QRNModel>& row) override;
  void didFinishSyncProcess() override;
  void didFailSyncProcessWithError(const AppError& error) override;
  void modelUploadFailed(const std::shared_ptr<QRNModel>& row, const AppError& error) override;

  // Thumbnails.
  void generateThumbnails();
  void didFinishThumbnailForModel(const std::shared_ptr<QRNModel>& row) override;
  void modelParseError(const std::shared_ptr<QRNModel>& row, const AppError& error) override;
  void didFinishLoadingThumbnails() override;
  void didopenShelf();

 signals:
  // The listing or the selection changed; the view refreshes what it shows.
  void selectionChanged();
  void syncIndicatorChanged(bool shown);
  // The selection goes to the Print tab (the shelf tab leaves its details
  // page first).
  void printPreviewRequested(const QList<std::shared_ptr<QRNModel>>& models);
  // The details page of the selection is asked for.
  void showModelDetailsRequested();
  // The row is to be scrolled into sight (the search may have changed).
  void modelShown(const std::shared_ptr<QRNModel>& row);

 private:
  void storageChanged();
  void applySelectionRules();
  void updateSelectability();
  void showAlert(const QString& message, const QString& informativeText, const QString& icon,
                 const QStringList& buttons = {});
  // "Model Sync Failed" with the reason.
  void showSyncFailure(const QString& informativeText);
  void displayModelParseError(const std::shared_ptr<QRNModel>& row, const AppError& error);
  void queueNewRows();
  // Reads a print file's header and previews into its row, once at a time.
  void readPrintFileHeader(const std::shared_ptr<QRNModel>& row);
  // A model made here, drawn, that the sync is to send.
  bool isLocalModelToSend(const std::shared_ptr<QRNModel>& row) const;
  void deferredSync();
  QString userName() const;

  Context context_;
  ShelfListModel listModel_;
  QString searchtext_;
  int sortObjectType_ = 1;
  int filterType_ = 3;
  QList<std::shared_ptr<QRNModel>> selection_;
  bool isKorvoFileSelected_ = false;
  std::shared_ptr<QRNModel> selectedKorvoFile_;
  bool applyingSelection_ = false;
  bool observedSelection_ = false;
  int observedSelectionGeneration_ = 0;
  bool shouldSyncShelf_ = false;
  bool syncIndicatorShown_ = false;
  QStringList arrerroneousModels_;
  QStringList modelsCurrentlySyncing_;
  QList<std::shared_ptr<QRNModel>> velmoraModels_;
  // A model to send was added or drawn: a sync once the drawing ends.
  bool localModelAdded_ = false;
  // Print files whose header is being read, and those this run could not
  // read (drawn as any other row).
  QSet<qint64> headersReading_;
  QSet<qint64> headersUnreadable_;
  bool displayedAlready_ = false;
  bool subscribed_ = false;
  // Rows already handed to the thumbnail generator and not reported yet,
  // and every row the shelf has seen, by store id.
  QSet<qint64> thumbnailsQueued_;
  QSet<qint64> seenRows_;
};

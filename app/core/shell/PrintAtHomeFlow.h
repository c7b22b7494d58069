// Print at home: a web page's item, handed over by the design or store tab
// as its dictionary ("print_action", "item_reference", "creation_name",
// "download_url"), goes to the shelf through a sync ("Later") or is
// downloaded into the user's model folder, put on the shelf and opened in
// the print tab ("Now"). The page's texts are only data: the file name
// becomes one safe name inside the model folder, the link is fetched only
// over http or https. Each request ends once, with one hide of the progress
// overlay for its one show. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

#include "app/core/printers/PrinterServices.h"
#include "app/core/shell/PrintAtHomeTarget.h"
#include "app/ports/ShelfSync.h"

class CreationDetails;
class IAlerts;
class LinkDownloader;
class PrintTabOpener;
class PrinterListModel;
class ProgressIndicator;
class QRNModel;
class QRNParsedModel;
class ShelfFileImporter;
class ShelfModel;
class ShelfPage;
struct ShellPages;
class VPStorageManager;
struct LinkDownloadResult;

class PrintAtHomeFlow : public QObject, public PrintAtHomeTarget, private ShelfSyncObserver {
  Q_OBJECT
 public:
  // The printer list and the questions (no printers' port, no jobs), and:
  struct Context : PrinterServices {
    VPStorageManager* storage = nullptr;
    ShelfSync* sync = nullptr;
    ShelfModel* shelf = nullptr;
    ShelfFileImporter* importer = nullptr;
    CreationDetails* details = nullptr;
    LinkDownloader* downloader = nullptr;
    // The main window's overlay (it shows nothing before the window has
    // loaded) and pages (no shelf page before then).
    ProgressIndicator* progress = nullptr;
    const ShellPages* pages = nullptr;
    // Opens the shelf's `selectedModels` in the print tab.
    PrintTabOpener* printTab = nullptr;
  };

  explicit PrintAtHomeFlow(Context context, QObject* parent = nullptr);
  ~PrintAtHomeFlow() override;

  // The page's request.
  void printAtHome(const QVariantMap& printAtHomeDict) override;

  // The folder downloads go to: the signed-in user's content folder, else
  // AS/"PublicModels"; made when missing.
  QString modelFolder() const;
  // Requests that have shown the overlay and not yet ended.
  int pendingRequests() const { return pending_; }

  // The link made fit for a request: the part before the first "?" gets
  // percent escapes (UTF-8), then one "?", then the later parts joined
  // directly with their plus signs as "%2B".
  static QString customurlencode(const QString& text);
  // `path` followed by ".suffix", or by "-1.suffix", "-2.suffix", ... up to
  // 9998: the first that does not exist; nothing when all do.
  static std::optional<QString> uniqueFilePathWithFileName(const QString& path, const QString& suffix);
  // The file's name in the model folder: the reference and the name's stem
  // joined by "_", made one safe file-name component, with the name's
  // extension (letters and digits only).
  static QString storedFileName(const QString& reference, const QString& creationName);

 private:
  struct Request;
  void startShelfSync();
  void didFinishSyncProcess() override { syncAgainIfAsked(); }
  void didFailSyncProcessWithError(const AppError&) override { syncAgainIfAsked(); }
  void syncAgainIfAsked();
  bool hasNoUsablePrinter() const;
  void showAlert(const QString& message, const QString& icon = QString(), const QString& button = QString());
  ShelfPage* shelfPage() const;
  bool openIfConfirmed(const std::shared_ptr<QRNModel>& row);
  void detailsArrived(const std::shared_ptr<Request>& request, bool success, const QRNParsedModel& details);
  void downloadArrived(const std::shared_ptr<Request>& request, const LinkDownloadResult& result);
  std::shared_ptr<QRNModel> keepFile(const Request& request, const QString& temporaryPath);
  void fail(const std::shared_ptr<Request>& request);
  void endProgress(Request& request);

  Context context_;
  int pending_ = 0;
  bool syncAgain_ = false;
};

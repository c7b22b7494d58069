// How models reach the print tab: a shelf selection sent there (after the
// printability check, with or without the models already loaded), files
// dropped on the main window, and files opened from the desktop, the
// command line or a second start. Files are put on the shelf one after
// another (a print file's header is read off the main thread); then, when
// the first-use helps were seen, the shelf is asked whether they go on to
// the print tab. It is also the shelf's way to the print tab and the
// shared selections (ShelfHost). Main thread only.
#pragma once

#include <QMimeData>
#include <QObject>
#include <QStringList>

#include <memory>

#include "app/core/printers/PrinterServices.h"
#include "app/core/shelf/ShelfHost.h"
#include "app/core/shell/PrintTabOpener.h"

class Account;
class AppScheduler;
class IAlerts;
class Navigation;
class OfflinePrinterList;
class PrintTabModel;
class PrintTabViewController;
class PrinterListModel;
class QRNModel;
class SettingsList;
class ShelfFileImporter;
class ShelfModel;

class ModelLoadFlow : public QObject, public ShelfHost, public PrintTabOpener {
  Q_OBJECT
 public:
  // The printer list and the questions (no printers' port, no jobs), and:
  struct Context : PrinterServices {
    ShelfModel* shelf = nullptr;
    ShelfFileImporter* importer = nullptr;
    // The print tab (the models it shows, its printers) and its workspace.
    PrintTabViewController* printTab = nullptr;
    PrintTabModel* printTabModel = nullptr;
    OfflinePrinterList* offlinePrinters = nullptr;
    Navigation* navigation = nullptr;
    Account* account = nullptr;
    SettingsList* settings = nullptr;
    AppScheduler* scheduler = nullptr;
  };

  // Models opened from the desktop wait this long after the window loaded.
  static constexpr int kDesktopOpenDelayMs = 1000;

  explicit ModelLoadFlow(Context context, QObject* parent = nullptr);
  ~ModelLoadFlow() override;

  // Sends the shelf's selected models to the print tab.
  void load3DPrintPreviewView() override;
  // The printability check: true when the models may go on.
  bool selectedModelsAreValid();
  void unloadExistingModelsOnOpenGLView();
  bool replaceExisting() const { return replaceExisting_; }
  void setReplaceExisting(bool replace) override { replaceExisting_ = replace; }

  // ShelfHost: what the shelf reads of the print tab, and its way there.
  QList<std::shared_ptr<QRNModel>> modelsInPrintTab() const override;
  bool isKorvoFileDisplayed() const override;
  bool hasNoRealPrinter() const override;
  void openInPrintTab(const QList<std::shared_ptr<QRNModel>>& models) override;
  void removeFromPrintTab(const std::shared_ptr<QRNModel>& row) override;
  void setShelfSelectedModels(const QList<std::shared_ptr<QRNModel>>& models) override;
  void setSyncedModels(const QList<std::shared_ptr<QRNModel>>& models) override;

  // The answer to a drag entering the window: only local files the shelf
  // takes, all of them, linked where the drag allows it, else copied.
  static Qt::DropAction draggingEntered(const QMimeData* data, Qt::DropActions allowed);
  // Files dropped on the window.
  void performDragOperation(const QMimeData* data);
  // Files opened from the desktop; a cancelled rename stops the whole open.
  void openFiles(const QStringList& paths);
  // No files are on their way to the shelf.
  bool isIdle() const { return !run_; }

  // Models opened before the window loaded wait for it.
  bool shouldOpenFileModels() const { return shouldOpenFileModels_; }
  void setShouldOpenFileModels(bool open) { shouldOpenFileModels_ = open; }
  // The window has loaded: models opened before it go on to the print tab
  // a second later, as models opened while it is shown do at once.
  void windowLoaded();

 signals:
  // The files of a drop or an open are all on the shelf (or refused).
  void filesAdded();

 private:
  struct Run;
  void startRun(const QStringList& paths, bool fromDesktop);
  void next();
  void finishRun();
  // The files of a drop or an open, all on the shelf, go on to the print
  // tab when the first-use helps allow it and the user does not keep the
  // models there.
  void offerToPrintTab(QList<std::shared_ptr<QRNModel>> added, bool printFile, bool fromDesktop);
  bool firstUseKey(const char* key) const;

  Context context_;
  bool replaceExisting_ = false;
  bool shouldOpenFileModels_ = false;
  // The files opened before the window loaded are one print file.
  bool waitingIsPrintFile_ = false;
  std::unique_ptr<Run> run_;
};

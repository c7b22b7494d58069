// The application delegate: starts the application (splash, the launch steps
// in their order, the main window 5 s later), owns the feature models (the
// printers, the print-job table, the shelf) and the flows of the shell, and
// answers every quit request. Everything runs on the main thread; delayed
// calls go through the scheduler, so tests drive the launch with a clock of
// their own.
#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>

#include "app/core/account/AccountExit.h"
#include "app/core/base/QuestionQueue.h"
#include "app/core/base/ShellState.h"
#include "app/core/base/VelmoraKeys.h"
#include "app/core/print/BlockingPopupFlow.h"
#include "app/core/print/PrintFileShelf.h"
#include "app/core/print/PrintJobMachine.h"
#include "app/core/print/PrintRequestFlow.h"
#include "app/core/print/PrintTabViewController.h"
#include "app/core/printers/OfflinePrinterList.h"
#include "app/core/printers/PrintJobTable.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterRediscoveryFlow.h"
#include "app/core/printers/QRNDeviceDIscoveryCallBack.h"
#include "app/core/printers/QRNVitalParametersCallBack.h"
#include "app/core/settings/PrintSettingsSources.h"
#include "app/core/shelf/ShelfFileImporter.h"
#include "app/core/shelf/ShelfModel.h"
#include "app/core/shelf/SoftwareUpdateTrigger.h"
#include "app/core/shell/AppTermination.h"
#include "app/core/shell/ApplicationQuit.h"
#include "app/core/shell/MainWindowParts.h"
#include "app/core/shell/ModelLoadFlow.h"
#include "app/core/shell/Navigation.h"
#include "app/core/shell/ShellPages.h"
#include "app/core/shell/ShellWindows.h"

class Account;
class AppAlerts;
class AppScheduler;
class ApplicationStore;
class CloudClient;
class IAlerts;
class LatestFirmware;
class LinkOpener;
class ModelFileCheck;
class PrintFilePacker;
class PrintSettingsPresets;
class SessionFlow;
class SessionView;
class Printers;
class ValueTransformer;
class Reachability;
class SettingsList;
class SlicerRunner;
class SoftwareUpdateCheck;
class UnitsQuestion;
class UpdateNotifier;
class VPStorageManager;
class ViewerScene;

class AppDelegate : public QObject,
                    public ApplicationQuit,
                    public SoftwareUpdateTrigger,
                    public MainWindowOwner,
                    public PrintFileShelf,
                    private AccountExit {
  Q_OBJECT
 public:
  // Everything the delegate uses; none is owned, and every one is given.
  struct Dependencies {
    ShellWindows* windows = nullptr;
    AppScheduler* scheduler = nullptr;
    AppAlerts* alerts = nullptr;
    QSettings* userDefaults = nullptr;
    QString applicationVersion;
    // Where the "korvoit" folder to install lies: the program's folder.
    QString resourcesDirectory;
    // The support folder AS.
    QString applicationFilesDirectory;
    // How long the splash stays before the main window replaces it.
    std::chrono::milliseconds mainWindowDelay{5000};

    // The questions the application asks (quit, update, rename, ...), and
    // the queue that has them asked one at a time with the help overlays
    // and the dialogs (none: a queue of the delegate's own, which the
    // questions do not know).
    IAlerts* questions = nullptr;
    QuestionQueue* questionQueue = nullptr;
    // Whether a small model's numbers are millimetres or inches.
    UnitsQuestion* unitsQuestion = nullptr;
    Reachability* reachability = nullptr;
    SettingsList* settings = nullptr;
    ApplicationStore* store = nullptr;
    PrintSettingsPresets* presets = nullptr;
    CloudClient* cloud = nullptr;
    // The viewer library, initialised at launch.
    ViewerScene* viewer = nullptr;
    // Makes the viewer of the print tab's 3D view (none: no 3D view).
    ModelViewerFactory makeViewer;
    SlicerRunner* slicer = nullptr;
    Account* account = nullptr;
    // The shelf's rows and the login state, in the object store.
    VPStorageManager* shelf = nullptr;
    UpdateNotifier* updateNotifier = nullptr;
    Printers* printers = nullptr;
    // The latest printer firmware the update check knows of (none: no
    // firmware is ever newer).
    const LatestFirmware* latestFirmware = nullptr;
    PrintFilePacker* packer = nullptr;
    // The Print press's closures: the custom settings' reset, the shelf's
    // model names and the print file's dialogs. The delegate gives the
    // flow the printers, the packer, korvoit, the questions, the support
    // folder and its own models.
    PrintRequestFlow::Context print;
    // Refuses model files the 3D view cannot load when they are added.
    ModelFileCheck* modelFiles = nullptr;
    // The shelf's validation transformer, registered by name at launch.
    std::function<std::shared_ptr<ValueTransformer>()> makeModelNotValidatedTransformer;
    // The user's web browser.
    LinkOpener* links = nullptr;
    // Ends the main loop once quitting was agreed.
    std::function<void()> quitApplication;
    // The maker's web site: its host and its name in the update texts.
    QString siteHost = QStringLiteral("www.dralvik.com");
    QString siteName = QStringLiteral("dralvik.com");
    QString siteScheme = QStringLiteral("https");
  };

  explicit AppDelegate(Dependencies dependencies, QObject* parent = nullptr);
  ~AppDelegate() override;

  void applicationWillFinishLaunching();
  void applicationDidFinishLaunching();
  // Shows the main window, once the stored login is read back.
  void showMainWindow();
  void installKorvoitFiles();
  QString applicationFilesDirectory() const { return deps_.applicationFilesDirectory; }
  // The main window has built its widgets and pages: the flows take them.
  void mainWindowLoaded(ShellView* view, const ShellPages& pages) override;
  // The main window is going: the flows show nothing more.
  void mainWindowUnloaded() override;
  // The sign-in, logout and what follows them for the main window's login
  // window and pages (the view outlives the flow); every way out of the
  // account first takes the cloud's models out of the print tab.
  std::unique_ptr<SessionFlow> makeSessionFlow(SessionView& view) override;
  void showAboutAction() override;
  void showSettingAction();
  void showHelpAction() override;
  // What the main window and its pages are made from: the delegate's
  // models and flows and the ports the pages use.
  MainWindowParts mainWindowParts();
  // The print tab's core half, for its screen.
  PrintTabRegistration printTabRegistration();

  // The one answer to every quit request: the Quit action, the main
  // window's close button and the last window closing.
  bool shouldTerminate() override;
  // The Quit action: quits when shouldTerminate agrees.
  void requestQuit() override;
  // Started once by the shelf when its thumbnails are first drawn.
  void CheckForSoftwareUpdate() override;
  SoftwareUpdateCheck& softwareUpdateCheck();

  // A print file saved under the user's name (the printer could not take
  // it): on the shelf without a copy; once it is there, the 3D view turns
  // isometric and the Shelf tab comes forward showing it.
  void addzpbFileToShelfWhenPrintIsNotInProgress(const QString& path);
  // A print file a Print press made, on the shelf where it was made.
  void addPrintFile(const QString& path, std::function<void(std::shared_ptr<QRNModel>)> added) override;
  // A saved print file: as addzpbFileToShelfWhenPrintIsNotInProgress.
  void addSavedPrintFile(const QString& path) override { addzpbFileToShelfWhenPrintIsNotInProgress(path); }

  // Files opened from the desktop, the command line or a second start.
  void applicationOpenFiles(const QStringList& paths);
  bool applicationOpenFile(const QString&) { return true; }

  // The main window; the one a file opened before launch made, or null.
  MainWindow* appWindowController() const { return appWindowController_.get(); }
  // Makes the main window now (it is shown when due).
  MainWindow& mainWindow();
  AppWindow* splashWindowController() const { return splashWindowController_.get(); }
  AppWindow* aboutWindow() const { return aboutWindow_.get(); }

  // The settings list.
  QVariant getVelmoraDataforKey(const QString& key) const;
  // An invalid value removes the key.
  void saveVelmoraData(const QVariant& value, const QString& key);
  SettingsList& settingsList() const { return *deps_.settings; }

  // The object store to read and change; error 9999 is shown when none is
  // open.
  ApplicationStore* managedObjectContext();

  // The feature models and the flows, for the widgets.
  ShellState& state() { return state_; }
  PrinterListModel& printers() { return printerList_; }
  PrintJobTable& printJobs() { return jobs_; }
  // Each printer's print from the Print press to its end.
  PrintJobMachine& printJobMachine() { return machine_; }
  ShelfModel& shelf() { return shelfModel_; }
  // The print tab, and the parts it is made of.
  PrintTabViewController& printTab() { return printTab_; }
  PrintTabModel& printTabModel() { return printTab_.logic(); }
  PrintTabObjectTools& objectTools() { return printTab_.tools(); }
  PrintTabCartridges& cartridges() { return printTab_.cartridges(); }
  PrintTabPrinterChoice& printerChoice() { return printTab_.printerChoice(); }
  // The offline printer's type, kept with the offline printer.
  PrinterTypeManager& printerTypeManager() { return offlinePrinters_.printerTypes(); }
  // The Print press: the print tab's models made into a print file and sent.
  PrintRequestFlow& printRequest() { return printRequest_; }
  BlockingPopupFlow& popups() { return popups_; }
  OfflinePrinterList& offlinePrinters() { return offlinePrinters_; }
  Navigation& navigation() { return navigation_; }
  ModelLoadFlow& modelLoading() { return modelLoading_; }
  ShelfFileImporter& shelfImporter() { return importer_; }
  QRNDeviceDIscoveryCallBack& callBackObj() { return discovery_; }
  QRNVitalParametersCallBack& callBackVitalParameters() { return status_; }
  // Which printers are missing and searched for, and when one returns.
  PrinterRediscoveryFlow& printerRediscovery() { return rediscovery_; }
  const Dependencies& dependencies() const { return deps_; }
  // The offline printer's type (0 Korvo 3, 1 Verdalo edition).
  int offlinePrinterType() const;
  // What the print-settings pages read and write: the storage manager's
  // record, its presets, the settings list, the printers and the shelf's
  // selection.
  PrintSettingsSources printSettingsSources() const override { return printSettings_; }

 private:
  // AccountExit.
  void leavingAccount() override;
  void resetFirstUseFlagsOnVersionChange();
  // The launch's stored login is in: what waited for it goes on.
  void loginRestored();
  // Opens the object store; presents the error and ends the program with
  // status 1 when it cannot be used.
  void openStoreOrExit();
  // The Print press's context: the given interfaces, the given ports and
  // the delegate's models.
  PrintRequestFlow::Context printRequestContext();
  PrintSettingsSources makePrintSettingsSources();

  Dependencies deps_;
  bool versionChanged_ = false;
  // The launch reads the stored login back; the main window's showing and
  // the files opened wait meanwhile.
  bool restoringLogin_ = false;
  bool mainWindowDue_ = false;
  QStringList filesWaiting_;
  ShellState state_;
  // The queue of the questions when none was given.
  QuestionQueue ownQuestionQueue_;
  PrinterListModel printerList_;
  PrintJobTable jobs_;
  OfflinePrinterList offlinePrinters_;
  ShelfModel shelfModel_;
  // What the print-settings pages and the Print press read.
  PrintSettingsSources printSettings_;
  ShelfFileImporter importer_;
  PrintJobMachine machine_;
  BlockingPopupFlow popups_;
  PrintRequestFlow printRequest_;
  PrintTabViewController printTab_;
  Navigation navigation_;
  ModelLoadFlow modelLoading_;
  QRNDeviceDIscoveryCallBack discovery_;
  QRNVitalParametersCallBack status_;
  PrinterRediscoveryFlow rediscovery_;
  AppTermination termination_;
  bool observersAttached_ = false;
  std::unique_ptr<AppWindow> splashWindowController_;
  std::unique_ptr<MainWindow> appWindowController_;
  std::unique_ptr<AppWindow> aboutWindow_;
  std::unique_ptr<SoftwareUpdateCheck> updateCheck_;
};

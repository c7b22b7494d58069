// The application delegate: starts the application (splash, the launch steps
// in their order, the main window 5 s later), keeps the application-wide
// state, the settings list and the object store, and shows the About window.
// Everything runs on the main thread; delayed calls go through the
// scheduler, so tests drive the launch with a clock of their own.
#pragma once

#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

#include "app/core/shell/AppDelegateState.h"
#include "app/ports/Alerts.h"
#include "app/ui/shell/AppWindowController.h"

class Account;
class AppScheduler;
class AppTermination;
class AppWindow;
class AppWindowFactory;
class ApplicationStore;
class CloudClient;
class ModelViewer;
class PrintSettingsPresets;
class QRNDeviceDIscoveryCallBack;
class QRNValueTransformer;
class QRNVitalParametersCallBack;
class Reachability;
class SettingsList;
class ShelfFileImporter;
class ShelfTabViewController;
class SlicerRunner;
class SoftwareUpdateCheck;
class UpdateNotifier;
class VPStorageManager;
class VarEzeBridge;
struct ShelfAddResult;

// Keys of the settings list and the user defaults that the launch touches.
namespace VelmoraKeys {
inline constexpr const char* kDefaultsVersion = "com.velmora.defaultsVersion";
inline constexpr const char* kFirstLaunch = "firstlaunch";
inline constexpr const char* kFirstPrintHelp = "com.velmora.firstPrintHelp";
inline constexpr const char* kFirstShelfProgressHelp = "com.velmora.firstShelfProgressHelp";
inline constexpr const char* kFirstPrintProgressHelp = "com.velmora.firstPrintProgressHelp";
inline constexpr const char* kIsDefaultKorvoSet = "com.velmora.isDefaultKorvoSet";
inline constexpr const char* kDefaultKorvo = "com.velmora.defaultKorvo";
inline constexpr const char* kVelmoraUrls = "com.velmora.velmoraurls";
inline constexpr const char* kPrintSettings = "com.velmora.printSettings";
inline constexpr const char* kAppleLanguages = "AppleLanguages";
inline constexpr const char* kKorvoGenerationUrlMode = "com.velmora.KorvoGenerationURLMode";
// The production server environment.
inline constexpr const char* kProductionEnvironmentKey = "9d03be71-6a2c-4f18-b8e0-2c7d19ae36b4";
// The offline printer's type after a version change: the Verdalo edition.
inline constexpr const char* kDefaultOfflinePrinter = "VRD";
// The production cloud slicing service.
inline constexpr int kProductionKorvoGenerationUrlMode = 3;
}  // namespace VelmoraKeys

class AppDelegate : public QObject, public AppWindowControllerDelegate {
  Q_OBJECT
 public:
  // Everything the delegate uses; none is owned, and every one is given.
  struct Dependencies {
    AppWindowFactory* windows = nullptr;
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

    // The questions the application asks (quit, update, rename, ...).
    IAlerts* questions = nullptr;
    Reachability* reachability = nullptr;
    SettingsList* settings = nullptr;
    ApplicationStore* store = nullptr;
    PrintSettingsPresets* presets = nullptr;
    CloudClient* cloud = nullptr;
    ModelViewer* viewer = nullptr;
    SlicerRunner* slicer = nullptr;
    Account* account = nullptr;
    // The shelf's rows and the login state, in the object store.
    VPStorageManager* shelf = nullptr;
    UpdateNotifier* updateNotifier = nullptr;
    VarEzeBridge* bridge = nullptr;
    QRNDeviceDIscoveryCallBack* discoveryRouter = nullptr;
    QRNVitalParametersCallBack* vitalParametersRouter = nullptr;
    // Makes the main window's Shelf tab (the window, and this delegate for
    // the application state and the file importer).
    std::function<std::unique_ptr<ShelfTabViewController>(AppWindowController&, AppDelegate&)> makeShelfTab;
    // The shelf's validation transformer, registered by name at launch.
    std::function<std::shared_ptr<QRNValueTransformer>()> makeModelNotValidatedTransformer;
    std::function<void(const QUrl&)> openUrl;
    // Ends the main loop once quitting was agreed.
    std::function<void()> quitApplication;
    // The maker's web site: its host and its name in the update texts.
    QString siteHost = QStringLiteral("www.dralvik.com");
    QString siteName = QStringLiteral("dralvik.com");
  };

  explicit AppDelegate(Dependencies dependencies, QObject* parent = nullptr);
  ~AppDelegate() override;

  void applicationWillFinishLaunching();
  void applicationDidFinishLaunching();
  void showMainWindow();
  void installKorvoitFiles();
  QString applicationFilesDirectory() const { return deps_.applicationFilesDirectory; }
  void appWindowInitialized() override;
  void showAboutAction();
  void showSettingAction();
  void showHelpAction();
  void helpClicked() {}

  // The one answer to every quit request: the Quit action, the main
  // window's close button and the last window closing.
  bool shouldTerminate();
  // The Quit action: quits when shouldTerminate agrees.
  void requestQuit();
  // Started once by the shelf when its thumbnails are first drawn.
  void CheckForSoftwareUpdate();
  SoftwareUpdateCheck& softwareUpdateCheck();

  // Files opened from the desktop, the command line or a second start.
  void applicationOpenFiles(const QStringList& paths);
  bool applicationOpenFile(const QString&) { return true; }
  ShelfAddResult addLocalFileToShelf(const QString& path, bool copyIntoAppFolder);
  ShelfFileImporter& shelfImporter();

  AppDelegateState& state() { return state_; }
  const AppDelegateState& state() const { return state_; }
  VarEzeBridge* varEze() const { return varEze_; }
  QRNDeviceDIscoveryCallBack* callBackObj() const { return callBackObj_; }
  QRNVitalParametersCallBack* callBackVitalParameters() const { return callBackVitalParameters_; }
  AppWindowController* appWindowController() const { return appWindowController_.get(); }
  // For opening files before the main window is due: the controller that
  // showMainWindow will then show.
  void setAppWindowController(std::unique_ptr<AppWindowController> controller);
  AppWindow* splashWindowController() const { return splashWindowController_.get(); }
  AppWindow* aboutWindow() const { return aboutWindow_.get(); }

  // The settings list.
  QVariant getVelmoraDataforKey(const QString& key) const;
  // An invalid value removes the key.
  void saveVelmoraData(const QVariant& value, const QString& key);

  // The object store to read and change; error 9999 is shown when none is
  // open.
  ApplicationStore* managedObjectContext();

 private:
  void resetFirstUseFlagsOnVersionChange();
  AppWindowServices windowServices();
  // Opens the object store; presents the error and ends the program with
  // status 1 when it cannot be used.
  void openStoreOrExit();

  Dependencies deps_;
  AppDelegateState state_;
  bool versionChanged_ = false;
  VarEzeBridge* varEze_ = nullptr;
  QRNDeviceDIscoveryCallBack* callBackObj_ = nullptr;
  QRNVitalParametersCallBack* callBackVitalParameters_ = nullptr;
  std::unique_ptr<AppWindow> splashWindowController_;
  std::unique_ptr<AppWindowController> appWindowController_;
  std::unique_ptr<AppWindow> aboutWindow_;
  std::unique_ptr<ShelfFileImporter> shelfImporter_;
  std::unique_ptr<AppTermination> termination_;
  std::unique_ptr<SoftwareUpdateCheck> updateCheck_;
};

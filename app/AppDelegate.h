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

#include "app/Common/Models/AppDelegateState.h"
#include "app/Common/Models/AppError.h"
#include "app/Common/Models/QRNObjectStore.h"
#include "app/Common/Models/VelmoraDataList.h"
#include "app/Common/ViewControllers/AppWindowController.h"

class AccountServices;
class AppAlerts;
class AppLaunchServices;
class AppTermination;
class IAlerts;
class Reachability;
class ShelfFileImporter;
class ShelfStorage;
class SoftwareUpdateCheck;
class SoftwareUpdateManager;
class UpdateNotifier;
struct ShelfAddResult;
class AppScheduler;
class AppWindow;
class AppWindowFactory;
class QRNDeviceDIscoveryCallBack;
class QRNVitalParametersCallBack;
class VarEzeBridge;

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
  struct Dependencies {
    AppLaunchServices* services = nullptr;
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
    // Stand-ins are made for the next three when they are missing.
    AccountServices* account = nullptr;
    ShelfStorage* shelf = nullptr;
    SoftwareUpdateManager* updateManager = nullptr;
    UpdateNotifier* updateNotifier = nullptr;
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
  ShelfStorage& shelfStorage();
  AccountServices& account();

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
  VelmoraDataList& settingsList() { return settingsList_; }

  // The object store: opens AS/Velmora_Print.storedata; false with error 101
  // when AS is a file, or with the open failure.
  bool createPersistentStoreCoordinator(AppError* error);
  QRNObjectStore* persistentStoreCoordinator();
  // The store to read and change; error 9999 is shown when none is open.
  QRNObjectStore* managedObjectContext();

 private:
  void resetFirstUseFlagsOnVersionChange();
  AppWindowServices windowServices();
  VarEzeBridge* bridge();

  Dependencies deps_;
  VelmoraDataList settingsList_;
  AppDelegateState state_;
  bool versionChanged_ = false;
  VarEzeBridge* varEze_ = nullptr;
  QRNDeviceDIscoveryCallBack* callBackObj_ = nullptr;
  QRNVitalParametersCallBack* callBackVitalParameters_ = nullptr;
  std::unique_ptr<AppWindow> splashWindowController_;
  std::unique_ptr<AppWindowController> appWindowController_;
  std::unique_ptr<AppWindow> aboutWindow_;
  std::unique_ptr<QRNObjectStore> store_;
  std::unique_ptr<AccountServices> ownAccount_;
  std::unique_ptr<ShelfStorage> ownShelf_;
  std::unique_ptr<SoftwareUpdateManager> ownUpdateManager_;
  std::unique_ptr<ShelfFileImporter> shelfImporter_;
  std::unique_ptr<AppTermination> termination_;
  std::unique_ptr<SoftwareUpdateCheck> updateCheck_;
};

// Test support: stand-ins for the delegate's clock, windows, alerts and
// neighbouring services, recording what the launch asked of them.
#pragma once

#include <QMainWindow>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/AppDelegate.h"
#include "app/Common/Services/Vareze/QRNPrinterRouters.h"
#include "app/Common/Services/Vareze/VarEzeBridge.h"
#include "app/Common/Utilities/AppAlerts.h"
#include "app/Common/Utilities/AppLaunchServices.h"
#include "app/Common/Utilities/AppScheduler.h"
#include "app/Common/ViewControllers/AppWindowFactory.h"
#include "app/Common/Services/ShelfStorage.h"
#include "app/Common/Utilities/AccountServices.h"
#include "tests/app/scripted_alerts.h"

// A clock moved by hand: scheduled work runs when advance() passes its time.
class FakeScheduler : public AppScheduler {
 public:
  void schedule(std::chrono::milliseconds delay, QObject* context, std::function<void()> work) override;
  // Runs what falls due within the step, in order of time, then leaves the clock at the end of the
  // step even if nothing was due.
  void advance(std::chrono::milliseconds by);
  std::chrono::milliseconds now() const { return now_; }
  // A task is taken off the list before it runs, so work that asks for this count does not find
  // itself in it.
  std::size_t pending() const { return tasks_.size(); }

 private:
  struct Task {
    // A point on the fake clock, not a delay: the delay was added to the current time when the
    // task was scheduled.
    std::chrono::milliseconds due;
    std::function<void()> work;
  };
  std::chrono::milliseconds now_{0};
  std::vector<Task> tasks_;
};

// Every call of the launch, in order, as one log of names.
struct CallLog {
  QStringList calls;
  void add(const QString& call) { calls.append(call); }
  // Gives the first position, or -1 for a call that never came. An order check therefore needs
  // both calls present, as -1 is smaller than any real position.
  qsizetype indexOf(const QString& call) const { return calls.indexOf(call); }
  qsizetype count(const QString& call) const { return calls.count(call); }
};

// Shows nothing on screen; it keeps a visible flag and logs "splash.show" or "about.close" under
// the name it was given.
class FakeWindow : public AppWindow {
 public:
  FakeWindow(CallLog& log, QString name) : log_(log), name_(std::move(name)) {}
  void showWindow() override { visible_ = true; log_.add(name_ + QStringLiteral(".show")); }
  void closeWindow() override { visible_ = false; log_.add(name_ + QStringLiteral(".close")); }
  bool isWindowVisible() const override { return visible_; }

 private:
  // A reference, so the log has to outlive the window, including windows whose ownership passed to
  // the delegate.
  CallLog& log_;
  QString name_;
  bool visible_ = false;
};

// A main window controller without a window, with stand-in tab controllers.
class FakeMainWindowController : public AppWindowController {
 public:
  explicit FakeMainWindowController(CallLog& log);
  void showWindow() override;
  bool isWindowVisible() const override { return shown_; }

 protected:
  // Fills the tab controllers and logs "mainWindow.loaded", which lets a test tell loading from
  // showing.
  void windowDidLoad() override;
  // No widget is built, so code that uses the window has to cope with null.
  std::unique_ptr<QMainWindow> makeWindow() override { return nullptr; }

 private:
  CallLog& log_;
  bool shown_ = false;
};

class FakeWindowFactory : public AppWindowFactory {
 public:
  explicit FakeWindowFactory(CallLog& log) : log_(log) {}
  std::unique_ptr<AppWindow> makeSplashWindow(const QString& version) override;
  std::unique_ptr<AppWindowController> makeMainWindowController() override;
  std::unique_ptr<AppWindow> makeAboutWindow(const QString& version) override;
  // Lets a test see whether the main window was made once, more than once or not yet.
  int mainWindowsMade = 0;
  QString splashVersion;

 private:
  CallLog& log_;
};

// Keeps each error in the order presented instead of opening a dialog that would block the test.
class RecordingAlerts : public AppAlerts {
 public:
  void presentError(const AppError& error) override { errors.push_back(error); }
  std::vector<AppError> errors;
};

// Devices are never contacted: commands end up in the log, and file reads are answered from the
// fields below, which a test sets beforehand.
class FakeBridge : public VarEzeBridge {
 public:
  explicit FakeBridge(CallLog& log) : log_(log) {}
  void attachDeviceDiscoveryObserver(DiscoveryObserver* observer) override;
  void attachVitalParametersObserver(VitalParametersObserver* observer) override;
  void startDeviceDiscovery() override { log_.add(QStringLiteral("bridge.startDeviceDiscovery")); }
  void executeFileTransferAbortCmd(int deviceIndex) override {
    log_.add(QStringLiteral("bridge.abort %1").arg(deviceIndex));
  }
  // Answers readResult; a path containing "corrupt" reads as -3.
  int readKorvoZPBFile(const QString& path, const QString& thumbnailImage, const QString& frontViewImage,
                       QRNBridgeKorvoHeader& header) override;
  // 0 stands for success and is the only value for which the header is copied out and the image
  // files are created.
  int readResult = 0;
  QRNBridgeKorvoHeader header;
  // Each path asked for, added before the outcome is decided, so failed reads are listed too.
  QStringList reads;
  // Borrowed pointers in the order attached. Nothing removes them, and attaching the same observer
  // twice lists it twice. A test can call them to play a device's messages, as long as the
  // observer still lives.
  std::vector<DiscoveryObserver*> discoveryObservers;
  std::vector<VitalParametersObserver*> vitalObservers;

 private:
  CallLog& log_;
};

class FakeLaunchServices : public AppLaunchServices {
 public:
  // The bridge takes the constructor's argument and not log_, which is declared later and so is
  // not yet bound at that point.
  explicit FakeLaunchServices(CallLog& log) : bridge(log), log_(log) {}
  std::optional<int> printSettingsDefaultSelected() override;
  void createPresetStore() override { log_.add(QStringLiteral("createPresetStore")); }
  void createUrlTable() override { log_.add(QStringLiteral("createUrlTable")); }
  bool initializeApplicationStorage(AppDelegate& delegate, AppError& error) override;
  void replaceDefaultModel() override { log_.add(QStringLiteral("replaceDefaultModel")); }
  // Answers without a log entry, as do the two routers below, so a test cannot find these calls in
  // the log.
  bool isLoggedIn() override { return loggedIn; }
  std::shared_ptr<QRNValueTransformer> makeModelNotValidatedTransformer() override;
  void viewerAppInit() override { log_.add(QStringLiteral("viewerAppInit")); }
  VarEzeBridge& sharedBridge() override;
  QRNDeviceDIscoveryCallBack& discoveryRouter() override { return discovery; }
  QRNVitalParametersCallBack& vitalParametersRouter() override { return vital; }
  void restoreLoginCookies() override { log_.add(QStringLiteral("restoreLoginCookies")); }
  void deleteLoginCookies() override { log_.add(QStringLiteral("deleteLoginCookies")); }

  // Set it to nullopt to play a launch where no default preset is selected.
  std::optional<int> defaultPreset = 2;
  bool loggedIn = false;
  FakeBridge bridge;
  QRNDeviceDIscoveryCallBack discovery;
  QRNVitalParametersCallBack vital;

 private:
  CallLog& log_;
};

// A delegate over a temporary support folder, user defaults file and
// resources folder, with the fakes above.
struct LaunchFixture {
  // The root folder must exist for as long as the fixture; the caller creates and removes it. The
  // delay is only passed on to the delegate and is measured on the fake clock, so the default 5000
  // ms costs no real waiting.
  explicit LaunchFixture(const QString& root, const QString& version = QStringLiteral("1.0.0"),
                         std::chrono::milliseconds mainWindowDelay = std::chrono::milliseconds(5000));
  std::unique_ptr<AppDelegate> makeDelegate();

  QString root;
  QString version;
  std::chrono::milliseconds mainWindowDelay;
  QString supportFolder;
  QString resourcesFolder;
  // Declared before windows and services, which keep references to it: members are built in this
  // order and destroyed in reverse, so the log is there first and goes last.
  CallLog log;
  FakeScheduler scheduler;
  FakeWindowFactory windows{log};
  RecordingAlerts alerts;
  FakeLaunchServices services{log};
  // An ini file under the root folder, which keeps the tests away from the user's real settings.
  QSettings userDefaults;
  ScriptedAlerts questions;
  InMemoryShelfStorage shelf;
  LoggedOutAccountServices account;
};

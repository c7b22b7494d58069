// The software-update check the shelf starts once: the manifest is fetched
// and rated off the main thread, and the answer comes back to it. An
// available update is announced by a desktop notification whose click opens
// the update page; a required one by a modal question after which the
// application quits.
#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

struct AppDelegateState;
class IAlerts;

class SoftwareUpdateManager {
 public:
  static constexpr int kUpToDate = 1;
  static constexpr int kUpdateRequired = 2;
  static constexpr int kUpdateAvailable = 3;
  struct Rating {
    int rating = kUpToDate;
    QString latestDesktopVersion;
  };
  virtual ~SoftwareUpdateManager() = default;
  // Fetches and rates the update manifest; may block. Thread-safe.
  virtual Rating checkForSoftwareUpdatesForFirstTime() = 0;
};

// Until the cloud subsystem fetches the manifest, every check is up to date.
class UpToDateSoftwareUpdateManager : public SoftwareUpdateManager {
 public:
  Rating checkForSoftwareUpdatesForFirstTime() override { return {}; }
};

// One desktop notification; activated() when the user clicks it.
class UpdateNotifier : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual void deliver(const QString& title, const QString& subtitle, const QString& text) = 0;

 signals:
  void activated();
};

// The desktop's notification service over D-Bus, or a tray message where
// there is none.
class DesktopUpdateNotifier : public UpdateNotifier {
  Q_OBJECT
 public:
  explicit DesktopUpdateNotifier(QObject* parent = nullptr);
  ~DesktopUpdateNotifier() override;
  void deliver(const QString& title, const QString& subtitle, const QString& text) override;

 private slots:
  void actionInvoked(uint id, const QString& action);

 private:
  uint notificationId_ = 0;
  class QSystemTrayIcon* tray_ = nullptr;
};

class SoftwareUpdateCheck : public QObject {
  Q_OBJECT
 public:
  struct Context {
    SoftwareUpdateManager* manager = nullptr;
    IAlerts* alerts = nullptr;
    UpdateNotifier* notifier = nullptr;
    AppDelegateState* state = nullptr;
    std::function<void(const QUrl&)> openUrl;
    std::function<void()> requestQuit;
    // The maker's web site: its name in the texts and its host.
    QString siteName;
    QString siteHost;
  };

  explicit SoftwareUpdateCheck(Context context, QObject* parent = nullptr);
  ~SoftwareUpdateCheck() override;

  // Starts the check in the background; only the first call does anything.
  void CheckForSoftwareUpdate();
  // On the main thread: what the rating asks for.
  void handleRating(const SoftwareUpdateManager::Rating& rating);
  // The update page: "resource.aspx" with "link_id=215" on the site's host.
  QUrl updatePageUrl() const;
  bool isRunning() const { return watcher_.isRunning(); }

 signals:
  void checkFinished();

 private:
  void notificationActivated();

  Context context_;
  bool started_ = false;
  QFutureWatcher<SoftwareUpdateManager::Rating> watcher_;
};

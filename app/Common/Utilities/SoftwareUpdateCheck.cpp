/*
 * Runs the update check on a worker thread and turns its rating into a notification, a modal
 * question or nothing. CheckForSoftwareUpdate() hands the manager's blocking call to the thread
 * pool, and the future watcher brings the rating back to handleRating() on the thread that owns
 * the object. A click on the notification returns through activated() and opens the same page as
 * the question's second button. The desktop notifier tries the session bus first and the system
 * tray second. The context holds raw pointers, so what they point to must outlive the check.
 */
#include "app/Common/Utilities/SoftwareUpdateCheck.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSystemTrayIcon>
#include <QtConcurrent/QtConcurrentRun>

#include "app/Common/Models/AppDelegateState.h"
#include "app/Common/Utilities/IAlerts.h"
#include "app/Source/Common/Logging/QRNLogging.h"

namespace {
constexpr const char* kNotificationsService = "org.freedesktop.Notifications";
constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";
constexpr const char* kDefaultAction = "default";
// The notification stays up for ten seconds.
constexpr int kNotificationTimeoutMs = 10000;
}  // namespace

DesktopUpdateNotifier::DesktopUpdateNotifier(QObject* parent) : UpdateNotifier(parent) {
  // The service name doubles as the D-Bus interface name, so it is passed in both places.
  QDBusConnection::sessionBus().connect(QLatin1String(kNotificationsService), QLatin1String(kNotificationsPath),
                                        QLatin1String(kNotificationsService), QStringLiteral("ActionInvoked"), this,
                                        SLOT(actionInvoked(uint, QString)));
}

DesktopUpdateNotifier::~DesktopUpdateNotifier() = default;

void DesktopUpdateNotifier::deliver(const QString& title, const QString& subtitle, const QString& text) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  const bool hasService = bus.isConnected() && bus.interface() &&
                          bus.interface()->isServiceRegistered(QLatin1String(kNotificationsService));
  if (hasService) {
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kNotificationsService),
                                                       QLatin1String(kNotificationsPath),
                                                       QLatin1String(kNotificationsService), QStringLiteral("Notify"));
    // Actions go in pairs of key and label; the key "default" stands for a click on the
    // notification itself.
    const QStringList actions{QLatin1String(kDefaultAction), tr("Action Button")};
    // D-Bus matches argument types, so the zero must be a uint; as the id to replace it asks for a
    // new notification. Subtitle and text share the body, one line each.
    call << QCoreApplication::applicationName() << uint(0) << QString() << title
         << (subtitle + QLatin1Char('\n') + text) << actions << QVariantMap() << kNotificationTimeoutMs;
    const QDBusMessage reply = bus.call(call);
    // An error or an empty reply falls through to the tray message below, so a registered service
    // that refuses the call does not lose the announcement.
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
      notificationId_ = reply.arguments().constFirst().toUInt();
      return;
    }
  }
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    QRNLogWarn(QStringLiteral("appdelegate: no notification service to announce the update"));
    return;
  }
  // The icon is made once and reused, so the click signal is connected once and a click emits
  // activated() a single time.
  if (!tray_) {
    tray_ = new QSystemTrayIcon(this);
    connect(tray_, &QSystemTrayIcon::messageClicked, this, &UpdateNotifier::activated);
  }
  tray_->show();
  tray_->showMessage(title, subtitle + QLatin1Char('\n') + text, QSystemTrayIcon::Information,
                     kNotificationTimeoutMs);
}

void DesktopUpdateNotifier::actionInvoked(uint id, const QString&) {
  // Zero means that nothing was delivered over the bus yet. Each delivery overwrites the id, so
  // only the latest notification's click counts.
  if (notificationId_ != 0 && id == notificationId_) emit activated();
}

SoftwareUpdateCheck::SoftwareUpdateCheck(Context context, QObject* parent)
    : QObject(parent), context_(std::move(context)) {
  // The connection is made before any future is set, so the end of the check cannot be missed.
  // checkFinished() comes after handleRating(), which for a required update means after the modal
  // question was answered.
  connect(&watcher_, &QFutureWatcherBase::finished, this, [this] {
    handleRating(watcher_.result());
    emit checkFinished();
  });
  if (context_.notifier) {
    connect(context_.notifier, &UpdateNotifier::activated, this, &SoftwareUpdateCheck::notificationActivated);
  }
}

// The worker uses the manager through a raw pointer; waiting here ensures that its call is over
// before the owner goes on to destroy the manager.
SoftwareUpdateCheck::~SoftwareUpdateCheck() { watcher_.waitForFinished(); }

QUrl SoftwareUpdateCheck::updatePageUrl() const {
  QUrl url;
  url.setScheme(QStringLiteral("https"));
  url.setHost(context_.siteHost);
  url.setPath(QStringLiteral("/resource.aspx"));
  url.setQuery(QStringLiteral("link_id=215"));
  return url;
}

void SoftwareUpdateCheck::CheckForSoftwareUpdate() {
  // Without a manager nothing starts, and checkFinished() is not emitted either.
  if (started_ || !context_.manager) return;
  started_ = true;
  SoftwareUpdateManager* manager = context_.manager;
  // The lambda captures the manager alone and not this object, so the worker thread touches none
  // of the members.
  watcher_.setFuture(QtConcurrent::run([manager] { return manager->checkForSoftwareUpdatesForFirstTime(); }));
}

void SoftwareUpdateCheck::handleRating(const SoftwareUpdateManager::Rating& rating) {
  if (rating.rating == SoftwareUpdateManager::kUpdateAvailable) {
    if (!context_.notifier) return;
    context_.notifier->deliver(tr("Velmora Updates Available"),
                               tr("New velmora software version is available on") + QLatin1Char(' ') +
                                   context_.siteName +
                                   tr(". Download and install to update this application. "),
                               rating.latestDesktopVersion);
    return;
  }
  if (rating.rating != SoftwareUpdateManager::kUpdateRequired) return;
  AlertRequest required;
  required.style = AlertRequest::Style::Critical;
  required.icon = QStringLiteral("Actions-failed");
  required.message = tr("Please update your Velmora app.");
  required.informativeText = tr("Download the latest version and upgrade your app to proceed.");
  required.buttons = {tr("Quit"), tr("Download")};
  // Both answers set the flag and request the quit; the second, 1001, opens the update page first.
  const int answer = context_.alerts->runModal(required).button;
  if (answer == IAlerts::kSecondButton) {
    context_.state->forceUpgradePrompt = true;
    if (context_.openUrl) context_.openUrl(updatePageUrl());
  }
  context_.state->forceUpgradePrompt = true;
  if (context_.requestQuit) context_.requestQuit();
}

void SoftwareUpdateCheck::notificationActivated() {
  QRNLogDebug("Notification Clicked");
  if (context_.openUrl) context_.openUrl(updatePageUrl());
}

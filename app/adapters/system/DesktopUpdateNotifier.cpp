/*
 * Announces an update by a blocking Notify call on the session bus and falls back to a tray
 * message when the service is absent or gives no usable reply. The id from the reply is kept, so
 * that a later ActionInvoked signal can be matched to this announcement. Both routes end in
 * activated, which runs the handler if one is set.
 */
#include "app/adapters/system/DesktopUpdateNotifier.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSystemTrayIcon>

#include "app/logging/QRNLogging.h"

namespace {
constexpr const char* kNotificationsService = "org.freedesktop.Notifications";
constexpr const char* kNotificationsPath = "/org/freedesktop/Notifications";
// The key the notification standard gives to a click on the notification itself.
constexpr const char* kDefaultAction = "default";
// The notification stays up for ten seconds.
constexpr int kNotificationTimeoutMs = 10000;
}  // namespace

DesktopUpdateNotifier::DesktopUpdateNotifier(QObject* parent) : QObject(parent) {
  QDBusConnection::sessionBus().connect(QLatin1String(kNotificationsService), QLatin1String(kNotificationsPath),
                                        QLatin1String(kNotificationsService), QStringLiteral("ActionInvoked"), this,
                                        SLOT(actionInvoked(uint, QString)));
}

DesktopUpdateNotifier::~DesktopUpdateNotifier() = default;

void DesktopUpdateNotifier::deliver(const QString& title, const QString& subtitle, const QString& text) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // The order matters: the bus interface is asked only once the connection is known to exist.
  const bool hasService = bus.isConnected() && bus.interface() &&
                          bus.interface()->isServiceRegistered(QLatin1String(kNotificationsService));
  if (hasService) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(kNotificationsService), QLatin1String(kNotificationsPath),
                                       QLatin1String(kNotificationsService), QStringLiteral("Notify"));
    // Actions go in pairs, a key and then its label, so these two strings make one button.
    const QStringList actions{QLatin1String(kDefaultAction), tr("Action Button")};
    // Order and types must match Notify's signature: the unsigned 0 replaces no earlier
    // notification, the blank string names no icon, and the map carries no hints.
    call << QCoreApplication::applicationName() << uint(0) << QString() << title
         << (subtitle + QLatin1Char('\n') + text) << actions << QVariantMap() << kNotificationTimeoutMs;
    const QDBusMessage reply = bus.call(call);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
      notificationId_ = reply.arguments().constFirst().toUInt();
      return;
    }
  }
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    QRNLogWarn(QStringLiteral("appdelegate: no notification service to announce the update"));
    return;
  }
  // Made and connected once, so a second announcement does not make one click run the handler
  // twice.
  if (!tray_) {
    tray_ = new QSystemTrayIcon(this);
    connect(tray_, &QSystemTrayIcon::messageClicked, this, [this] { activated(); });
  }
  tray_->show();
  tray_->showMessage(title, subtitle + QLatin1Char('\n') + text, QSystemTrayIcon::Information, kNotificationTimeoutMs);
}

void DesktopUpdateNotifier::actionInvoked(uint id, const QString&) {
  // The signal also reports other programs' notifications, hence the comparison. An id of 0 means
  // that none was delivered through the service.
  if (notificationId_ != 0 && id == notificationId_) activated();
}

void DesktopUpdateNotifier::activated() {
  if (handler_) handler_();
}

// The update announcement through the desktop's notification service over
// D-Bus, or a tray message where there is none.
#pragma once

#include <QObject>

#include <functional>

#include "app/ports/UpdateNotifier.h"

class QSystemTrayIcon;

class DesktopUpdateNotifier : public QObject, public UpdateNotifier {
  Q_OBJECT
 public:
  explicit DesktopUpdateNotifier(QObject* parent = nullptr);
  ~DesktopUpdateNotifier() override;
  void deliver(const QString& title, const QString& subtitle, const QString& text) override;
  void setActivationHandler(std::function<void()> handler) override { handler_ = std::move(handler); }

 private slots:
  void actionInvoked(uint id, const QString& action);

 private:
  void activated();

  uint notificationId_ = 0;
  QSystemTrayIcon* tray_ = nullptr;
  std::function<void()> handler_;
};

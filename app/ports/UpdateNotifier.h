// One desktop notification, the announcement of an available update.
#pragma once

#include <QString>

#include <functional>

class UpdateNotifier {
 public:
  virtual ~UpdateNotifier() = default;
  virtual void deliver(const QString& title, const QString& subtitle, const QString& text) = 0;
  // Called on the main thread when the user clicks the notification; an
  // empty handler stops the calls.
  virtual void setActivationHandler(std::function<void()> handler) = 0;
};

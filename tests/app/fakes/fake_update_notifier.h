// Test double of the desktop notification: what was delivered, and a click
// made by hand.
#pragma once

#include <QStringList>

#include "app/ports/UpdateNotifier.h"

class FakeUpdateNotifier : public UpdateNotifier {
 public:
  void deliver(const QString& title, const QString& subtitle, const QString& text) override {
    delivered << title << subtitle << text;
  }
  void setActivationHandler(std::function<void()> handler) override { handler_ = std::move(handler); }
  void click() {
    if (handler_) handler_();
  }

  QStringList delivered;

 private:
  std::function<void()> handler_;
};

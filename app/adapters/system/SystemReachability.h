// The system's network information as the reachability the shell follows;
// without a backend the network counts as reachable, so nothing is refused
// on a guess.
#pragma once

#include <QObject>

#include <functional>

#include "app/ports/Reachability.h"

class SystemReachability : public QObject, public Reachability {
  Q_OBJECT
 public:
  explicit SystemReachability(QObject* parent = nullptr);
  bool isReachable() const override;
  void setReachabilityHandler(std::function<void(bool)> handler) override { handler_ = std::move(handler); }

 private:
  std::function<void(bool)> handler_;
};

// Whether the internet can be reached, and word when that changes. The
// application asks the system's network information; tests set it by hand.
#pragma once

#include <QObject>

class Reachability : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  virtual bool isReachable() const = 0;

 signals:
  // On the main thread.
  void reachabilityChanged(bool reachable);
};

// The system's network information; without a backend the network counts
// as reachable, so nothing is refused on a guess.
class SystemReachability : public Reachability {
  Q_OBJECT
 public:
  explicit SystemReachability(QObject* parent = nullptr);
  bool isReachable() const override;
};

class ManualReachability : public Reachability {
  Q_OBJECT
 public:
  using Reachability::Reachability;
  bool isReachable() const override { return reachable_; }
  void setReachable(bool reachable) {
    if (reachable == reachable_) return;
    reachable_ = reachable;
    emit reachabilityChanged(reachable);
  }

 private:
  bool reachable_ = true;
};

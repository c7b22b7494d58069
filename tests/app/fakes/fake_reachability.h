// Test double of the reachability: set by hand, reported at once.
#pragma once

#include "app/ports/Reachability.h"

// Holds a reachable state, true at first, and tells changes to the one handler before setReachable
// returns.
class FakeReachability : public Reachability {
 public:
  bool isReachable() const override { return reachable_; }
  void setReachabilityHandler(std::function<void(bool)> handler) override { handler_ = std::move(handler); }
  void setReachable(bool reachable) {
    // Setting the same state again is not reported, so the handler hears real changes alone.
    if (reachable == reachable_) return;
    reachable_ = reachable;
    if (handler_) handler_(reachable);
  }
  bool hasHandler() const { return static_cast<bool>(handler_); }

 private:
  bool reachable_ = true;
  std::function<void(bool)> handler_;
};

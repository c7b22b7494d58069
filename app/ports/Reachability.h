// Whether the internet can be reached, and word when that changes.
#pragma once

#include <functional>

class Reachability {
 public:
  virtual ~Reachability() = default;
  virtual bool isReachable() const = 0;
  // Called on the main thread with the new answer whenever it changes; an
  // empty handler stops the calls. The owner of the handler clears it before
  // it goes.
  virtual void setReachabilityHandler(std::function<void(bool reachable)> handler) = 0;
};

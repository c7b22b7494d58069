// Delayed calls on the main thread. The application uses Qt's timers; tests
// move a clock of their own by hand.
#pragma once

#include <chrono>
#include <functional>

class QObject;

class AppScheduler {
 public:
  virtual ~AppScheduler() = default;
  // Runs the work on the context's thread once the delay has passed, never
  // before the current call returns; nothing when the context is gone by
  // then.
  virtual void schedule(std::chrono::milliseconds delay, QObject* context, std::function<void()> work) = 0;
};

// Delayed calls on Qt's timers.
#pragma once

#include "app/ports/Scheduler.h"

class QTimerScheduler : public AppScheduler {
 public:
  void schedule(std::chrono::milliseconds delay, QObject* context, std::function<void()> work) override;
};

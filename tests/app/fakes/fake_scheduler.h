// Test double of the scheduler: a clock moved by hand; scheduled work runs
// when advance() passes its time, unless its context is gone by then (as
// Qt's timers drop it).
#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <vector>

#include "app/ports/Scheduler.h"

class FakeScheduler : public AppScheduler {
 public:
  void schedule(std::chrono::milliseconds delay, QObject* context, std::function<void()> work) override;
  void advance(std::chrono::milliseconds by);
  std::chrono::milliseconds now() const { return now_; }
  std::size_t pending() const { return tasks_.size(); }

 private:
  struct Task {
    std::chrono::milliseconds due;
    std::function<void()> work;
    // Work given no context always runs.
    bool hasContext = false;
    QPointer<QObject> context;
  };
  std::chrono::milliseconds now_{0};
  std::vector<Task> tasks_;
};

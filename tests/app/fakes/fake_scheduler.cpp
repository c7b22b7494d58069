/*
 * Keeps scheduled work in an unsorted list and, in advance(), runs what falls due in time order,
 * one task at a time.
 */
#include "tests/app/fakes/fake_scheduler.h"

#include <algorithm>

void FakeScheduler::schedule(std::chrono::milliseconds delay, QObject* context, std::function<void()> work) {
  tasks_.push_back({now_ + delay, std::move(work), context != nullptr, context});
}

void FakeScheduler::advance(std::chrono::milliseconds by) {
  const std::chrono::milliseconds until = now_ + by;
  for (;;) {
    auto next =
        std::min_element(tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) { return a.due < b.due; });
    if (next == tasks_.end() || next->due > until) break;
    // The clock stands at the task's own time while it runs: in advance(100), work due at 30 that
    // schedules more after 50 sees it run at 80, in the same call.
    now_ = next->due;
    std::function<void()> work = std::move(next->work);
    const bool dropped = next->hasContext && !next->context;
    // The task leaves the list before its work runs, since work that calls schedule() may move the
    // vector's storage and invalidate next.
    tasks_.erase(next);
    if (!dropped) work();
  }
  now_ = until;
}

// A clock for the transport's timers that moves only when the test moves
// it, so that a test makes time pass at once and knows what time it is.
// Timers wait on it as on the system's clock; Advance wakes them.
#pragma once

#include "connectivity/Source/QRNTransportClock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace manual_clock {

class ManualClock final : public VarEze::QRNTimerClock {
 public:
  ManualClock() : epochSeconds_(VarEze::QRNSecondsSince1970()) {}

  TimePoint Now() override {
    const std::lock_guard<std::mutex> guard(lock_);
    return now_;
  }
  long SecondsSince1970() override {
    const std::lock_guard<std::mutex> guard(lock_);
    return epochSeconds_ +
           static_cast<long>(
               std::chrono::duration_cast<std::chrono::seconds>(now_ - TimePoint{}).count());
  }
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& signal,
                 TimePoint deadline, const std::function<bool()>& stop) override {
    const Waiter waiter{lock.mutex(), &signal};
    {
      const std::lock_guard<std::mutex> guard(lock_);
      waiters_.push_back(waiter);
      ++waitsBegun_;
      waitBegun_.notify_all();
    }
    signal.wait(lock, [&] { return stop() || Now() >= deadline; });
    {
      const std::lock_guard<std::mutex> guard(lock_);
      waiters_.erase(std::find(waiters_.begin(), waiters_.end(), waiter));
    }
    return stop();
  }

  // Moves the time on and wakes every timer waiting on the clock. The
  // owners of waiting timers must outlive the call.
  void Advance(std::chrono::milliseconds step) {
    std::vector<Waiter> waiting;
    {
      const std::lock_guard<std::mutex> guard(lock_);
      now_ += step;
      waiting = waiters_;
    }
    // Under each owner's lock: a timer between its check and its wait
    // cannot miss the wake.
    for (const Waiter& waiter : waiting) {
      const std::lock_guard<std::mutex> owner(*waiter.mutex);
      waiter.signal->notify_all();
    }
  }

  // How many waits have begun so far; a timer that waits again after its
  // work has done that work.
  int WaitsBegun() {
    const std::lock_guard<std::mutex> guard(lock_);
    return waitsBegun_;
  }
  // Waits until `count` waits have begun, or the time (real) is up.
  bool WaitForWaits(int count, std::chrono::milliseconds patience) {
    std::unique_lock<std::mutex> guard(lock_);
    return waitBegun_.wait_for(guard, patience, [&] { return waitsBegun_ >= count; });
  }

 private:
  struct Waiter {
    std::mutex* mutex;
    std::condition_variable* signal;
    bool operator==(const Waiter& other) const {
      return mutex == other.mutex && signal == other.signal;
    }
  };

  const long epochSeconds_;
  std::mutex lock_;
  std::condition_variable waitBegun_;
  TimePoint now_{};
  std::vector<Waiter> waiters_;
  int waitsBegun_ = 0;
};

}  // namespace manual_clock

// What a test's observers record from the library's threads while the test
// waits for it: every change is made under one lock and wakes every waiter.
// The wake is given under the lock too, so that a waiter that returns and
// destroys the record never meets a recording thread still inside it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace recorded {

// A generous bound for waits: the machine may be busy, and every wait ends as
// soon as what it waits for has come. A 32 MB put under ThreadSanitizer, beside
// the sanitizer suite on every core, took longer than 20 s.
inline constexpr std::chrono::seconds kPatience{60};

template <class Value>
class Recorded {
 public:
  template <class Change>
  void Record(Change&& change) {
    const std::lock_guard<std::mutex> guard(lock_);
    change(value_);
    changed_.notify_all();
  }

  Value Snapshot() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return value_;
  }

  // Whether `condition` came to hold before the time was up.
  bool WaitFor(const std::function<bool(const Value&)>& condition,
               std::chrono::milliseconds timeout = kPatience) const {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, timeout, [&] { return condition(value_); });
  }

 private:
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  Value value_{};
};

}  // namespace recorded

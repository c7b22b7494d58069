// Times and thread names as the transport writes them into its records and
// log lines, and the clock its timers (discovery runs, the keep-alive) wait
// on.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace VarEze {

// Seconds since 1970 (UTC), the unit of a connection's time of last activity.
long QRNSecondsSince1970();

// The local time as "2024-Jan-05 10:11:12".
std::string QRNLocalTimeText();

// The calling thread's id as the standard library prints it.
std::string QRNThreadIdText();

// What the transport's timers measure and wait on: the system's clocks, or,
// in a test, a clock that moves only when the test moves it.
class QRNTimerClock {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  virtual ~QRNTimerClock() = default;
  // The time deadlines are set in.
  virtual TimePoint Now() = 0;
  // Seconds since 1970, the unit of a connection's time of last activity.
  virtual long SecondsSince1970() = 0;
  // With `lock` held (on entry and on return): waits until `stop()` holds
  // or `deadline` has passed on this clock. The owner notifies `signal`
  // whenever what `stop` reads changes. Returns `stop()`.
  virtual bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& signal,
                         TimePoint deadline, const std::function<bool()>& stop) = 0;
};

// The system's clocks; the one instance every timer shares unless given
// another.
std::shared_ptr<QRNTimerClock> QRNSystemTimerClock();

}  // namespace VarEze

/*
 * Reads the wall clock and thread ids as text and numbers, and implements the timer interface on
 * the system's clocks. Deadlines are measured on the steady clock, so setting the system time
 * moves no deadline, while the seconds since 1970 follow the wall clock and can jump.
 */
#include "connectivity/Source/QRNTransportClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <thread>

namespace VarEze {

long QRNSecondsSince1970() {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count());
}

std::string QRNLocalTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The month's English abbreviation whatever the process's locale.
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[64];
  // The text fits: five ints of at most 11 characters, the month and five separators make at most
  // 63, plus the terminating null.
  const int length = std::snprintf(text, sizeof text, "%04d-%s-%02d %02d:%02d:%02d",
                                   local.tm_year + 1900, kMonths[local.tm_mon % 12], local.tm_mday,
                                   local.tm_hour, local.tm_min, local.tm_sec);
  return std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

namespace {

class SystemTimerClock final : public QRNTimerClock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  long SecondsSince1970() override { return QRNSecondsSince1970(); }
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& signal,
                 TimePoint deadline, const std::function<bool()>& stop) override {
    // `stop` runs with the lock held, first before any waiting, so a condition that already holds
    // returns at once.
    return signal.wait_until(lock, deadline, stop);
  }
};

}  // namespace

std::shared_ptr<QRNTimerClock> QRNSystemTimerClock() {
  // Initialised once, even when several threads make the first call together.
  static const std::shared_ptr<QRNTimerClock> clock = std::make_shared<SystemTimerClock>();
  return clock;
}

std::string QRNThreadIdText() {
  std::ostringstream out;
  out << std::this_thread::get_id();
  return out.str();
}

}  // namespace VarEze

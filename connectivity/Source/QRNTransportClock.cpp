#include "connectivity/Source/QRNTransportClock.h"

#include <chrono>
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
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%b-%d %H:%M:%S", &local);
  return std::string(text, length);
}

namespace {

class SystemTimerClock final : public QRNTimerClock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  long SecondsSince1970() override { return QRNSecondsSince1970(); }
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& signal,
                 TimePoint deadline, const std::function<bool()>& stop) override {
    return signal.wait_until(lock, deadline, stop);
  }
};

}  // namespace

std::shared_ptr<QRNTimerClock> QRNSystemTimerClock() {
  static const std::shared_ptr<QRNTimerClock> clock = std::make_shared<SystemTimerClock>();
  return clock;
}

std::string QRNThreadIdText() {
  std::ostringstream out;
  out << std::this_thread::get_id();
  return out.str();
}

}  // namespace VarEze

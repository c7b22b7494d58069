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

std::string QRNThreadIdText() {
  std::ostringstream out;
  out << std::this_thread::get_id();
  return out.str();
}

}  // namespace VarEze

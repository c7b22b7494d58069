#include "tests/connectivity/Source/loopback_address.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace loopback_address {

namespace {
// Enough addresses that a test program never gets one twice: the library's
// process-wide pool keeps a connection the peer closed listed for its
// address, and a test that met it again would see it. The second number
// stays in 1..250.
constexpr std::uint32_t kAddressesPerProcess = 64;
constexpr std::uint32_t kSecondNumbers = 250;
std::atomic<std::uint32_t> next{0};
}  // namespace

std::string Unique() {
  const std::uint32_t index = next.fetch_add(1) % kAddressesPerProcess;
  const std::uint32_t key = static_cast<std::uint32_t>(getpid()) * kAddressesPerProcess + index;
  const std::uint32_t second = 1 + (key >> 16) % kSecondNumbers;
  return "127." + std::to_string(second) + "." + std::to_string((key >> 8) & 0xff) + "." +
         std::to_string(key & 0xff);
}

}  // namespace loopback_address

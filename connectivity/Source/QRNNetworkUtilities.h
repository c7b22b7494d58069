// The machine's own addresses, as discovery needs them.
#pragma once

#include <string>
#include <vector>

namespace VarEze {

enum class QRNIPVersion : int { IPv4 = 1, IPv6 = 2 };

class QRNNetworkUtilities {
 public:
  static constexpr const char* LOG_TAG = "QRNNetworkUtilities";

  QRNNetworkUtilities() = delete;

  // The IPv4 addresses of the machine's interfaces, in the system's order,
  // loopback interfaces left out; only IPv4 texts are ever returned.
  static std::vector<std::string> getNetworkInterfaceAddresses(QRNIPVersion version);

  // The local address the system sends from to reach `target`; empty when
  // there is no route. Sends nothing.
  static std::string GetLocalAddressToward(const std::string& target);

  // True for 127.0.0.0/8.
  static bool IsLoopbackAddress(const std::string& address);
};

}  // namespace VarEze

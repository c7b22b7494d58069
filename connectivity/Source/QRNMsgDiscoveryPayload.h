// What a printer's discovery answer says about it, and the connection modes
// (ways to reach it) that discovery, put-file and get-file answers name.
#pragma once

#include "connectivity/Source/QRNProtocol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VarEze {

// 1 plain TCP (the only type the library opens); 2 to 4 secured.
using QRNConnectionType = std::int32_t;
inline constexpr QRNConnectionType kQRNTcpConnection = 1;

struct QRNConnectionMode {
  QRNConnectionType type = 0;
  std::uint16_t port = 0;

  bool operator==(const QRNConnectionMode&) const = default;
};

struct QRNMsgDiscoveryPayload {
  std::string deviceName;
  std::string modelName;
  QRNDeviceTypeId modelId{};
  std::string hwId;
  int ctrlConnAvailable = 0;  // -1 when the printer did not say
  int ctrlConnUsed = 0;       // -1 when the printer did not say
  std::vector<QRNConnectionMode> connectionModes;

  bool operator==(const QRNMsgDiscoveryPayload&) const = default;
};

}  // namespace VarEze

// A printer's state code and its information record (device-state,
// all-properties and device-information answers).
#pragma once

#include "connectivity/Source/QRNProtocol.h"
#include "connectivity/Source/Utils/QRNTypes.h"

#include <cstdint>
#include <string>

namespace VarEze {

// Printer state codes, passed on as the printer sends them.
using QRNDeviceState = std::int32_t;
using QRNBrondelDeviceState = std::int32_t;

struct QRNDeviceInfo {
  std::string deviceName;
  std::string modelName;
  QRNDeviceTypeId modelId{};
  std::string hwId;
  QRNBOOL isPrinterFanOn = 0;
  QRNBOOL isPartsFanOn = 0;
  std::string wifiSsid;
  std::string firmwareVersion;
  // Print-jet temperatures come with the temperature answer; an information
  // answer resets both to 0.
  int leftCurrentPrintJetTemp = 0;
  int rightCurrentPrintJetTemp = 0;
  QRNBOOL isBtleOn = 0;
  int totalRecycledBottles = 0;

  bool operator==(const QRNDeviceInfo&) const = default;
};

}  // namespace VarEze

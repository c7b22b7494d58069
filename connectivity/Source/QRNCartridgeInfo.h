// The material cartridges a printer reports (cartridge and all-properties
// answers).
#pragma once

#include "connectivity/Source/Utils/QRNTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VarEze {

struct QRNCartridgeHeadInfo {
  QRNBOOL isPresent = 0;
  std::uint16_t identifier = 0;  // low 16 bits of "cartridge_type"; 0 on the Korvo 2
  std::int32_t material = 0;
  std::int32_t color = 0;
  std::uint16_t percentRemaining = 0;  // low 16 bits of what the printer sent

  bool operator==(const QRNCartridgeHeadInfo&) const = default;
};

// One entry per element of the answer's cartridge array, in array order.
using QRNCartridgeInfo = std::vector<QRNCartridgeHeadInfo>;

struct QRNBrondelCartridgeHeadInfo {
  QRNBOOL isPresent = 0;
  std::uint16_t identifier = 0;
  std::int32_t material = 0;
  std::int32_t color = 0;
  std::uint16_t percentRemaining = 0;
  std::string batchNumber;  // empty when the answer has none

  bool operator==(const QRNBrondelCartridgeHeadInfo&) const = default;
};

using QRNBrondelCartridgeInfo = std::vector<QRNBrondelCartridgeHeadInfo>;

}  // namespace VarEze

// What a printer says about its build (build-status answers) and about a file
// transfer that ended on its data connection (transfer-status notice).
#pragma once

#include "connectivity/Source/QRNDeviceInfo.h"
#include "connectivity/Source/QRNMsgErrorPayload.h"
#include "connectivity/Source/Utils/QRNTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VarEze {

struct QRNBuildStatusInfo {
  std::uint32_t buildId = 0;
  std::string fileName;
  QRNDeviceState deviceState = 0;
  int totalTime = 0;  // minutes
  int timeRemaining = 0;
  float maxHeight = 0.0f;
  float currentHeight = 0.0f;
  int percentComplete = 0;
  QRNBOOL isHeaterOn = 0;
  std::vector<int> currentTemps;  // one per extruder, left first
  std::vector<int> targetTemps;

  bool operator==(const QRNBuildStatusInfo&) const = default;
};

// The printer sends fileState 0 success, 1 failed, 2 timed out, 3 cancelled
// on the printer; 5 means that no state was read. errorPayload is filled only
// for state 1.
inline constexpr std::int32_t kQRNFileStateNotRead = 5;

struct QRNFileTransferStatusPayload {
  std::int32_t fileState = kQRNFileStateNotRead;
  QRNMsgErrorPayload errorPayload;

  bool operator==(const QRNFileTransferStatusPayload&) const = default;
};

}  // namespace VarEze

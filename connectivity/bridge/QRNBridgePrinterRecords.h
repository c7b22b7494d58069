// The value records a printer snapshot holds: one cartridge, and the state
// of the printer's build.
#pragma once

#include <cstdint>
#include <string>

struct QRNBridgeCartridgeInfo {
  bool isPresent = false;
  std::int64_t identifier = 0;  // the cartridge type the printer reports
  std::int64_t material = 0;    // material code
  std::int64_t color = 0;       // colour code
  std::int64_t percentRemaining = 0;

  bool operator==(const QRNBridgeCartridgeInfo&) const = default;
};

struct QRNBridgeBuildStatusInfo {
  std::int64_t jobID = 0;
  std::string fileName;
  int deviceState = 0;
  std::int64_t totalTime = 0;      // minutes
  std::int64_t timeRemaining = 0;  // minutes
  std::int64_t maxHeight = 0;      // whole units, cut toward zero
  std::int64_t currentHeight = 0;
  std::int64_t percentComplete = 0;
  bool isHeaterOn = false;

  bool operator==(const QRNBridgeBuildStatusInfo&) const = default;
};

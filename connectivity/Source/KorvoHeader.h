// The build header: what the application shows and packs about one build,
// read from korvoit's build summary when a print file is made and from the
// print file's index when one is opened. A reader sets only what its source
// holds; every other field keeps the caller's value.
#pragma once

#include <array>

namespace VarEze::Korvoit {

// The printer models a header names.
inline constexpr int kHeaderModelKorvo3 = 2;
inline constexpr int kHeaderModelKorvoPro = 4;
inline constexpr int kHeaderModelVerdalo = 5;

// Extruders 1 to 3 at indexes 0 to 2.
inline constexpr int kHeaderExtruders = 3;

struct KorvoHeader {
  float firmwareVersion = 0.0f;
  float minFirmwareVersion = 0.0f;
  int printerModel = 0;  // 2 Korvo 3, 4 KorvoPro, 5 Verdalo
  std::array<int, kHeaderExtruders> materialCode{};
  std::array<float, kHeaderExtruders> materialLength{};
  std::array<float, kHeaderExtruders> recycledBottles{};
  std::array<float, kHeaderExtruders> materialWeight{};
  float modelHeight = 0.0f;
  int layerCount = 0;
  int printTime = 0;  // minutes
  float xSize = 0.0f;
  float ySize = 0.0f;
  float layerHeight = 0.0f;
  int density = 0;       // 0 hollow, 1 strong, 2 solid
  int printPattern = 0;  // 0 hex, 1 diamond, 2 lines
  int supports = 0;
  int rafts = 0;
  float percentFillup = 0.0f;
  int version = 0;

  bool operator==(const KorvoHeader&) const = default;
};

}  // namespace VarEze::Korvoit

// The material record of one extruder that the job runner hands to the
// build-file generator, as an array of four indexed by extruder number
// (record 0 is never printed with).
#pragma once

struct MATERIAL_PROPERTIES {
  int materialType = -1;      // -1 none; 0 ABS, 1 PLA, 2 RPET, 4 WSS
  int materialCode = -1;      // material and colour; -1 none
  float usedAmount = 0.0f;    // set by the generator
  float density = 0.0f;       // g/cm3
  float lengthFactor = 0.0f;  // 6.283185307 x (diameter / 2)^2, mm2
  float spare = 0.0f;
};

inline constexpr int kMaterialRecords = 4;

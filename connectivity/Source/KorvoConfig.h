// The settings of one slicing job, written as the job file korvoit reads
// (root element "Korvo_Creation"). The document is korvoit_formats' job
// document: the same writer serves the application and korvoit's tests.
#pragma once

#include "connectivity/Source/KorvoitUtility.h"

#include <string>
#include <vector>

namespace VarEze::Korvoit {

// One extruder of the job: its number, material code and STL file.
struct ExtruderSettings {
  int id = 0;
  int material = 0;
  std::string name;
};

class KorvoConfig {
 public:
  KorvoConfig() = default;
  KorvoConfig(std::string clientVersion, std::string firmwareVersion,
              std::string minFirmwareVersion, ModelUnits units, int raftExtruderId,
              int supportsExtruderId, DeviceTypes korvoType, float layerThickness,
              BuildDensity density, int extruders, bool verifySTL, HatchType hatch,
              std::vector<ExtruderSettings> extruderSettings, float xSize, float ySize);

  // Writes the job file at path, creating or replacing it; 0 when written
  // whole, 1 (logged) when it could not be.
  int Save(const std::string& path) const;

  std::string clientVersion = "1.0.0";
  std::string firmwareVersion = "1.00";
  std::string minFirmwareVersion = "1.00";
  ModelUnits units = ModelUnits::Millimetres;
  int raftExtruderId = 1;
  int supportsExtruderId = 1;
  DeviceTypes korvoType = DeviceTypes::Korvo3;
  float layerThickness = 0.1925f;
  BuildDensity density = BuildDensity::Hollow;
  bool verifySTL = false;  // held, not written
  int extruders = 2;       // held, not written
  HatchType hatch = HatchType::Lines;
  std::vector<ExtruderSettings> extruderSettings;
  float xSize = 0.0f;
  float ySize = 0.0f;
};

// Writes the job file of config at path: KorvoConfig::Save's result.
int CreateKorvoitInputXML(const KorvoConfig& config, const std::string& path);

}  // namespace VarEze::Korvoit

// The job runner's configuration: global settings, one print mode for every
// material, resolution and density, and the job's default print mode.
// Filled from the tool configuration file, then in part from the job file;
// PrintModeFor picks the print mode of a material.
#pragma once

#include <array>
#include <string>

namespace Velmora {

// One complete set of slicing parameters.
struct PrintMode {
  float KORVO_LAYER_THICKNESS = 0.2f;  // mm; also decides standard or fine resolution
  float ShrinkFactorX = 1.02f;
  float ShrinkFactorY = 1.02f;
  float ShrinkFactorZ = 1.04f;
  int NumberOfSkinsDB = 2;
  int NumberOfSkinsUB = 2;
  bool RemoveOverhangRegions = true;
  float OverhangRegionThresholdMM = 0.2f;
  float KORVO_AUTO_PLACE_XSPACING = 0.25f;
  float KORVO_AUTO_PLACE_YSPACING = 0.25f;
  float MultipleBoundersOffset = 0.75f;
  int MultipleBoundaries = 1;
  float LineWidthCompensation = 0.35f;
  bool RandomizePolylists = false;
  std::string SupportStyleFile = "FineABS_velmora.srg";  // in the tool folder
  int KORVO_HATCH_PATTERN = 0;
  float Hatch_0_Spacing = 10.0f;
  float Hatch_1_Spacing = 10.0f;
  float Hatch_2_Spacing = 10.0f;
  bool ReverseBorderOrder = false;
  int DiamondLayers = 0;  // 0 or 1
  float FractureDepth = 5.0f;
  float FractureOffset = 0.25f;
  int SkirtLayers = 0;
  float SkirtDistance = 0.0f;
  float SkirtOffset = 0.0f;

  // A mode with every number 0, every flag off and every text empty: what
  // the configuration file gives for what it leaves out.
  static PrintMode Empty();
};

// The hollow, strong and solid modes (density 0, 1, 2) of one material and
// resolution.
struct ConfigMaterial {
  PrintMode hollow;
  PrintMode strong;
  PrintMode solid;
};

struct GlobalConfig {
  int SupportAngleDeg = 30;  // maximum support angle for region finding
  int GridSize = 10;         // grid size for region finding
  // Build volume of printer types 1 and 2, inches.
  float BuildExtentX = 5.5f;
  float BuildExtentY = 5.5f;
  float BuildExtentZ = 5.5f;
  // Build volume of printer type 3, inches.
  float BuildExtentXKor3 = 6.0f;
  float BuildExtentYKor3 = 6.0f;
  float BuildExtentZKor3 = 6.0f;
  std::string client_version = "2.0.0";
  std::string Type1FirmwareVersion = "1.09";  // firmware text of printer type 1
  std::string firmware_version = "2.00";
  std::string firmware_min_version = "1.00";
  std::string HelpPDFFileName = "Korvo User Guide.pdf";
  bool CreateRaft = true;
  bool CreateSupports = true;
  int PrintFill = 1;     // density: 0 hollow, 1 strong, 2 solid
  int DefaultUnits = 1;  // 1 millimetres, 0 inches
  int Material = 1;      // material choice of the "stl" mode
  bool VelmoraCleanUp = true;
  int KorvoModel = 3;  // printer type 1, 2 or 3
  bool NewComp = true;
  float ModelLayerThickness = 0.2f;  // initial layer thickness of every job model
  int DefaultHatch = 0;
  float x_size = 42.0f;
  float y_size = 140.0f;
  int default_raft_extruderID = -1;
  int default_supports_extruderID = -1;
  int default_sidewalk_extruderID = -1;
  bool AutoPlace = true;
  bool default_verify_stl = false;

  // The build volume (X, Y, Z) of the printer type, inches: the Korvo 3's
  // own extents for type 3, BuildExtentX, Y, Z for the others.
  std::array<float, 3> buildVolumeInches() const;

  // The firmware text of the build file: the job's firmware version for
  // printer types 2 and 3, Type1FirmwareVersion otherwise.
  std::string getFirmwareVersion() const;
};

struct Config {
  GlobalConfig global;
  ConfigMaterial absFine;
  ConfigMaterial plaFine;
  ConfigMaterial absStandard;
  ConfigMaterial plaStandard;
  ConfigMaterial rpetStandard;
  ConfigMaterial rpetFine;
  ConfigMaterial wssStandard;
  ConfigMaterial wssFine;
  // The job's default mode: the mode of every material the configuration
  // has no print mode for; its layer thickness is the job's resolution.
  PrintMode current;
};

// Layer thicknesses above this (mm) are standard resolution, the rest fine.
inline constexpr float kFineLayerLimitMM = 0.08f;

// The print mode of a material type (0 ABS, 1 PLA, 2 RPET, 4 WSS) at a
// resolution (standard: layers thicker than kFineLayerLimitMM) in the
// configured density. Null when the configuration has none for them: only
// printer type 3 has print modes, and only for those materials and the
// densities 0 to 2.
const PrintMode* PrintModeFor(const Config& config, int materialType, bool standard);

}  // namespace Velmora

// The printer build configuration of the build-file generator: per printer
// type an enciphered XML file beside the tool with one "global" element and
// print modes per material class and layer thickness. `Config::Load` fills
// the global settings and the print mode of one extruder from it.
// These are the generator's types, distinct from the job runner's
// Velmora::Config family.
#pragma once

#include "formats/PrinterTypes.h"

#include <array>
#include <memory>
#include <string>

class TiXmlElement;
struct ParsedBuildConfig;

// Version text the build-file writer puts into every build file.
inline constexpr const char* Versions = "914";

// Results of Config::Load.
inline constexpr int kBuildConfigOk = 0;          // loaded, or nothing to load
inline constexpr int kBuildConfigNoAbsMode = 1;   // no ABS print mode for the thickness
inline constexpr int kBuildConfigNoRpetMode = 2;  // no RPET print mode for the thickness
inline constexpr int kBuildConfigNoNylMode = 3;   // no NYL print mode for the thickness
inline constexpr int kBuildConfigNoWssMode = 4;   // no WSS print mode for the thickness
inline constexpr int kBuildConfigBadXml = 5;      // not an enciphered file of well-formed XML
inline constexpr int kBuildConfigNoFile = 6;      // the file cannot be opened or read
inline constexpr int kBuildConfigException = 7;   // an exception while reading or parsing
inline constexpr int kBuildConfigBadType = 8;     // printer type or mode index out of range
// Kept clear of 9 and up, which the generator gives for slice files it
// cannot load (8 minus the reader's negative result).
inline constexpr int kBuildConfigNoPlaMode = 20;  // no PLA print mode for the thickness

// Material classes: the print-mode element names of the file.
inline constexpr int kMatClassNone = -1;
inline constexpr int kMatClassABS = 0;
inline constexpr int kMatClassPLA = 1;
inline constexpr int kMatClassRPET = 2;
inline constexpr int kMatClassNYL = 3;
inline constexpr int kMatClassWSS = 4;

// Settings of the printer as a whole. Build extents in inches, positions and
// thicknesses in millimetres.
struct GlobalConfig {
  float BuildExtentX = 5.5f;
  float BuildExtentY = 5.5f;
  float BuildExtentZ = 5.5f;
  int DefaultUnits = 1;  // 1 millimetres, 0 inches
  int Material = 1;      // 1 PLA, 0 anything else
  int Model = 2;         // printer type, set from the type the file was loaded for
  float PurgePosEx1 = 13.0f;
  float PurgePosEx2 = -13.0f;
  float PurgePosEx3 = 0.0f;  // between the other two when a file leaves it out
  float PurgePosX = 130.0f;
  float PurgePosY = -130.0f;
  bool OldHardware = true;
  float RaftLayer1Thickness = 13.0f;
  float RaftLayer2Thickness = 13.0f;
  float RaftLayer3Thickness = 13.0f;
  float RaftLayer4Thickness = 13.0f;
  float MinMaterialBeforeRetract = 1.0f;
  int MaintLayers = 13;
};

// One print mode: speeds in mm/min, extruder speeds in tenths of a drive
// revolution per minute, temperatures in degrees Celsius, lengths in
// millimetres. The defaults are placeholders that a file is expected to
// override; only KORVO_FILL_DOWN_SPACING and KORVO_FILL_DOWN_ANGLE, which
// have no placeholder of their own, start at a usable value (a fill spacing
// that cannot stall a hatcher, and no extra angle).
struct PrintMode {
  int KORVO_INITIAL_DWELL_TIME = 130;
  float KORVO_JUMP_SPEED = 13000.0f;
  float KORVO_DRAW_BORDER_SPEED = 1300.0f;
  float KORVO_DRAW_SUPPORT_SPEED = 1300.0f;
  float KORVO_DRAW_HATCH_SPEED = 1300.0f;
  float KORVO_DRAW_FILL_SPEED = 1300.0f;
  float KORVO_DRAW_FILL_SPEED_UP = 1300.0f;
  float KORVO_DRAW_FILL_SPEED_DOWN = 1300.0f;
  float KORVO_DRAW_RAFT_SPEED = 1300.0f;
  float KORVO_DRAW_RAFT_PLATFORM_SPEED = 1300.0f;
  float KORVO_DRAW_RAFT_PART_SPEED = 1300.0f;
  float KORVO_DRAW_SHORT_SPEED = 1300.0f;
  float KORVO_DRAW_NO_RAFT_FIRSTLAYER_BORDER_SPEED = 1300.0f;
  float KORVO_DRAW_NO_RAFT_FIRSTLAYER_FILL_SPEED = 1300.0f;
  float KORVO_DRAW_NO_RAFT_FIRSTLAYER_SUPPORT_SPEED = 1300.0f;
  float KORVO_DRAW_NO_RAFT_FIRSTLAYER_TEMP = 130.0f;
  float KORVO_DRAW_NO_RAFT_FIRSTLAYER_BORDER_EXTRUDER_RPM = 13.0f;
  float KORVO_DRAW_NO_RAFT_FIRSTLAYER_FILL_EXTRUDER_RPM = 13.0f;
  int KORVO_EXTRUDER_BUILD_TEMP = 130;
  int KORVO_EXTRUDER_PREWARM_TEMP = 130;
  float KORVO_DRAW_BORDER_EXTRUDER_SPEED = 13.0f;
  float KORVO_DRAW_SUPPORT_EXTRUDER_SPEED = 13.0f;
  float KORVO_DRAW_HATCH_EXTRUDER_SPEED = 13.0f;
  float KORVO_DRAW_HATCH_EXTRUDER_SPEED_HEX = 13.0f;
  float KORVO_DRAW_HATCH_EXTRUDER_SPEED_DIAMOND = 13.0f;
  float KORVO_DRAW_FILL_EXTRUDER_SPEED = 13.0f;
  float KORVO_DRAW_FILL_EXTRUDER_SPEED_UP = 13.0f;
  float KORVO_DRAW_FILL_EXTRUDER_SPEED_DOWN = 13.0f;
  float KORVO_DRAW_RAFT_EXTRUDER_SPEED = 13.0f;
  float KORVO_DRAW_RAFT_PLATFORM_EXTRUDER_SPEED = 13.0f;
  float KORVO_DRAW_RAFT_PART_EXTRUDER_SPEED = 13.0f;
  float KORVO_DRAW_SHORT_EXTRUDER_SPEED = 13.0f;
  float KORVO_LAYER_THICKNESS = 0.13f;
  float LayerStartingOffset = 0.38f;
  float KORVO_FILL_SPACING = 0.13f;
  float KORVO_FILL_DOWN_SPACING = 0.13f;
  float KORVO_FILL_DOWN_ANGLE = 0.0f;
  float KORVO_MIN_FILL_VECTOR = 1.3f;
  float KORVO_FILL_RETRACTION = 0.13f;
  float KORVO_HATCH_RETRACTION = 0.13f;
  bool KORVO_NEW_RETRACTION = true;
  int PartFanOnLayer = 13;
  int PrimeSteps = 130;
  int ReverseSteps = 130;
  int PrimeExtruder = 130;
  int ReverseExtruder = 1300;
  int PrimeHoldOff = 13;
  int ReverseHoldOff = 13;
  int FanPWM = 13;
  int KORVO_EXTRUDER_STANDBY_TEMP = 130;
  int KORVO_EXTRUDER_STANDBY_HOT_TEMP = 130;
  int KORVO_EXTRUDER_STANDBY_COLD_TEMP = 130;
  int ZJumpDistance = 13;
  int ZJumpVelocity = -13;
  int ZJumpMinVectorThreshold = 13;
  float BoundaryEndPoinRetraction = 13.0f;
  float BoundaryEndPoinRetractionExtra = 13.0f;
  float KORVO_MIN_LAYER_TIME = 13.0f;
  int KORVO_MIN_LAYER_DIST = 13;
  int QuickLayerTemperature = 130;
  int QuickLayerPauseTemperature = 130;
  bool QuickLayerPartFanOn = false;
  int QuickLayerPurgeSteps = 13;
  int QuickLayerPurgeRPM = 13;
  int QuickLayerPartFanPWM = 13;
  float QuickLayerJumpSpeed = 13.0f;
  int QuickLayerPause = 13;
  int ToolChangeReverseNumberofSteps = 13;
  int PreToolChangeReverseNotRetractingSteps = 13;
  int PreToolChangeReverseRetractingSteps = 13;
  int PostToolChangeReverseNumberofSteps = 13;
  int ToolChangeReverseRPM = 13;
  int ToolChangePurgeNumberofSteps = 13;
  int ToolChangePurgeRPM = 13;
  float PurgeStripRPM = 13.0f;
  float PurgeStripOffset = 13.0f;
  float PurgeStripSpeed = 13.0f;
  float PurgeRaftRPM = 13.0f;
  float PurgeRaftSpeed = 13.0f;
  float GlueDryTime = 13.0f;
  bool SeamToBack = false;
  int PurgePattern = 1;
  bool PrimeBorderFirst = false;
  bool SmartHatchandFillPath = true;
  float RetractMinThreshold = 0.13f;
  float RetractMinThresholdSupport = 0.13f;
  int AccelStart = 13;
  int DecelStop = 13;
  int AccelRate = 13;
  int DecelRate = 13;
  int AccelTheshold = 13;
  int ChamberHeat = -13;
  float DiamondRetract = 0.13f;
  float SpanningUpFillSpeed = 0.13f;
  float SpanningUpFillRPM = 13.0f;
  float SpanningDownFillSpeed = 0.13f;
  float SpanningDownFillRPM = 13.0f;
  float SpanningDownFillSpacing = 13.0f;
  int StartupPurgeRPM = 13;
  int StartupPurgeSteps = 130;
  int RepurgeCount = 13;
  float QLFillLimit = 0.13f;
  float QLHatchLimit = 0.13f;
  float QLBoundaryLimit = 0.13f;
  int MiniReverseRPM = 13;
  int MiniReverseSteps = 13;
  int NumOfSlowHatchLayers = 13;
  float SlowHatchSpeed = 13.0f;
  bool AdjustQuickLayerSpeed = false;
  int ExtruderCurrent = 13;
  int MulticolorTempOffset = 13;
  float FirstLayerRPMBorder = 13.0f;
  float FirstLayerRPMBorderOnABS = 13.0f;
  float FirstLayerRPMBorderOnPLA = 13.0f;
  float FirstLayerSpeedBorder = 13.0f;
  float FirstLayerSpeedBorderOnABS = 13.0f;
  float FirstLayerSpeedBorderOnPLA = 13.0f;
  int FirstLayerTempBorder = 13;
  int FirstLayerTempBorderOnABS = 13;
  int FirstLayerTempBorderOnPLA = 13;
  float FirstLayerRPMSupport = 13.0f;
  float FirstLayerRPMSupportOnABS = 13.0f;
  float FirstLayerRPMSupportOnPLA = 13.0f;
  float FirstLayerSpeedSupport = 13.0f;
  float FirstLayerSpeedSupportOnABS = 13.0f;
  float FirstLayerSpeedSupportOnPLA = 13.0f;
  int FirstLayerTempSupport = 13;
  int FirstLayerTempSupportOnABS = 13;
  int FirstLayerTempSupportOnPLA = 13;
  float FirstLayerRPMFill = 13.0f;
  float FirstLayerRPMFillOnABS = 13.0f;
  float FirstLayerRPMFillOnPLA = 13.0f;
  float FirstLayerSpeedFill = 13.0f;
  float FirstLayerSpeedFillOnABS = 13.0f;
  float FirstLayerSpeedFillOnPLA = 13.0f;
  int FirstLayerTempFill = 13;
  int FirstLayerTempFillOnABS = 13;
  int FirstLayerTempFillOnPLA = 13;
  float SecondLayerRPMBorder = 13.0f;
  float SecondLayerRPMBorderOnABS = 13.0f;
  float SecondLayerRPMBorderOnPLA = 13.0f;
  float SecondLayerSpeedBorder = 13.0f;
  float SecondLayerSpeedBorderOnABS = 13.0f;
  float SecondLayerSpeedBorderOnPLA = 13.0f;
  int SecondLayerTempBorder = 13;
  int SecondLayerTempBorderOnABS = 13;
  int SecondLayerTempBorderOnPLA = 13;
  float SecondLayerRPMSupport = 13.0f;
  float SecondLayerRPMSupportOnABS = 13.0f;
  float SecondLayerRPMSupportOnPLA = 13.0f;
  float SecondLayerSpeedSupport = 13.0f;
  float SecondLayerSpeedSupportOnABS = 13.0f;
  float SecondLayerSpeedSupportOnPLA = 13.0f;
  int SecondLayerTempSupport = 13;
  int SecondLayerTempSupportOnABS = 13;
  int SecondLayerTempSupportOnPLA = 13;
  float SecondLayerRPMFill = 13.0f;
  float SecondLayerRPMFillOnABS = 13.0f;
  float SecondLayerRPMFillOnPLA = 13.0f;
  float SecondLayerSpeedFill = 13.0f;
  float SecondLayerSpeedFillOnABS = 13.0f;
  float SecondLayerSpeedFillOnPLA = 13.0f;
  int SecondLayerTempFill = 13;
  int SecondLayerTempFillOnABS = 13;
  int SecondLayerTempFillOnPLA = 13;
  float RaftPlatformSpacing = 13.0f;
  float RaftSpacing = 13.0f;
  float RaftInterfaceSpacing = 13.0f;
  int InnerBorderSpeedPercent = 100;
  int LastLayerDist = 13;
  int LastLayerDistWeight = 13;
  int IslandDist = 13;
  int IslandDistWeight = 13;
  int AngleWeight = 13;
  float MinLineHatchLength = 0.13f;
  int QLPrimeSteps = 13;
  int QLReverseSteps = 13;
  int QLPrimeExtruder = 13;
  int QLReverseExtruder = 13;
  int QLPrimeHoldOff = 13;
  int QLReverseHoldOff = 13;
  int QLMinBorderSpeed = 13;
  float FineBorderReduction = 0.13f;
  float FineFillReduction = 0.13f;
  float FineRetractMinThreshold = 13.0f;
  float MinIslandArea = 0.13f;
  float ShortFillLength = -13.0f;
  float ShortFillRPM = -13.0f;
};

struct Config {
  // Number of print-mode records: one per extruder number 0 to 3.
  static constexpr int kPrintModes = 4;

  Config();

  // The cipher key of the configuration files. Starts as the tool's key
  // (KorvoitCipherKey); never logged.
  std::string cipherKey;
  GlobalConfig global;
  std::array<PrintMode, kPrintModes> printModes;
  PrintMode activeMode;  // the copy the generator's processing reads

  // The file Load read last, parsed: a later load that finds the same bytes
  // under the same key reads its values from it instead of deciphering and
  // parsing the file again. Never changed once made, so copies share it.
  std::shared_ptr<const ParsedBuildConfig> lastParsed;

  // Copies a zero-terminated key text into cipherKey (null clears it).
  void setKeyString(const char* key);

  // Loads the global settings and the print mode printModes[modeIndex] of
  // the material class of materialCode at layer thickness thickness (mm)
  // from the build configuration of printerType in the tool folder.
  // Returns one of the kBuildConfig codes.
  int Load(int printerType, int modeIndex, float thickness, int materialCode);

  // Reads the root's "global" element into global (nothing without one).
  void getGlobalXml(const TiXmlElement* root, int printerType);
  // Reads every print-mode key that element holds into mode; keys that are
  // missing leave their fields as they are.
  static void getPrintModeXml(PrintMode& mode, const TiXmlElement* element);
  // True when the element's KORVO_LAYER_THICKNESS and thickness agree to
  // within one thousandth of a millimetre after truncation.
  static bool CompareThickness(const TiXmlElement* element, float thickness);

  // Material class of a material code for printer types 1 to 3 and for
  // types 4 and 5; -1 for a code the family does not know.
  static int GetMatTypeFromCodeKorvo3(int code);
  static int GetMatTypeFromCodeKorvoPro(int code);
};

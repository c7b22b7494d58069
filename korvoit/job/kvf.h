// The build-file writer: writes the build text, one operation per kind of
// line, into an in-memory text stream. Header lines are "^" + key + ":" +
// value, commands "G"/"M" + number + parameters (" " + letter + number),
// comment lines "#" + word. Lines end with "\n".
//
// Floats take the stream's current format: general form with 6 significant
// digits until the first fixed-format write; Move, SetExtruderSpeed and
// TotalLayerTime switch the stream to fixed notation and leave it so. The
// header is written before any of them.
#pragma once

#include "BuildConfig.h"
#include "MaterialProperties.h"

#include <ostream>
#include <string>

class kvf {
 public:
  // Stores the name and the configuration (not owned; may be null) and
  // computes zOffset from its Model and active print mode.
  kvf(const std::string& outputName, Config* config, bool raftOn);

  std::string outputName;  // name of the build file; not used for writing
  Config* config;          // printer build configuration, not owned
  float zOffset = 0.0f;    // added to every Z that Move writes
  float warmUpMinutes;     // added to the first layer's time by the estimate
  int units;               // unit code of the estimate

  // Quick-layer settings (SET_KORVO_QUICK_LAYER_SETTINGS).
  float minLayerTime = 0.0f;
  int minLayerDist = 0;
  int quickLayerTemp = 0;
  int quickLayerPauseTemp = 0;
  float quickLayerJumpSpeed = 0.0f;
  int quickLayerFanPWM = 0;

  // Header lines. A null text puts the stream into its failed state.
  void FimrwareVersion(std::ostream& out, const char* version);
  void MinFirmwareVersion(std::ostream& out, const char* version);
  void PrinterType(std::ostream& out, int type);
  void SetMaterialE1(std::ostream& out, MATERIAL_PROPERTIES material);
  void SetMaterialE2(std::ostream& out, MATERIAL_PROPERTIES material);
  void SetMaterialE3(std::ostream& out, MATERIAL_PROPERTIES material);
  void SetMaterialLengthE1(std::ostream& out, MATERIAL_PROPERTIES material);
  void SetMaterialLengthE2(std::ostream& out, MATERIAL_PROPERTIES material);
  void SetMaterialLengthE3(std::ostream& out, MATERIAL_PROPERTIES material);
  void TotalZLayer(std::ostream& out, float z);
  void TotalLayerCount(std::ostream& out, int count);
  void LayerThickness(std::ostream& out, float thickness);
  void SetXsize(std::ostream& out, float x);
  void SetYsize(std::ostream& out, float y);
  void Supports(std::ostream& out, int code);
  void SupportBorders(std::ostream& out, bool on);
  void Raft(std::ostream& out, int code);
  void Sidewalks(std::ostream& out, int code);
  void SidewalkBorders(std::ostream& out, bool on);
  void SidewalkPerf(std::ostream& out, float on, float off);
  void Density(std::ostream& out, int density);
  void Hatch(std::ostream& out, int pattern);
  void Version(std::ostream& out, const char* version);
  void KorvoType(std::ostream& out, int type);
  void MaterialType(std::ostream& out, MATERIAL_PROPERTIES material);
  void TotalBuildMaterial(std::ostream& out, float material);
  void TotalBuildTime(std::ostream& out, float minutes);
  void Initialization(std::ostream& out);
  void TotalLayerTime(std::ostream& out, float a, float b, float c);

  // Commands.
  void Move(std::ostream& out, float x, float y, float z, float feed);
  void SetExtruderSpeed(std::ostream& out, int extruder, float speed);
  void TurnOnExtuder(std::ostream& out, int extruder, int direction);
  void TurnOffAllExtuders(std::ostream& out);
  void TurnOffAllExtuders(std::ostream& out, int p, int s);
  void SetExtruderTemp(std::ostream& out, int extruder, int temperature, bool wait);
  void TurnExtruderFanOn(std::ostream& out);
  void TurnExtruderFanOn(std::ostream& out, int pwm);
  void TurnExtruderFanOff(std::ostream& out);
  void DwellSecs(std::ostream& out, int seconds);
  void DwellSteps(std::ostream& out, int steps);
  void TurnOnExtuderStop(std::ostream& out, int primeSteps, int reverseSteps, int primeExtruder,
                         int reverseExtruder);
  void TurnOnExtuderStop(std::ostream& out, int primeSteps, int reverseSteps);
  void SetAutomaticReverseAndPrime(std::ostream& out, int primeHoldOff, int reverseHoldOff);
  void SetAccelDeccelStartStop(std::ostream& out, int start, int stop);
  void SetAccelDeccelRates(std::ostream& out, int accel, int decel);
  void SetAccelDeccelXYThreshold(std::ostream& out, int threshold);
  void ExtruderCurrentAdjustment(std::ostream& out, int extruder, int current);
  void TurnOnChamberHeat(std::ostream& out, int temperature, bool wait);
  void TurnOffAutoLevelComp(std::ostream& out);
  void TurnOnAutoLevelComp(std::ostream& out);
  void EnterRestLocation(std::ostream& out);
  void LeaveRestLocation(std::ostream& out);
  void ToolChangePurge(std::ostream& out, int extruder, int steps, int speed);
  void ToolChangeReverse(std::ostream& out, int extruder, int steps, int speed);
  void SetJumpParams(std::ostream& out, int distance, int velocity, int minVector);
  void SetVectorType(std::ostream& out, int type);
  void ShortSupportTag(std::ostream& out, bool shortSupports);

  // Purge patterns. DoThePurge: a zig-zag of 1 to 3 rows below (x, y), then
  // a wipe; AddSquare: a meander of the given step down to rows x 12 below
  // the origin.
  void DoThePurge(std::ostream& out, float z, float feed, float x, float y, bool wipeBack,
                  int extruder, float extruderSpeed, int rows);
  void AddSquare(std::ostream& out, float z, float feed, float x, float y, float step, int rows);

  void SET_KORVO_QUICK_LAYER_SETTINGS(float minLayerTime, int minLayerDist, int quickLayerTemp,
                                      int quickLayerPauseTemp, float quickLayerJumpSpeed,
                                      int quickLayerFanPWM);
};

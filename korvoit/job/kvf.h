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

#include "korvoit/job/BuildConfig.h"
#include "korvoit/job/KorvoCopy.h"
#include "korvoit/job/MaterialProperties.h"
#include "korvoit/job/TimeEstimate.h"

#include <istream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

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
  // The model word of a printer type ("KORVO1" ... "KORVOPRO"); "VERDALO"
  // for every other number. Shared by the header and the summary.
  static const char* PrinterModelWord(int type);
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

  // Re-reading of the build text and its final copy (KorvoCopy.cpp).
  std::vector<KVF_VECTOR_BLOCK_INFO> blocks;  // filled by loadKorvo, in text order
  // When false, loadKorvo keeps no blocks: each goes into the estimate as
  // soon as it is read (the generator needs the estimate alone).
  bool keepReadBlocks = true;
  float moveMinX = 0.0f, moveMaxX = 0.0f;  // extents of the moves after "^InitComplete"
  float moveMinY = 0.0f, moveMaxY = 0.0f;
  float moveMinZ = 0.0f, moveMaxZ = 0.0f;
  float startZ = 0.0f;         // Z at which the estimate starts
  float dwellSeconds = 0.0f;   // dwells read from the text
  float layerDistance = 0.0f;  // filament length of the layer being copied
  bool fanOn = false;          // the copy has seen M106 more recently than M107

  // Reads the build text from its start into blocks and runs the estimate;
  // progress, when given, gets the percentage read after every line.
  // Returns 0.
  int loadKorvo(std::istream& text, int ignored1, int ignored2, bool ignored3,
                void (*progress)(int), float startZ);
  // The final form of the build text (printer types 3 to 5) or of the
  // summary: header values filled in, layer markers rewritten, quick layers
  // adjusted, "\r\n" line ends. Returns 0.
  int copyKorvo(std::istream& source, std::ostream& destination, float modelHeight, int layerCount,
                int ignored1, int ignored2, int ignored3, Config configuration);
  // The final form for printer types 1 and 2: quick layers are cooled and
  // parked instead of slowed. Returns 0.
  int copyKorvoOld(std::istream& source, std::ostream& destination, float ignoredHeight,
                   bool quickLayerFanOn, int ignoredCount, int temp1, int temp2, int temp3);
  // Writes one quick layer slowed down; true when the layer also pauses.
  bool quickLayerAdjust(const std::string& layerText, std::ostream& destination,
                        const PrintMode& printMode, float layerSeconds, int extruder, int model);

  // Build-time and filament estimate (TimeEstimate.cpp).
  std::vector<BTE_VECTOR_INFO> layerRecords;
  BteWalk walk_;  // the estimate's walk while blocks are fed to it
  float totalMinutes = 0.0f;
  float totalMaterial = 0.0f;
  float totalPath = 0.0f;
  int cornerCount = 0;
  float extruderLength[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // per extruder number 0-3, mm

  int bte();
  // The estimate one block at a time: bte() is bteBegin(), bteBlock() for
  // every block in text order, bteEnd().
  void bteBegin();
  void bteBlock(const KVF_VECTOR_BLOCK_INFO& block);
  void bteEnd();
  // A block read back: kept, or put into the estimate at once.
  void readBlock(KVF_VECTOR_BLOCK_INFO&& block);
  float GetTotalMinutes() const;
  float GetTotalMaterial() const;
  float GetExtruderDistance(int extruder) const;
  float getLayerTime(float z) const;
  float getLayerDistance(float z) const;
  static float BreakAngle(float x0, float y0, float x1, float y1, float x2, float y2);

  // Summary XML elements, one line each (BuildSummary.cpp).
  void XMLStartSummary(std::ostream& out);
  void XMLEndSummary(std::ostream& out);
  void XMLPrinterModel(std::ostream& out, int model);
  void XMLPrinterType(std::ostream& out, int type);
  void XMLFimrwareVersion(std::ostream& out, const char* version);
  void XMLMinFirmwareVersion(std::ostream& out, const char* version);
  void XMLTotalZLayer(std::ostream& out, float z);
  void XMLTotalLayerCount(std::ostream& out, int count);
  void XMLLayerThickness(std::ostream& out, float thickness);
  void XMLSetMaterialE1(std::ostream& out, MATERIAL_PROPERTIES material);
  void XMLSetMaterialE2(std::ostream& out, MATERIAL_PROPERTIES material);
  void XMLSetMaterialE3(std::ostream& out, MATERIAL_PROPERTIES material);
  void XMLSetMaterialLengthE1(std::ostream& out, float length);
  void XMLSetMaterialLengthE2(std::ostream& out, float length);
  void XMLSetMaterialLengthE3(std::ostream& out, float length);
  void XMLSetBreloBottleNumberE1(std::ostream& out, float bottles);
  void XMLSetBreloBottleNumberE2(std::ostream& out, float bottles);
  void XMLSetBreloBottleNumberE3(std::ostream& out, float bottles);
  void XMLSetMaterialWeightE1(std::ostream& out, float grams);
  void XMLSetMaterialWeightE2(std::ostream& out, float grams);
  void XMLSetMaterialWeightE3(std::ostream& out, float grams);
  void XMLSetXsize(std::ostream& out, float x);
  void XMLSetYsize(std::ostream& out, float y);
  void XMLDensity(std::ostream& out, int density);
  void XMLHatch(std::ostream& out, int pattern);
  void XMLSupports(std::ostream& out, int code);
  void XMLRaft(std::ostream& out, int code);
  void XMLVersion(std::ostream& out, const char* version);
  void XMLLayerDistance(std::ostream& out, int index, float distance);
  void XMLTotalBuildMaterial(std::ostream& out, float material);
  void XMLTotalBuildTime(std::ostream& out, float minutes);
  void XMLLayerDistanceCalculationDescription(std::ostream& out);

  // The binary form of a build text (BinaryKorvo.h) written to path; 0, or
  // 1 (no file left) when it cannot be written.
  int OutputBinaryKorvo(std::istream& text, const std::string& path);

  // Helpers of the writer that the build does not use (kvfHelpers.cpp).
  // Writes text and a line end.
  static void kvfCommandStr(std::ostream& out, const std::string& text);
  // The cross product (r - p) x (q - p) in the plane, and whether it lies
  // strictly between -1e-6 and 1e-6.
  static float area_Tri(float px, float py, float qx, float qy, float rx, float ry);
  static bool collinear(float px, float py, float qx, float qy, float rx, float ry);
  // Index of the first layer record at height z (within 1e-4), or -1.
  int getLayerNumber(float z) const;
  // Resets the Z extents of the moves.
  void determineZExtents();
  // Adds the way from the previous point to (x, y) to pathDistance and its
  // time at speed (when above 0) to pathTime.
  void AddTimeandDist(float x, float y, float speed);
  float pathX = 0.0f, pathY = 0.0f, pathDistance = 0.0f, pathTime = 0.0f;
  // Diagnostics that print nothing.
  void PrintTimeandDist() const {}
  void doit() {}
  void doitCircle() {}
  // (r cos a, r sin a) for a in degrees.
  static std::pair<float, float> calculatePointOnCircle(float r, float degrees);
  // The point at distance d from (x0, y0) toward (x1, y1); (x0, y0) when the
  // two coincide.
  static std::pair<float, float> calculatePoint(float x0, float y0, float x1, float y1, float d);
  // 4x4 matrix arithmetic (row-major, column vectors), as the mesh uses it.
  static void matmult(float r[4][4], const float a[4][4], const float b[4][4]);
  static void MatVecMult(float r[4], const float m[4][4], const float v[4]);
  static void EquateMatrices(float d[4][4], const float s[4][4]);
  static void InitToIdentity(float m[4][4]);
  static void ExtractRotationMatrix(float r3[3][3], const float m[4][4]);
  static void MatVecMult3x3(float r[3], const float r3[3][3], const float v[3]);
  static void TransMatInverse(float r[4][4], const float m[4][4]);
  // Appends every line of source holding "^" to destination with "\r\n".
  static void summaryOutput(std::istream& source, std::ostream& destination);
  // The text as a number (atoi).
  static int stoi(const std::string& text);
  static void dummy_int_callback(int) {}
};

// The build-file generator: turns the slice files of one slicing job into the
// printer's build file. The job runner registers every slice file with
// AddSliceModel (naming the extruder that prints it), sets versions, build
// size and materials, then calls ConvergeKorvo once, which writes the build
// text (header, machine start-up, every layer extruder by extruder with
// changeovers and purges), estimates time and material, writes the summary
// XML for the Korvo 3 and enciphers the final text into the build file.
//
// The generator is a Config: its first part is the printer build
// configuration (global settings, the print modes of extruders 0 to 3 and the
// active print mode that every processing step reads), and it passes itself
// wherever a Config is expected.
//
// Members are defined in several files, one concern each:
//   CconvergekorvoApp.cpp   construction, set-up, ConvergeKorvo, header,
//                           results, the build and summary files
//   GeneratorInterface.cpp  the process-wide generator, the stand-alone
//                           estimate and the whole-file cipher helpers
//   GeneratorLayers.cpp     layer processing (pre-processing, ordering)
//   GeneratorEmit.cpp       move emission (Move, PrepareExtruder, SetTemp and
//                           the writing operation of each move list)
//   GeneratorStartup.cpp    machine start-up and extruder changeovers
//   BuildSummary.cpp        the summary XML
//
// Data members are public in the tool's procedural style: the processing
// steps of those files share them and tests set up and inspect them.
#pragma once

#include "korvoit/job/BuildConfig.h"
#include "korvoit/job/JobFiles.h"
#include "korvoit/job/MaterialProperties.h"
#include "korvoit/job/MoveOrdering.h"
#include "korvoit/job/kvf.h"
#include "korvoit/job/sli.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <fstream>
#include <limits>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

// Results of ConvergeKorvo (and of CreateKorvoFile): success only when the
// build file, and for printer type 3 the summary file, were really written.
inline constexpr int kConvergeOk = 0;
inline constexpr int kConvergeWriteFailed = 1;   // an output file could not be written
inline constexpr int kConvergeAborted = 2;       // ConvergeAbort(1) ended the layer loop
inline constexpr int kConvergeBadArguments = 3;  // no output path or no material records

// Entries of the per-extruder arrays: extruder numbers 0 to 3, 0 not printing.
inline constexpr int kGeneratorExtruders = 4;
inline constexpr int kFirstPrintingExtruder = 1;
inline constexpr int kLastPrintingExtruder = 3;

// Version text of header and summary.
inline constexpr const char* kGeneratorVersionText = Versions;

class CconvergekorvoApp : public Config {
 public:
  CconvergekorvoApp();
  ~CconvergekorvoApp();
  CconvergekorvoApp(const CconvergekorvoApp&) = delete;
  CconvergekorvoApp& operator=(const CconvergekorvoApp&) = delete;

  // ---- Set-up (CconvergekorvoApp.cpp) ------------------------------------

  // Loads the build configuration of the extruder (Config::Load; its non-zero
  // code is returned unchanged), makes the extruder's print mode active and
  // loads the slice file for it. A slice file that does not load gives
  // 8 - r for the reader's result r (9 and up). 0 on success. The build is
  // centred on the plate by the extents of the slice files that place it:
  // the parts' own, not the supports' (placesBuild false), which stand out
  // further on one side than on the other wherever the part overhangs.
  int AddSliceModel(const std::string& path, int printerType, int material, float thickness,
                    int extruder, int hatchPattern, float interiorSpacing, int diamondLayers,
                    bool placesBuild = true);
  void SetFirmwareVersion(const std::string& version);
  void SetMinFirmwareVersion(const std::string& version);
  void SetXandYsize(float x, float y);
  void SetPlatformCenterOffsets(float x, float y);
  void SetAdvancedParams(bool supportBorders, bool fineMode, float perf1, float perf2);
  void SetWSSParams(bool wssBorders, bool wssHatchUnsorted);
  void OverrideBuildTemp(int temperature);
  // Copies the print mode of the extruder into the active print mode.
  void setConfig(int extruder);
  // The stored key text the build-file key is derived from (not the key),
  // for a host that enciphers files the same way.
  void getKeyString(std::string& destination) const;
  // Fills density, length factor (6.283185307 x (diameter / 2)^2) and spare
  // of one record. Touches nothing else, so it needs no generator.
  static void SetMaterialParams(MATERIAL_PROPERTIES& record, float density, float diameter,
                                float spare);

  // ---- Build (CconvergekorvoApp.cpp) -------------------------------------

  // Writes the build file at outputPath (and for printer type 3 the summary
  // file beside it). The second to fifth arguments have no effect.
  // `materials` holds kMaterialRecords records (record 0 unused). Ends with
  // CleanUp. kConvergeOk only when every output file was written; otherwise
  // the reason is in failureReason(), and the files of an earlier build at
  // the same path are left as they were (none is replaced unless all are).
  int ConvergeKorvo(const std::string& outputPath, float ignored1, float ignored2, int ignored3,
                    bool ignored4, const MATERIAL_PROPERTIES* materials, float layerThickness,
                    int supportExtruder, int raftExtruder, int sidewalkExtruder, int density,
                    int printerType);
  // Why the last ConvergeKorvo did not succeed; empty after a success.
  const std::string& failureReason() const { return failure; }

  // Header lines of the build text, written before the start-up.
  void CreateHeader(std::ostream& text);
  // Sets reportLayerDistances and plainCopy when a file "autotest" lies in
  // the folder of outputPath.
  void setAutomationTestFlags();
  // The summary file of a build file path: the path cut before the first
  // ".korvo3" of its file name (the whole path when absent) followed by
  // "_summary.xml".
  static std::string SummaryPathFor(const std::string& buildPath);
  // The plain copy of the build text: the path cut before the first
  // ".korvopro" (printer type 5), ".korvo3" (type 3) or ".korvo" (others) of
  // its file name, followed by "_gcode.korvo".
  static std::string PlainCopyPathFor(const std::string& buildPath, int printerType);
  // The build file image of a final text: the text zero-padded to a multiple
  // of 8 and enciphered under key, as the build file is written.
  static std::vector<char> EncipherBuildText(const std::string& text, const std::string& key);

  // ---- Results (CconvergekorvoApp.cpp) -----------------------------------

  float GetBTETime() const { return buildMinutes; }
  float GetExtruderDistance(int extruder) const;
  float GetExtruderWeightInGrams(int extruder) const;
  // Over all slice files and their layers in order: minZ the lowest layer Z,
  // maxZ the highest; count grows and modelTop is set each time a layer is
  // higher than every layer before it.
  void GetZParams(int ignored, int& count, float& minZ, float& maxZ);
  // The first layer of the file whose Z is within half a thickness of z.
  static _SLI_INFO* GetZLayer(sli& file, float z, float thickness);
  // Forgets the slice files and resets the settings for a new build.
  void CleanUp();
  // True when two of the records 1-3 that have a material differ in type.
  bool IsMultiMaterial() const;

  // ---- Function interface (GeneratorInterface.cpp) -----------------------

  // The process-wide generator of the plain functions, made on first use.
  static CconvergekorvoApp& Instance();
  // Destroys the process-wide generator when it exists.
  static void ConvergeDestroy();
  // The plain AddSliceModel: acts on Instance(), not on this object.
  int AddSliceModelFile(const std::string& path, int printerType, int material, float thickness,
                        int extruder, int hatchPattern, float interiorSpacing, int diamondLayers);
  // Material records from (type, code) pairs of extruders 1 to 3, then
  // ConvergeKorvo on this object; its result. float1, float2, int1 and flag
  // have no effect.
  int CreateKorvoFile(const std::string& path, float float1, float float2, int int1, bool flag,
                      int type1, int code1, int type2, int code2, int type3, int code3,
                      float layerThickness, int supportExtruder, int raftExtruder,
                      int sidewalkExtruder, int density, int printerType);
  // Reads an enciphered build file back and estimates it. 0, or 1 when the
  // file cannot be read.
  int runStandAloneBTE(const std::string& path, float& minutes, float& material);
  // As runStandAloneBTE, and keeps the re-read moves for GetKorvoData; the
  // extents in printer coordinates.
  int LoadKorvoFile(const std::string& path, float& minutes, float& material, int& vertexCount,
                    float& minX, float& minY, float& minZ, float& maxX, float& maxY, float& maxZ);
  // Five floats per re-read move (X, Y, Z, type + 512 when the extruders were
  // off, extruder) into buffer, then forgets the moves. 1 when nothing is
  // loaded.
  int GetKorvoData(std::vector<float>& buffer);
  // Reads the whole of an open file (opened at its end), deciphers (direction
  // 1) or enciphers it under key and puts the first size bytes into text.
  // 1 when the file is not open or cannot be read.
  static int encryptKorvo(std::ifstream& file, std::ostream& text, const std::string& key,
                          int direction, std::size_t& size);
  // File to file in pieces of 1,024 bytes; deciphering drops up to 7 zero
  // bytes of padding at the end. 1 when a file cannot be read or written.
  static int encryptKorvoFile(const std::string& inputPath, const std::string& outputPath,
                              const std::string& key, int direction);

  // ---- Layer processing (GeneratorLayers.cpp) ----------------------------

  // Writes everything the extruder prints in one layer from the slice layers
  // of its files at that Z; returns the extruder.
  int processExtruderLayer(std::ostream& text, const std::vector<_SLI_INFO*>& layers, int extruder);
  void preProcessRaftLayer(const _VECTOR_INFO& block, int code);
  void preProcessSkirtBorderLayerPerf(const _VECTOR_INFO& block, int code);
  void preProcessSkirtFillLayer(const _VECTOR_INFO& block, int code);
  void preProcessSupportLayerBorders(const _VECTOR_INFO& block, int code);
  void preProcessSupportLayerNoBorders(const _VECTOR_INFO& block, int code);
  void preProcessBorderLayer(const _VECTOR_INFO& block, int code);
  void preProcessExtruderHatchLayer(const _VECTOR_INFO& block, int code);
  void preProcessExtruderFillLayer(const _VECTOR_INFO& block, bool up);

  // ---- Move emission (GeneratorEmit.cpp) ---------------------------------

  // One straight move to (x, y, z) into the build text.
  void Move(int extruder, float x, float y, float z, float speed, bool extrude);
  // Switches all extruders off when on is false and they are on (not called).
  void Move(bool on);
  // Selects the vector type and extruder speed of the following moves.
  void PrepareExtruder(int extruder, int vectorType, float extruderSpeed, float z);
  // Sets an extruder temperature unless it is already commanded (force
  // writes it anyway); overrideTemp replaces the value when set.
  void SetTemp(int extruder, int temperature, bool plain, bool force);
  // Material class of a material code for printer types 3 and 5; else -1.
  int GetMaterial(int value) const;
  // Moves point b toward point a by distance d (not called).
  static void PointFromEndOfLine(float ax, float ay, float& bx, float& by, float d);
  void processRaftLayer(std::ostream& text, int extruder);
  void processSkirtBorderLayer(std::ostream& text, int extruder);
  void processSkirtFillLayer(std::ostream& text, int extruder);
  void processSupportLayerBorders(std::ostream& text, int extruder);
  void processSupportLayerNoBorders(std::ostream& text, int extruder);
  void processBorderLayer(std::ostream& text, int extruder, int island);
  void processExtruderHatchLayer(std::ostream& text, int extruder, int island);
  void processExtruderDownFillLayer(std::ostream& text, int extruder, int island);
  void processExtruderUpFillLayer(std::ostream& text, int extruder, int island);

  // ---- Start-up, changeover and summary (GeneratorStartup.cpp) -----------

  void InitalizeMachine(std::ostream& text, int firstExtruder, int extruderCount);
  void ExtruderChangeover(std::ostream& text, int from, int to, bool initial, bool repurge,
                          int extruderCount, bool maintenance);
  void ExtruderChangeoverOLD(std::ostream& text, int from, int to);
  void ProExtruderChangeover(std::ostream& text, int from, int to, bool initial, int extruderCount);
  // The summary XML of a Korvo 3 build into text (before its final copy).
  void CreateSummary(std::ostream& text);

  // ---- State, in the order of the generator's record ---------------------

  std::vector<std::unique_ptr<sli>> sliceFiles;  // one per AddSliceModel, in call order
  // The current layer of every slice file, by the file's extruder; not owned.
  std::array<std::vector<_SLI_INFO*>, kGeneratorExtruders> layerLists;
  // ConvergeAbort(1), possibly from another thread: stops the layer loop.
  std::atomic<bool> abortRequested{false};
  float modelMinX = 1e30f, modelMaxX = -1e30f, modelMinY = 1e30f, modelMaxY = -1e30f;
  // The same over the slice files that do not place the build; used only
  // when no file places it.
  float otherMinX = 1e30f, otherMaxX = -1e30f, otherMinY = 1e30f, otherMaxY = -1e30f;
  std::string outputPath;
  float platformCentreX = 0.0f, platformCentreY = 0.0f;  // subtracted from every X/Y
  float platformOffsetX = 0.0f, platformOffsetY = 0.0f;
  std::unique_ptr<kvf> writer;  // during ConvergeKorvo and the stand-alone estimate
  std::string firmwareVersion = "1.00";
  std::string minFirmwareVersion = "0.00";
  float buildMinutes = 0.0f;
  bool chamberPreheatHigh = true, chamberPreheatLow = true;
  float layerTime = 0.0f, timeEstimate = 0.0f, materialEstimate = 0.0f;
  std::array<float, kGeneratorExtruders> extruderLength{};  // mm of filament
  std::array<float, kGeneratorExtruders> extruderWeight{};  // grams
  std::array<bool, kGeneratorExtruders> extruderWarm{};     // printer type 5 standby
  bool firstModelLayer = false, secondModelLayer = false;
  std::array<bool, kGeneratorExtruders> extruderInUse{};
  std::array<MATERIAL_PROPERTIES, kGeneratorExtruders> materials{};
  float xSize = -1.0f, ySize = -1.0f;  // negative: not written
  float currentZ = 0.0f;
  std::array<int, kGeneratorExtruders> lastLayerUsed{-100, -100, -100, -100};
  int raftExtruder = -1, supportExtruder = -1, sidewalkExtruder = -1;
  float layerThickness = 0.0f;
  int density = 0;
  int printerType = kPrinterKorvo3;
  std::array<int, kGeneratorExtruders> buildTemp{};
  MoveList supportMoves, hatchMoves, borderMoves, upFillMoves, downFillMoves, skirtMoves,
      skirtFillMoves;
  IslandList islands;
  int hatchPattern = kHatchPatternHexagonal;
  bool retractArmed = true;
  float extruderRpm = -2.0f;
  float retractThreshold = 0.0f;
  int currentExtruder = -2;
  int currentTemp = -1;
  bool extruding = false;
  float lastX = 0.0f, lastY = 0.0f;  // before centring
  float vectorZ = std::numeric_limits<float>::quiet_NaN();
  int vectorType = -1;
  bool upFillGap = true, downFillGap = false;
  std::array<float, 2> sidewalkPerf{0.0f, 0.0f};
  int hatchLayerCount = 0;
  int layerCount = 0;
  float modelTop = 0.0f;
  bool fineMode = false;
  bool supportBorders = true;
  bool sidewalkBorders = true;
  bool reportLayerDistances = false, plainCopy = false;
  bool maintenancePurged = false;
  int overrideTemp = -1;
  std::unique_ptr<std::stringstream> buildText, summaryText;
  bool wssBorders = true, wssHatchUnsorted = true;
  bool recycledMaterial = false;
  std::string keyText;  // cipher key of the build file; never logged

  // Why the last ConvergeKorvo failed.
  std::string failure;

 private:
  // Parts of ConvergeKorvo.
  void resetForBuild(const MATERIAL_PROPERTIES* records, float thickness, int supports, int raft,
                     int sidewalks, int densityCode, int printer);
  int firstExtruderOfBuild();
  // An empty text with room for the generator's text of the slice files.
  std::string RoomForBuildText() const;
  void runLayerLoop(int firstExtruder, int extruderCount, float maxZ);
  void finishMachine();
  // Lets the slice files and their layers go (once printed).
  void releaseSliceLayers();
  void estimate();
  // The summary and the build file, each written under a temporary name
  // beside its target for the caller to put in place.
  bool stageSummaryFile(Velmora::StagedFile& file);
  bool stageBuildFile(Velmora::StagedFile& file);
  bool fail(const std::string& reason);
};

// Construction, set-up, the build loop and the output files of the
// build-file generator.
#include "korvoit/job/CconvergekorvoApp.h"

#include "korvoit/base/BlowFishEnc.h"
#include "korvoit/base/KeyText.h"
#include "korvoit/base/cipher_block.h"
#include "korvoit/job/EncipheredBuildOutput.h"
#include "korvoit/job/JobFiles.h"
#include "korvoit/job/KorvoitLog.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace {

// 2 pi: the length factor of a filament of diameter d is 2 pi (d / 2)^2, the
// figure printers and stored print files know (twice the cross-section).
constexpr float kTwoPi = 6.283185307f;

// Filament length (mm) times density (g/cm3) times length factor (mm2) is
// in mm3 x g/cm3; a thousand of those make a gram.
constexpr float kCubicMillimetresPerCubicCentimetre = 1000.0f;

// The start-up runs at this Z (mm), clear of the plate.
constexpr float kStartupZ = 5.0f;

// Room for the build text's header beyond what its blocks and layers take.
constexpr std::size_t kHeaderRoom = 64 * 1024;

// Room taken for the generator's text before its first line, from the slice
// files' blocks: more than the text needs (it takes 3 to 7 bytes per
// coordinate and a few hundred bytes of set-up per block and layer), so the
// buffer is not copied each time it fills. A text that outgrows it grows as
// before; room that is never written is never faulted in and adds nothing to
// the memory the process uses.
constexpr std::size_t kTextBytesPerCoordinate = 8;
constexpr std::size_t kTextBytesPerBlock = 1024;
constexpr std::size_t kTextBytesPerLayer = 512;

// The estimates start with the machine's warm-up allowance (minutes).
constexpr float kInitialTimeEstimate = 4.0f;

// Raft layers 2 to 4 get their own heights; layer 5 is the first of the
// model above a raft.
constexpr int kFirstModelLayerAboveRaft = 5;

// Park move of the Korvo 3 after the last layer (mm/min), and the reverse
// of the other printers at the end (steps, speed).
constexpr float kParkFeed = 7000.0f;
constexpr int kEndReverseSteps = 400;
constexpr int kEndReverseSpeed = 500;

// Printer type 6 in header and summary marks the recycled-material edition,
// whose firmware takes any version.
constexpr int kRecycledEditionType = 6;
constexpr const char* kAnyFirmware = "0.00";
constexpr int kFirstRecycledCode = 300;
constexpr int kLastRecycledCode = 304;

// Material class of PLA as the job runner passes it to AddSliceModel; NYL
// (3) is the other material that must not be printed in a heated chamber.
constexpr int kMaterialPla = 1;
constexpr int kMaterialNyl = 3;

constexpr const char* kSummarySuffix = "_summary.xml";
constexpr const char* kPlainCopySuffix = "_gcode.korvo";
constexpr const char* kAutotestFile = "autotest";

bool IsPrintingExtruder(int extruder) {
  return extruder >= kFirstPrintingExtruder && extruder <= kLastPrintingExtruder;
}

// The extruder before e, counted cyclically within 1 to 3.
int PreviousExtruder(int e) { return e == kFirstPrintingExtruder ? kLastPrintingExtruder : e - 1; }

// path cut before the first occurrence of ext in its last component (whole
// path when absent there): a folder name never moves the file elsewhere.
std::string CutBefore(const std::string& path, const char* ext) {
  const std::size_t slash = path.rfind('/');
  const std::size_t at = path.find(ext, slash == std::string::npos ? 0 : slash + 1);
  return at == std::string::npos ? path : path.substr(0, at);
}

bool HasVectorBlock(const _SLI_INFO& layer) {
  return std::any_of(layer.blocks.begin(), layer.blocks.end(),
                     [](const std::unique_ptr<_VECTOR_INFO>& block) { return block != nullptr; });
}

}  // namespace

void CconvergekorvoApp::getKeyString(std::string& destination) const {
  destination = KorvoitKeyText();
}

CconvergekorvoApp::CconvergekorvoApp() : keyText(KorvoitCipherKey()) {
  setKeyString(keyText.c_str());
}

CconvergekorvoApp::~CconvergekorvoApp() {
  // The layer lists point into the slice files; drop them first.
  for (auto& list : layerLists) list.clear();
  SecureZero(keyText.data(), keyText.size());
}

// ---- Set-up -----------------------------------------------------------------

int CconvergekorvoApp::AddSliceModel(const std::string& path, int printer, int material,
                                     float thickness, int extruder, int pattern,
                                     float interiorSpacing, int diamondLayers, bool placesBuild) {
  const int loaded = Load(printer, extruder, thickness, material);
  // The parsed configuration is kept only while the build file is made, not
  // while the job's other parts are sliced.
  lastParsed.reset();
  if (loaded != kBuildConfigOk) return loaded;
  if (material == kMaterialPla || material == kMaterialNyl) {
    chamberPreheatHigh = false;
    chamberPreheatLow = false;
  }
  const auto e = static_cast<std::size_t>(extruder);
  extruderInUse[e] = true;
  hatchPattern = pattern;
  activeMode = printModes[e];
  const PrintMode& m = activeMode;
  auto file = std::make_unique<sli>(
      path, extruder, interiorSpacing, m.KORVO_FILL_SPACING, m.KORVO_FILL_DOWN_SPACING,
      m.KORVO_FILL_DOWN_ANGLE, m.KORVO_MIN_FILL_VECTOR, m.KORVO_FILL_RETRACTION,
      m.KORVO_HATCH_RETRACTION, m.KORVO_NEW_RETRACTION, pattern, diamondLayers,
      m.RaftPlatformSpacing, m.RaftSpacing, m.RaftInterfaceSpacing, m.SpanningDownFillSpacing);
  file->wssBorders = wssBorders;
  file->wssHatchUnsorted = wssHatchUnsorted;
  sli& reader = *file;
  sliceFiles.push_back(std::move(file));
  // Reader results are 0 or negative, so 8 - r never meets a Load code.
  const int result = reader.loadSli(0, 0);
  if (result != kSliLoaded) return 8 - result;
  const SliExtents extents = reader.getExtents();
  float& minX = placesBuild ? modelMinX : otherMinX;
  float& maxX = placesBuild ? modelMaxX : otherMaxX;
  float& minY = placesBuild ? modelMinY : otherMinY;
  float& maxY = placesBuild ? modelMaxY : otherMaxY;
  minX = std::min(minX, extents.minX);
  maxX = std::max(maxX, extents.maxX);
  minY = std::min(minY, extents.minY);
  maxY = std::max(maxY, extents.maxY);
  return 0;
}

void CconvergekorvoApp::SetFirmwareVersion(const std::string& version) {
  firmwareVersion = version;
}

void CconvergekorvoApp::SetMinFirmwareVersion(const std::string& version) {
  minFirmwareVersion = version;
}

void CconvergekorvoApp::SetXandYsize(float x, float y) {
  xSize = x;
  ySize = y;
}

void CconvergekorvoApp::SetPlatformCenterOffsets(float x, float y) {
  platformOffsetX = x;
  platformOffsetY = y;
}

void CconvergekorvoApp::SetAdvancedParams(bool borders, bool fine, float perf1, float perf2) {
  supportBorders = borders;
  fineMode = fine;
  sidewalkPerf = {perf1, perf2};
}

void CconvergekorvoApp::SetWSSParams(bool borders, bool hatchUnsorted) {
  wssBorders = borders;
  wssHatchUnsorted = hatchUnsorted;
}

void CconvergekorvoApp::OverrideBuildTemp(int temperature) { overrideTemp = temperature; }

void CconvergekorvoApp::setConfig(int extruder) {
  if (extruder < 0 || extruder >= kGeneratorExtruders) return;
  activeMode = printModes[static_cast<std::size_t>(extruder)];
}

void CconvergekorvoApp::SetMaterialParams(MATERIAL_PROPERTIES& record, float densityValue,
                                          float diameter, float spare) {
  record.density = densityValue;
  record.lengthFactor = kTwoPi * (diameter / 2.0f) * (diameter / 2.0f);
  record.spare = spare;
}

// ---- Results ----------------------------------------------------------------

float CconvergekorvoApp::GetExtruderDistance(int extruder) const {
  if (extruder < 0 || extruder >= kGeneratorExtruders) return 0.0f;
  return extruderLength[static_cast<std::size_t>(extruder)];
}

float CconvergekorvoApp::GetExtruderWeightInGrams(int extruder) const {
  if (extruder < 0 || extruder >= kGeneratorExtruders) return 0.0f;
  return extruderWeight[static_cast<std::size_t>(extruder)];
}

void CconvergekorvoApp::GetZParams(int, int& count, float& minZ, float& maxZ) {
  count = 0;
  minZ = 1e30f;
  maxZ = -1e30f;
  for (const auto& file : sliceFiles) {
    for (const auto& layer : file->layers) {
      minZ = std::min(minZ, layer->z);
      if (layer->z > maxZ) {
        maxZ = layer->z;
        ++count;
        modelTop = layer->z;
      }
    }
  }
}

_SLI_INFO* CconvergekorvoApp::GetZLayer(sli& file, float z, float thickness) {
  for (const auto& layer : file.layers) {
    if (std::fabs(layer->z - z) < thickness / 2.0f) return layer.get();
  }
  return nullptr;
}

void CconvergekorvoApp::releaseSliceLayers() {
  for (auto& list : layerLists) list.clear();
  sliceFiles.clear();
}

void CconvergekorvoApp::CleanUp() {
  releaseSliceLayers();
  lastParsed.reset();
  modelMinX = modelMinY = otherMinX = otherMinY = 1e30f;
  modelMaxX = modelMaxY = otherMaxX = otherMaxY = -1e30f;
  writer.reset();
  platformCentreX = platformCentreY = 0.0f;
  platformOffsetX = platformOffsetY = 0.0f;
  chamberPreheatHigh = chamberPreheatLow = true;
  raftExtruder = supportExtruder = -1;
  upFillGap = true;
  downFillGap = false;
  xSize = ySize = -1.0f;
  buildTemp.fill(0);
  lastLayerUsed.fill(-100);
  extruderInUse.fill(false);
  extruderWarm.fill(false);
  minFirmwareVersion = kAnyFirmware;
  retractArmed = true;
  currentExtruder = -2;
  extruderRpm = -2.0f;
  fineMode = false;
  supportBorders = true;
  for (MoveList* list : {&supportMoves, &hatchMoves, &borderMoves, &upFillMoves, &downFillMoves,
                         &skirtMoves, &skirtFillMoves})
    list->Clear();
}

bool CconvergekorvoApp::IsMultiMaterial() const {
  int seen = -1;
  for (int e = kFirstPrintingExtruder; e <= kLastPrintingExtruder; ++e) {
    const int type = materials[static_cast<std::size_t>(e)].materialType;
    if (type == -1) continue;
    if (seen == -1) {
      seen = type;
    } else if (type != seen) {
      return true;
    }
  }
  return false;
}

// ---- Build ------------------------------------------------------------------

bool CconvergekorvoApp::fail(const std::string& reason) {
  if (failure.empty()) failure = reason;
  return false;
}

int CconvergekorvoApp::ConvergeKorvo(const std::string& path, float, float, int, bool,
                                     const MATERIAL_PROPERTIES* records, float thickness,
                                     int supports, int raft, int sidewalks, int densityCode,
                                     int printer) {
  failure.clear();
  if (path.empty() || records == nullptr) {
    fail(path.empty() ? "no build file path was given" : "no material records were given");
    CleanUp();
    return kConvergeBadArguments;
  }
  resetForBuild(records, thickness, supports, raft, sidewalks, densityCode, printer);

  int extruderCount = 0;
  for (int e = kFirstPrintingExtruder; e <= kLastPrintingExtruder; ++e) {
    const auto i = static_cast<std::size_t>(e);
    if (!extruderInUse[i]) continue;
    activeMode = printModes[i];
    buildTemp[i] = activeMode.KORVO_EXTRUDER_BUILD_TEMP;
    ++extruderCount;
  }

  outputPath = path;
  const bool placed = modelMinX <= modelMaxX;
  platformCentreX = ((placed ? modelMinX : otherMinX) + (placed ? modelMaxX : otherMaxX)) / 2.0f -
                    platformOffsetX;
  platformCentreY = ((placed ? modelMinY : otherMinY) + (placed ? modelMaxY : otherMaxY)) / 2.0f -
                    platformOffsetY;

  writer = std::make_unique<kvf>(outputPath, this, raftExtruder > 0);
  CreateHeader(*buildText);

  const int firstExtruder = firstExtruderOfBuild();
  currentZ = kStartupZ;
  InitalizeMachine(*buildText, firstExtruder, extruderCount);
  writer->Initialization(*buildText);

  int count = 0;
  float minZ = 0.0f, maxZ = 0.0f;
  GetZParams(0, count, minZ, maxZ);
  if (maxZ >= layerThickness) runLayerLoop(firstExtruder, extruderCount, maxZ);
  finishMachine();
  // Every layer is printed: the slice files' layers go before the estimate
  // and the final copy, which hold the build text twice.
  releaseSliceLayers();

  int result = kConvergeOk;
  if (abortRequested) {
    // Nothing is written: a build file of an earlier run stays as it was.
    fail("the build was aborted");
    result = kConvergeAborted;
  } else {
    estimate();
    setAutomationTestFlags();
    // Both files are staged before either replaces its target, so a failed
    // write leaves the pair of an earlier run as it was.
    Velmora::StagedFile summary, build;
    const bool withSummary = printerType == kPrinterKorvo3;
    bool written = (!withSummary || stageSummaryFile(summary)) && stageBuildFile(build);
    std::string why;
    if (written && withSummary && !summary.commit(why)) {
      written = fail("cannot write the summary file: " + why);
    } else if (written && !build.commit(why)) {
      written = fail("cannot write the build file: " + why);
    }
    if (!written) result = kConvergeWriteFailed;
  }

  writer.reset();
  CleanUp();
  buildText.reset();
  summaryText.reset();
  return result;
}

void CconvergekorvoApp::resetForBuild(const MATERIAL_PROPERTIES* records, float thickness,
                                      int supports, int raft, int sidewalks, int densityCode,
                                      int printer) {
  abortRequested = false;
  layerCount = 0;
  firstModelLayer = true;
  secondModelLayer = false;
  timeEstimate = kInitialTimeEstimate;
  layerTime = 0.0f;
  materialEstimate = 0.0f;
  extruderLength.fill(0.0f);
  extruderWeight.fill(0.0f);
  lastX = lastY = 0.0f;
  hatchLayerCount = 0;
  maintenancePurged = false;
  supportExtruder = supports;
  raftExtruder = raft;
  sidewalkExtruder = sidewalks;
  density = densityCode;
  printerType = printer;
  layerThickness = thickness;
  currentZ = thickness;
  buildText = std::make_unique<std::stringstream>(RoomForBuildText());
  summaryText = std::make_unique<std::stringstream>();

  for (int e = kFirstPrintingExtruder; e <= kLastPrintingExtruder; ++e) {
    const auto i = static_cast<std::size_t>(e);
    materials[i] = records[i];
    materials[i].usedAmount = 0.0f;
  }
  const auto recycled = [](const MATERIAL_PROPERTIES& record) {
    return record.materialCode >= kFirstRecycledCode && record.materialCode <= kLastRecycledCode;
  };
  recycledMaterial = recycled(materials[1]) || recycled(materials[2]);
}

std::string CconvergekorvoApp::RoomForBuildText() const {
  std::size_t bytes = kHeaderRoom;
  for (const auto& file : sliceFiles) {
    for (const auto& layer : file->layers) {
      bytes += kTextBytesPerLayer;
      for (const auto& block : layer->blocks)
        if (block) bytes += kTextBytesPerBlock + kTextBytesPerCoordinate * block->points.size();
    }
  }
  std::string room;
  room.reserve(bytes);
  return room;
}

int CconvergekorvoApp::firstExtruderOfBuild() {
  // The extruder that prints the first layer; when no file has one there,
  // the extruder of the first file that has any layer.
  int extruder = -1;
  for (const auto& file : sliceFiles) {
    if (GetZLayer(*file, layerThickness, layerThickness) != nullptr) {
      extruder = file->extruder;
      break;
    }
  }
  if (extruder == -1) {
    for (const auto& file : sliceFiles) {
      if (!file->layers.empty()) {
        extruder = file->extruder;
        break;
      }
    }
  }
  return IsPrintingExtruder(extruder) ? extruder : kFirstPrintingExtruder;
}

void CconvergekorvoApp::runLayerLoop(int firstExtruder, int extruderCount, float maxZ) {
  int current = firstExtruder;
  const bool keepsStandby = printerType == kPrinterKorvoPro && extruderCount > 1;
  for (int n = 1; !abortRequested; ++n) {
    // n times the thickness, never a running sum, so no error builds up.
    const float z = static_cast<float>(n) * layerThickness;
    if (z > maxZ) break;
    currentZ = z;
    for (auto& list : layerLists) list.clear();

    for (const auto& file : sliceFiles) {
      if (file->extruder < 0 || file->extruder >= kGeneratorExtruders) continue;
      _SLI_INFO* layer = GetZLayer(*file, z, layerThickness);
      if (layer != nullptr && HasVectorBlock(*layer))
        layerLists[static_cast<std::size_t>(file->extruder)].push_back(layer);
    }

    // KorvoPro with several extruders: extruders with work in this layer are
    // held hot, the others cold; the one that printed last cools only after
    // this layer.
    int deferredCool = 0;
    if (keepsStandby) {
      for (int e = kFirstPrintingExtruder; e <= kLastPrintingExtruder; ++e) {
        const auto i = static_cast<std::size_t>(e);
        const bool hasLayer = !layerLists[i].empty();
        if (hasLayer && !extruderWarm[i]) {
          if (!firstModelLayer)
            SetTemp(e, printModes[i].KORVO_EXTRUDER_STANDBY_HOT_TEMP, false, false);
          extruderWarm[i] = true;
        } else if (!hasLayer && extruderWarm[i]) {
          if (e == current) {
            deferredCool = e;
          } else {
            SetTemp(e, printModes[i].KORVO_EXTRUDER_STANDBY_COLD_TEMP, false, false);
            extruderWarm[i] = false;
          }
        }
      }
    }

    if (raftExtruder > 0) {
      const GlobalConfig& g = global;
      if (n == 2) writer->zOffset += g.RaftLayer2Thickness - layerThickness;
      if (n == 3) writer->zOffset += g.RaftLayer3Thickness - layerThickness;
      if (n == 4) writer->zOffset += g.RaftLayer4Thickness - layerThickness;
      if (n == kFirstModelLayerAboveRaft) firstModelLayer = true;
    }

    const int order[3] = {current, PreviousExtruder(current),
                          PreviousExtruder(PreviousExtruder(current))};
    const PrintMode& lastMode = printModes[static_cast<std::size_t>(current)];
    retractThreshold = fineMode ? lastMode.FineRetractMinThreshold : lastMode.RetractMinThreshold;

    if (const auto& list = layerLists[static_cast<std::size_t>(current)]; !list.empty()) {
      SetTemp(current, printModes[static_cast<std::size_t>(current)].KORVO_EXTRUDER_BUILD_TEMP,
              false, false);
      const int used = processExtruderLayer(*buildText, list, current);
      if (IsPrintingExtruder(used)) lastLayerUsed[static_cast<std::size_t>(used)] = n;
    }
    for (int k = 1; k < 3; ++k) {
      const int next = order[k];
      const auto& list = layerLists[static_cast<std::size_t>(next)];
      if (list.empty()) continue;
      setConfig(next);
      if (printerType == kPrinterKorvoX || printerType == kPrinterKorvoPro) {
        ProExtruderChangeover(*buildText, current, next, false, extruderCount);
      } else if (printerType == kPrinterKorvo3 && global.OldHardware) {
        ExtruderChangeoverOLD(*buildText, current, next);
      } else if (printerType == kPrinterKorvo3) {
        const bool repurge =
            n - lastLayerUsed[static_cast<std::size_t>(next)] >= activeMode.RepurgeCount;
        ExtruderChangeover(*buildText, current, next, false, repurge, extruderCount, false);
      }
      const int used = processExtruderLayer(*buildText, list, next);
      if (IsPrintingExtruder(used)) {
        current = used;
        lastLayerUsed[static_cast<std::size_t>(used)] = n;
      }
    }

    // Korvo 3: an extruder idle for more than MaintLayers layers is purged
    // so its nozzle does not dry out, whether a model uses it or not.
    if (printerType == kPrinterKorvo3 && n > global.MaintLayers) {
      for (int e = 1; e <= 2; ++e) {
        const auto i = static_cast<std::size_t>(e);
        if (n - lastLayerUsed[i] <= global.MaintLayers) continue;
        if (!extruderInUse[i]) {
          if (const int loaded = Load(kPrinterKorvo3, e, layerThickness, 0); loaded != 0)
            KorvoitLogf("No print mode for the maintenance purge of extruder %d (code %d)", e,
                        loaded);
        }
        lastLayerUsed[i] = n;
        ExtruderChangeover(*buildText, current, e, false, true, extruderCount, false);
        maintenancePurged = true;
        current = e;
      }
    }

    const PrintMode& m = activeMode;
    const bool overridden = overrideTemp != -1;
    writer->SET_KORVO_QUICK_LAYER_SETTINGS(m.KORVO_MIN_LAYER_TIME, m.KORVO_MIN_LAYER_DIST,
                                           overridden ? overrideTemp : m.QuickLayerTemperature,
                                           overridden ? overrideTemp : m.QuickLayerPauseTemperature,
                                           m.QuickLayerJumpSpeed, m.QuickLayerPartFanPWM);
    layerTime = 0.0f;
    writer->TotalLayerTime(*buildText, currentZ + writer->zOffset, 0.0f, 0.0f);
    ++layerCount;
    if (m.PartFanOnLayer != 0 && m.PartFanOnLayer == layerCount) {
      if (printerType >= kPrinterKorvo3)
        writer->TurnExtruderFanOn(*buildText, m.FanPWM);
      else
        writer->TurnExtruderFanOn(*buildText);
    }
    if (firstModelLayer) {
      firstModelLayer = false;
      secondModelLayer = true;
      SetTemp(current, activeMode.KORVO_EXTRUDER_BUILD_TEMP, false, false);
    } else {
      secondModelLayer = false;
    }
    if (deferredCool != 0) {
      const auto i = static_cast<std::size_t>(deferredCool);
      SetTemp(deferredCool, printModes[i].KORVO_EXTRUDER_STANDBY_COLD_TEMP, false, false);
      extruderWarm[i] = false;
    }
  }
}

void CconvergekorvoApp::finishMachine() {
  std::ostream& text = *buildText;
  writer->TurnOffAllExtuders(text);
  extruding = false;
  const PrintMode& m = activeMode;
  if (printerType != kPrinterKorvo3) {
    const int extruder = IsPrintingExtruder(currentExtruder) ? currentExtruder : 1;
    writer->ToolChangeReverse(text, extruder, kEndReverseSteps, kEndReverseSpeed);
    writer->DwellSecs(text, 1);
  } else {
    writer->SetAutomaticReverseAndPrime(text, m.PrimeHoldOff, m.ReverseHoldOff);
    writer->TurnOnExtuderStop(text, m.PrimeSteps, m.ReverseSteps, m.PrimeExtruder,
                              m.ReverseExtruder);
    writer->Move(text, global.PurgePosEx1, 0.0f, currentZ, kParkFeed);
  }
  // Heaters off: written directly, so an override temperature never keeps a
  // heater on after the build.
  writer->SetExtruderTemp(text, 1, 0, false);
  if (printerType == kPrinterKorvo3 || printerType == kPrinterKorvoPro)
    writer->SetExtruderTemp(text, 2, 0, false);
  if (printerType == kPrinterKorvoPro) writer->SetExtruderTemp(text, 3, 0, false);
  writer->TurnExtruderFanOff(text);
}

void CconvergekorvoApp::estimate() {
  // The moves read back are summed into the layer records block by block as
  // they are read; the final copy reads the records alone, so no block is
  // kept (28 bytes a move, the build text's size again in all).
  writer->keepReadBlocks = false;
  writer->loadKorvo(*buildText, 0, 0, true, nullptr, layerThickness);
  buildMinutes = writer->GetTotalMinutes();
  for (int e = kFirstPrintingExtruder; e <= kLastPrintingExtruder; ++e) {
    const auto i = static_cast<std::size_t>(e);
    extruderLength[i] = writer->GetExtruderDistance(e);
    extruderWeight[i] = extruderLength[i] * materials[i].density * materials[i].lengthFactor /
                        kCubicMillimetresPerCubicCentimetre;
  }
}

void CconvergekorvoApp::setAutomationTestFlags() {
  const std::size_t slash = outputPath.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : outputPath.substr(0, slash + 1);
  std::error_code error;
  if (std::filesystem::exists(folder + kAutotestFile, error)) {
    reportLayerDistances = true;
    plainCopy = true;
  }
}

std::string CconvergekorvoApp::SummaryPathFor(const std::string& buildPath) {
  return CutBefore(buildPath, ".korvo3") + kSummarySuffix;
}

std::string CconvergekorvoApp::PlainCopyPathFor(const std::string& buildPath, int printer) {
  const char* extension = printer == kPrinterKorvoPro ? ".korvopro"
                          : printer == kPrinterKorvo3 ? ".korvo3"
                                                      : ".korvo";
  return CutBefore(buildPath, extension) + kPlainCopySuffix;
}

bool CconvergekorvoApp::stageSummaryFile(Velmora::StagedFile& file) {
  CreateSummary(*summaryText);
  std::stringstream finalSummary;
  writer->copyKorvo(*summaryText, finalSummary, currentZ, layerCount, buildTemp[1], buildTemp[2],
                    buildTemp[3], static_cast<const Config&>(*this));
  const std::string path = SummaryPathFor(outputPath);
  std::string why;
  if (!file.write(path, finalSummary.str(), why))
    return fail("cannot write the summary file " + path + ": " + why);
  return true;
}

std::vector<char> CconvergekorvoApp::EncipherBuildText(const std::string& text,
                                                       const std::string& key) {
  // The pieces come from several threads at once, each to its own place.
  std::vector<char> image(RoundUpToCipherBlock(text.size()));
  const Velmora::StagedFile::PiecePut put = [&image](const char* data, std::size_t size,
                                                     std::uint64_t offset) {
    std::copy(data, data + size, image.begin() + static_cast<std::ptrdiff_t>(offset));
  };
  BlowFishEnc cipher(key.c_str());
  EncipheredBuildOutput output(cipher, put);
  output.sputn(text.data(), static_cast<std::streamsize>(text.size()));
  output.finish();
  return image;
}

bool CconvergekorvoApp::stageBuildFile(Velmora::StagedFile& file) {
  // The copy is the generator's text with its header filled in and a few
  // lines added per layer. It goes into the file as it is made, enciphered
  // batch by batch: the generator's text, the largest thing the run holds,
  // is never held twice.
  BlowFishEnc cipher(keyText.c_str());
  std::string plain;  // the padded plain copy, when one is asked for
  bool copied = false;
  std::string why;
  const bool written = file.write(
      outputPath,
      [&](const Velmora::StagedFile::PiecePut& put) {
        EncipheredBuildOutput output(cipher, put, plainCopy ? &plain : nullptr);
        std::ostream finalText(&output);
        if (printerType >= kPrinterKorvo3) {
          writer->copyKorvo(*buildText, finalText, currentZ, layerCount, buildTemp[1], buildTemp[2],
                            buildTemp[3], static_cast<const Config&>(*this));
        } else {
          writer->copyKorvoOld(*buildText, finalText, currentZ, activeMode.QuickLayerPartFanOn,
                               layerCount, buildTemp[1], buildTemp[2], buildTemp[3]);
        }
        output.finish();
        copied = true;
      },
      why);
  if (plainCopy && copied) {
    // The plain copy holds the same padded bytes that were enciphered.
    const std::string copyPath = PlainCopyPathFor(outputPath, printerType);
    std::string copyWhy;
    if (!Velmora::WriteFileReplacing(copyPath, plain, copyWhy))
      KorvoitLog("Cannot write the plain copy " + copyPath + ": " + copyWhy);
  }
  if (!written) return fail("cannot write the build file " + outputPath + ": " + why);
  return true;
}

// ---- Header -----------------------------------------------------------------

void CconvergekorvoApp::CreateHeader(std::ostream& text) {
  kvf& w = *writer;
  const auto record = [this](int extruder) -> const MATERIAL_PROPERTIES* {
    return IsPrintingExtruder(extruder) ? &materials[static_cast<std::size_t>(extruder)] : nullptr;
  };
  const auto codeOf = [&](int extruder) {
    const MATERIAL_PROPERTIES* r = record(extruder);
    return r != nullptr ? r->materialCode : -1;
  };

  w.FimrwareVersion(text, firmwareVersion.c_str());
  w.MinFirmwareVersion(text, recycledMaterial ? kAnyFirmware : minFirmwareVersion.c_str());
  if (printerType >= kPrinterKorvo3) {
    w.PrinterType(text, recycledMaterial ? kRecycledEditionType : printerType);
    w.SetMaterialE1(text, materials[1]);
    w.SetMaterialE2(text, materials[2]);
    w.SetMaterialE3(text, materials[3]);
    w.SetMaterialLengthE1(text, materials[1]);
    w.SetMaterialLengthE2(text, materials[2]);
    w.SetMaterialLengthE3(text, materials[3]);
    w.TotalZLayer(text, 0.0f);
    w.TotalLayerCount(text, 0);
    w.LayerThickness(text, layerThickness);
    if (xSize >= 0.0f) w.SetXsize(text, xSize);
    if (ySize >= 0.0f) w.SetYsize(text, ySize);
    w.Supports(text, supportExtruder < 0 ? -1 : codeOf(supportExtruder));
    if (supportExtruder > 0) w.SupportBorders(text, supportBorders);
    w.Raft(text, raftExtruder < 1 ? -1 : codeOf(raftExtruder));
    if (const MATERIAL_PROPERTIES* raft = raftExtruder >= 1 ? record(raftExtruder) : nullptr) {
      // The raft is printed with the raft extruder's own material mode.
      if (const int loaded = Load(printerType, raftExtruder, layerThickness, raft->materialType);
          loaded != kBuildConfigOk)
        KorvoitLogf("No print mode for the raft of extruder %d (code %d)", raftExtruder, loaded);
      if (raft->materialType == kMaterialPla) {
        chamberPreheatHigh = false;
        chamberPreheatLow = false;
      }
    }
    w.Sidewalks(text, codeOf(sidewalkExtruder));
    if (IsPrintingExtruder(sidewalkExtruder)) {
      w.SidewalkBorders(text, sidewalkBorders);
      if (sidewalkBorders) w.SidewalkPerf(text, sidewalkPerf[0], sidewalkPerf[1]);
    }
    w.Density(text, density);
    w.Hatch(text, hatchPattern);
    w.Version(text, kGeneratorVersionText);
  } else {
    w.KorvoType(text, printerType);
    w.MaterialType(text, materials[1]);
    w.MaterialType(text, materials[2]);
    w.TotalBuildMaterial(text, 0.0f);
  }
  w.TotalBuildTime(text, 0.0f);
}

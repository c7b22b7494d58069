// The build of one job: preparation of every part (work STL, supports),
// slicing of every model, and the build-file generator's set-up and output.
#include "korvoit/job/AppMainUtils.h"

#include "formats/PrinterTypes.h"
#include "korvoit/base/freed_memory.h"
#include "korvoit/base/held_output.h"
#include "korvoit/base/task_pool.h"
#include "korvoit/job/KorvoitLog.h"
#include "korvoit/job/MaterialCodes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <system_error>

namespace {

using Velmora::Model;

constexpr int kFirstExtruder = 1;
constexpr int kLastExtruder = 3;
// Millimetres per inch: support generation takes the layer in inches.
constexpr float kMillimetresPerInch = 25.4f;

bool IsPrintingExtruder(int extruder) {
  return extruder >= kFirstExtruder && extruder <= kLastExtruder;
}

// Material density (g/cm3) and filament diameter (mm) the generator's
// material estimate uses.
struct Filament {
  float density;
  float diameter;
};
Filament FilamentOf(int materialType) {
  if (materialType == kMaterialTypePLA) return {1.25f, 1.71f};
  if (materialType == kMaterialTypeABS) return {1.05f, 1.71f};
  return {1.0f, 1.7f};
}

// "what: the stage's reason", or what alone when the stage gave none.
std::string WithReason(const std::string& what, const Velmora::StageResult& result) {
  return result.message.empty() ? what : what + ": " + result.message;
}

// The material pair (code, type) recorded per extruder 1 to 3 as models,
// supports and rafts on it are processed; -1 until then.
struct MaterialPairs {
  std::array<int, kMaterialRecords> code{-1, -1, -1, -1};
  std::array<int, kMaterialRecords> type{-1, -1, -1, -1};
};

// How many parts' preparations may run at once: KORVOIT_PARTS_AT_ONCE when
// it holds a whole number from 1 up, else 1. Each part in flight holds its
// own region-finding and support working set, so more at once raises the
// peak memory of a job of several supported parts (four 100,000-triangle
// arches: 39 MB one at a time, 64 MB four at once); one at a time is the
// default.
int PartsAtOnce() {
  const char* text = std::getenv("KORVOIT_PARTS_AT_ONCE");
  if (text == nullptr || *text == '\0') return 1;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < 1) return 1;
  return static_cast<int>(std::min<long>(value, std::numeric_limits<int>::max()));
}

// The stage files the preparation of a part writes.
std::array<std::string, 4> PreparationFiles(const Model& model) {
  return {model.workName, model.getCTLFileName(), model.getODFFileName(),
          model.getSupportFileName()};
}

}  // namespace

std::string AppMainUtils::supportParameterFile(const Velmora::PrintMode& mode) {
  return applicationDir() + "/korvoit/" + mode.SupportStyleFile;
}

bool AppMainUtils::createKoritSupportRegions(Model* model) {
  return model != nullptr && findSupportRegions(*model, failures);
}

bool AppMainUtils::createKoritSupports(Model* model) {
  return model != nullptr && generateSupports(*model, failures);
}

bool AppMainUtils::findSupportRegions(Model& model, std::vector<std::string>& failed) {
  const Velmora::PrintMode& mode = modeOfExtruder(model.extruder);
  Velmora::RegionFindingRequest request;
  request.triangleListFile = model.getCTLFileName();
  request.parameterFile = supportParameterFile(mode);
  request.workStl = model.workName;
  request.maxSupportAngle = model.supportOverride ? static_cast<int>(model.supportAngle)
                                                  : configuration.global.SupportAngleDeg;
  request.gridSize = configuration.global.GridSize;
  request.units = model.units;
  // What rests within one layer of the platform needs no support: the layer
  // thickness in the model's units.
  request.layerThickness = model.units == 1 ? mode.KORVO_LAYER_THICKNESS
                                            : mode.KORVO_LAYER_THICKNESS / kMillimetresPerInch;
  request.removeOverhangRegions = mode.RemoveOverhangRegions;
  request.overhangThresholdMM = mode.OverhangRegionThresholdMM;
  const Velmora::StageResult result = stages_.findSupportRegions(request);
  if (!result.ok)
    failed.push_back(WithReason("cannot find the support regions of " + model.sourcePath, result));
  return result.ok;
}

bool AppMainUtils::generateSupports(Model& model, std::vector<std::string>& failed) {
  const Velmora::GlobalConfig& global = configuration.global;
  const Velmora::PrintMode& mode = modeOfExtruder(model.extruder);
  Velmora::SupportGenerationRequest request;
  request.regionFile = model.getODFFileName();
  request.parameterFile = supportParameterFile(mode);
  // The first printer types' extents, whatever the printer type.
  request.buildExtentInches = {global.BuildExtentX, global.BuildExtentY, global.BuildExtentZ};
  request.layerInches = mode.KORVO_LAYER_THICKNESS / kMillimetresPerInch;
  const Velmora::StageResult result = stages_.generateSupports(request);
  if (result.nothingToSupport) {
    KorvoitLog("No support needed for " + model.sourcePath);
  } else if (!result.ok) {
    failed.push_back(WithReason("cannot generate the supports of " + model.sourcePath, result));
  }
  return result.ok;
}

bool AppMainUtils::preparePart(Model& model, std::vector<std::string>& failed,
                               std::unique_ptr<Model>& support) {
  return writeWorkStl(model, failed) && prepareSupports(model, failed, support);
}

bool AppMainUtils::wantsSupports(const Model& model) const {
  return model.supportOverride ? model.supports : configuration.global.CreateSupports;
}

bool AppMainUtils::writeWorkStl(Model& model, std::vector<std::string>& failed) {
  const Velmora::PrintMode& mode = modeOfExtruder(model.extruder);
  // Only the work STL carries the shrink factors, not the model in memory.
  const bool scaled =
      mode.ShrinkFactorX != 1.0f || mode.ShrinkFactorY != 1.0f || mode.ShrinkFactorZ != 1.0f;
  if (scaled) model.XYZScaleParts(mode.ShrinkFactorX, mode.ShrinkFactorY, mode.ShrinkFactorZ);
  const int written = model.WriteSTL();
  if (scaled) model.RemoveMatrixTail();
  if (written != 0) {
    failed.push_back("cannot write the work STL of " + model.sourcePath + ": " + model.lastError);
    return false;
  }
  // From here on every stage reads the work STL: the triangles in memory
  // (52 bytes each) would only raise the peak of slicing and generation.
  Velmora::TriangleList().swap(model.triangles);
  model.layerThickness = mode.KORVO_LAYER_THICKNESS;
  return true;
}

bool AppMainUtils::prepareSupports(Model& model, std::vector<std::string>& failed,
                                   std::unique_ptr<Model>& support) {
  const Velmora::GlobalConfig& global = configuration.global;
  const Velmora::PrintMode& mode = modeOfExtruder(model.extruder);
  if (!wantsSupports(model)) return true;
  const bool supported = findSupportRegions(model, failed) && generateSupports(model, failed);
  if (!failed.empty()) return false;
  if (global.VelmoraCleanUp) {
    removeStageFile(model.getODFFileName());
    removeStageFile(model.getCTLFileName());
  }
  if (!supported) return true;
  support = std::make_unique<Model>(mode.KORVO_LAYER_THICKNESS, Velmora::SUPPORT_MODEL, 0);
  support->sourcePath = model.getSupportFileName();
  support->workName = support->sourcePath;
  support->extruder = global.default_supports_extruderID;
  support->units = model.units;
  return true;
}

std::vector<std::unique_ptr<Model>> AppMainUtils::prepareParts() {
  std::vector<std::unique_ptr<Model>> supportModels;
  for (auto& owned : models) {
    std::unique_ptr<Model> support;
    const bool goOn = preparePart(*owned, failures, support);
    if (support != nullptr) supportModels.push_back(std::move(support));
    if (!goOn) break;
  }
  return supportModels;
}

bool AppMainUtils::partsCanRunAtOnce() const {
  if (models.size() < 2 || !stages_.modelsAtOnce() || !failures.empty()) return false;
  std::set<std::string> names;
  for (const auto& model : models)
    for (const std::string& file : PreparationFiles(*model))
      if (!names.insert(file).second) return false;
  return true;
}

std::vector<std::unique_ptr<Model>> AppMainUtils::preparePartsAtOnce(int threads) {
  struct Turn {
    bool ran = false;
    std::vector<std::string> failed;
    std::unique_ptr<Model> support;
    korvoit::HeldOutput output;
    // Stage files the part wrote that were not there before it.
    std::vector<std::string> newFiles;
  };
  const std::size_t count = models.size();
  std::vector<Turn> turns(count);
  // The first part whose preparation ends the build; no part after it
  // starts, as none would one after another.
  std::atomic<std::size_t> lastPart{count};
  std::size_t thrownAt = count;
  std::exception_ptr thrown;
  // Looked up once here, not by whichever part asks first.
  applicationDir();
  try {
    korvoit::TaskPool(threads).run(
        count,
        [&](std::size_t i) {
          if (i > lastPart.load()) return;
          Turn& turn = turns[i];
          Model& model = *models[i];
          turn.ran = true;
          for (const std::string& file : PreparationFiles(model)) {
            std::error_code error;
            if (!std::filesystem::exists(file, error)) turn.newFiles.push_back(file);
          }
          korvoit::HoldOutput hold(turn.output);
          Velmora::OwnStageRecords records;
          if (preparePart(model, turn.failed, turn.support)) return;
          for (std::size_t last = lastPart.load();
               i < last && !lastPart.compare_exchange_weak(last, i);) {
          }
        },
        &thrownAt);
  } catch (...) {
    thrown = std::current_exception();
  }
  korvoit::return_freed_memory();

  // In part order, up to the part that ended the build (by a failure or an
  // exception): what each wrote and what it made, as one after another.
  // Parts after it ran only because they started beside it: nothing of
  // theirs stays.
  const std::size_t last = std::min(lastPart.load(), thrownAt);
  std::vector<std::unique_ptr<Model>> supportModels;
  for (std::size_t i = 0; i < count; ++i) {
    Turn& turn = turns[i];
    if (i <= last) {
      turn.output.release();
      for (std::string& reason : turn.failed) failures.push_back(std::move(reason));
      if (turn.support != nullptr) supportModels.push_back(std::move(turn.support));
    } else if (turn.ran) {
      for (const std::string& file : turn.newFiles) {
        std::error_code error;
        std::filesystem::remove(file, error);
      }
    }
  }
  if (thrown != nullptr) std::rethrow_exception(thrown);
  return supportModels;
}

void AppMainUtils::build(const std::string& buildFilePath) {
  std::unique_ptr<Velmora::BuildFileGenerator> generator = stages_.createGenerator();
  const Velmora::GlobalConfig& global = configuration.global;
  MaterialPairs pairs;
  const auto recordPair = [&](int extruder) {
    const auto e = static_cast<std::size_t>(extruder);
    pairs.code[e] = materialCodes[e];
    pairs.type[e] = GetMaterialByCode(materialCodes[e]);
  };
  // The first failure ends the build: a failed job writes no build file, so
  // nothing after it is worth the time.
  const auto failed = [this] { return !failures.empty(); };

  // Preparation: the work STL of every part, and its supports; parts at
  // once when the setting, the machine and the job allow it. The supports
  // of a job's only part are designed beside its slicing.
  const int threads = korvoit::configured_thread_count();
  const int atOnce = std::min(PartsAtOnce(), threads);
  SupportsBeside beside;
  std::vector<std::unique_ptr<Model>> supportModels;
  if (supportsCanRunBeside(threads)) {
    if (writeWorkStl(*models.front(), failures)) startSupportsBeside(*models.front(), beside);
  } else {
    supportModels = atOnce > 1 && partsCanRunAtOnce() ? preparePartsAtOnce(atOnce) : prepareParts();
  }
  const auto addSupports = [&] {
    for (auto& support : supportModels) {
      if (IsPrintingExtruder(support->extruder)) recordPair(support->extruder);
      models.push_back(std::move(support));
    }
    supportModels.clear();
  };
  addSupports();

  if (!failed()) stages_.initBaseRaftAPI();

  // Slicing: every model in turn, parts first, then supports.
  const auto sliceModel = [&](Model* model) {
    const bool part = model->kind == Velmora::PART_MODEL;
    if (IsPrintingExtruder(model->extruder)) recordPair(model->extruder);
    const int materialType = materialTypeOfExtruder(model->extruder);
    const Velmora::PrintMode& mode = modeOfExtruder(model->extruder);
    model->layerThickness = mode.KORVO_LAYER_THICKNESS;
    model->fractureDepth = mode.FractureDepth;
    model->fractureOffset = mode.FractureOffset;
    if (!model->raftOverride) model->raft = global.CreateRaft;
    model->multipleBoundaries = mode.MultipleBoundaries;
    model->multipleBoundariesOffset = mode.MultipleBoundersOffset;
    model->lineWidthCompensation = mode.LineWidthCompensation;
    model->randomizePolylists = mode.RandomizePolylists;
    model->skinsDB = mode.NumberOfSkinsDB;
    model->skinsUB = mode.NumberOfSkinsUB;
    model->newComp = global.NewComp;

    if (model->CreateSliceParamsFile(model->workName, model->kind) != 1) {
      KorvoitLog("Cannot write the slicer argument file: " + model->lastError);
      if (part)
        fail("cannot write the slicer argument file of " + model->sourcePath + ": " +
             model->lastError);
      return;
    }
    const Velmora::StageResult sliced = stages_.slice({model->crgFileName, model->smfFileName});
    if (!sliced.ok) {
      const std::string what = WithReason("cannot slice " + model->sourcePath, sliced);
      if (part) {
        fail(what);
        return;
      }
      // A support model that cannot be sliced leaves its part unsupported,
      // as when the generator cannot add it.
      KorvoitLog(what);
    }

    // The printer build configuration: the Korvo 2's own, the Korvo 3's for
    // every other printer type.
    const int printerType = global.KorvoModel == kPrinterKorvo2 ? kPrinterKorvo2 : kPrinterKorvo3;
    const int hatchPattern = global.DefaultHatch;
    const float hatchSpacing = hatchPattern == 0   ? mode.Hatch_0_Spacing
                               : hatchPattern == 1 ? mode.Hatch_1_Spacing
                                                   : mode.Hatch_2_Spacing;
    const int diamond = mode.DiamondLayers != 0 ? 1 : 0;
    int status = generator->AddSliceModel(
        {model->getSLIFileName(), printerType, materialType != 0 ? 1 : 0,
         mode.KORVO_LAYER_THICKNESS, model->extruder, hatchPattern, hatchSpacing, diamond, part});
    if (status != 0) {
      KorvoitLogf("Cannot Add SliceModel; return code: %d", status);
      if (part)
        fail("the part " + model->sourcePath + " was not added to the build (code " +
             std::to_string(status) + ")");
    }

    std::string shellFile;
    if (!failed() && stages_.getShellFileNameAPI(shellFile) == 1) {
      const int other = model->extruder == 2 ? 1 : 2;
      status = generator->AddSliceModel({shellFile, printerType, materialTypeOfExtruder(other),
                                         modeOfExtruder(other).KORVO_LAYER_THICKNESS, other,
                                         hatchPattern, hatchSpacing, diamond, part});
      if (status != 0)
        KorvoitLogf("Cannot Add SliceModel for Shell/PaintTool; return code: %d", status);
    } else {
      shellFile.clear();
    }

    std::string raftFile;
    const int raftExtruder = global.default_raft_extruderID;
    if (!failed() && stages_.getRaftFileNameAPI(raftFile, 0) == 1 && raftExtruder > 0) {
      int raftType = -1;
      if (IsPrintingExtruder(raftExtruder)) {
        recordPair(raftExtruder);
        raftType = pairs.type[static_cast<std::size_t>(raftExtruder)];
      }
      status = generator->AddSliceModel({raftFile, printerType, raftType,
                                         modeOfExtruder(raftExtruder).KORVO_LAYER_THICKNESS,
                                         raftExtruder, hatchPattern, hatchSpacing, diamond, part});
      if (status != 0) KorvoitLogf("Cannot Add SliceModel for Raft; return code: %d", status);
    } else {
      raftFile.clear();
    }

    if (global.VelmoraCleanUp) {
      removeStageFile(model->crgFileName);
      removeStageFile(model->sliFileName);
      removeStageFile(model->smfFileName);
      removeStageFile(model->workName);
      if (!raftFile.empty()) removeStageFile(raftFile);
      if (!shellFile.empty()) removeStageFile(shellFile);
    }
  };
  for (std::size_t index = 0; index < models.size(); ++index) {
    if (failed()) break;
    if (!beside.running()) {
      sliceModel(models[index].get());
      continue;
    }
    // The part is sliced while its supports are designed; its log lines and
    // messages wait for theirs, which came first when they ran one after
    // the other. Then its supports are sliced.
    {
      korvoit::HoldOutput hold(beside.partOutput);
      sliceModel(models[index].get());
    }
    supportModels = finishSupportsBeside(beside);
    addSupports();
  }
  // A loop left early still waits for the supports (their failure rules).
  supportModels = finishSupportsBeside(beside);
  addSupports();

  if (failed()) {
    // No build file; what the stages left of the job goes too.
    if (global.VelmoraCleanUp)
      for (const auto& model : models) removeStageFilesLeft(*model);
  } else {
    writeBuildFile(*generator, pairs.code, pairs.type, buildFilePath);
  }

  std::erase_if(models, [](const std::unique_ptr<Model>& model) {
    return model->kind == Velmora::SUPPORT_MODEL;
  });
}

void AppMainUtils::writeBuildFile(Velmora::BuildFileGenerator& generator,
                                  const std::array<int, kMaterialRecords>& codes,
                                  const std::array<int, kMaterialRecords>& types,
                                  const std::string& buildFilePath) {
  const Velmora::GlobalConfig& global = configuration.global;
  generator.SetFirmwareVersion(global.getFirmwareVersion());
  generator.SetMinFirmwareVersion(global.firmware_min_version);
  const int printerNumber = global.KorvoModel == kPrinterKorvo1   ? kPrinterKorvo1
                            : global.KorvoModel == kPrinterKorvo3 ? kPrinterKorvo3
                                                                  : kPrinterKorvo2;
  const int densityCode = global.PrintFill == 0 ? 0 : global.PrintFill == 1 ? 1 : 2;
  generator.SetXandYsize(global.x_size, global.y_size);
  Velmora::BuildRequest request;
  request.buildFile = buildFilePath;
  for (int e = kFirstExtruder; e <= kLastExtruder; ++e) {
    const auto i = static_cast<std::size_t>(e);
    MATERIAL_PROPERTIES& record = request.materials[i];
    record.materialCode = codes[i];
    record.materialType = types[i];
    if (record.materialType == -1) continue;
    const Filament filament = FilamentOf(record.materialType);
    generator.SetMaterialParams(record, filament.density, filament.diameter, 0.0f);
  }
  // The build's layers are the first part's: every mode of the job shares
  // its resolution.
  request.layerThickness = models.empty()
                               ? configuration.current.KORVO_LAYER_THICKNESS
                               : modeOfExtruder(models.front()->extruder).KORVO_LAYER_THICKNESS;
  request.supportExtruder = global.default_supports_extruderID;
  request.raftExtruder = global.default_raft_extruderID;
  // The job's sidewalk extruder is not passed on.
  request.sidewalkExtruder = -1;
  request.density = densityCode;
  request.printerType = printerNumber;
  if (generator.ConvergeKorvo(request) != 0) fail(generator.failureReason());
}

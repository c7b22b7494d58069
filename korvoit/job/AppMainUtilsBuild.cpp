// The build of one job: preparation of every part (work STL, supports),
// slicing of every model, and the build-file generator's set-up and output.
#include "korvoit/job/AppMainUtils.h"

#include "korvoit/job/KorvoitLog.h"
#include "korvoit/job/MaterialCodes.h"

#include <array>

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

// The material pair (code, type) recorded per extruder 1 to 3 as models,
// supports and rafts on it are processed; -1 until then.
struct MaterialPairs {
  std::array<int, kMaterialRecords> code{-1, -1, -1, -1};
  std::array<int, kMaterialRecords> type{-1, -1, -1, -1};
};

}  // namespace

std::string AppMainUtils::supportParameterFile() {
  return applicationDir() + "/korvoit/" + configuration.current.SupportStyleFile;
}

bool AppMainUtils::createKoritSupportRegions(Model* model) {
  if (model == nullptr) return false;
  const std::vector<std::string> args = {"ctl2odfMain", model->getCTLFileName(), "-p",
                                         supportParameterFile(), model->workName};
  const int angle = model->supportOverride ? static_cast<int>(model->supportAngle)
                                           : configuration.global.SupportAngleDeg;
  const Velmora::PrintMode& mode = configuration.current;
  stages_.SetSupportGenerationParams(mode.RemoveOverhangRegions ? 1 : 0,
                                     mode.OverhangRegionThresholdMM);
  const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  // Region finding leaves what rests within one layer of the platform
  // unsupported: the layer thickness in the model's units.
  const double layer = model->units == 1 ? mode.KORVO_LAYER_THICKNESS
                                         : mode.KORVO_LAYER_THICKNESS / kMillimetresPerInch;
  // The work STL is converted into the ".ctl" file first (convert flag 1).
  return stages_.ctl2odf(args, angle, configuration.global.GridSize, 0, 1, 0.0f, 0.0f, layer, 0.0f,
                         1, model->units, 1, identity) == 0;
}

bool AppMainUtils::createKoritSupports(Model* model) {
  if (model == nullptr) return false;
  const std::vector<std::string> args = {"GenerateDefaultsMain", model->getODFFileName(), "-p",
                                         supportParameterFile()};
  const Velmora::GlobalConfig& global = configuration.global;
  const float layerInches = configuration.current.KORVO_LAYER_THICKNESS / kMillimetresPerInch;
  // No part-interference check (0); 23, 0, 1 and the trailing 1, 1 are the
  // region settings every support region gets.
  return stages_.GenerateDefaults(args, 0, 23, 0, 1, global.BuildExtentX, global.BuildExtentY,
                                  global.BuildExtentZ, 0.0f, 0.0f, layerInches, 1, 1) == 0;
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
  // Parts that could not be prepared are not sliced.
  std::unordered_set<const Model*> failed;

  // Preparation: the work STL of every part, and its supports.
  std::vector<std::unique_ptr<Model>> supportModels;
  for (auto& owned : models) {
    Model* model = owned.get();
    SetConfig(configuration, materialTypeOfExtruder(model->extruder));
    const Velmora::PrintMode& mode = configuration.current;
    // Only the work STL carries the shrink factors, not the model in memory.
    const bool scaled =
        mode.ShrinkFactorX != 1.0f || mode.ShrinkFactorY != 1.0f || mode.ShrinkFactorZ != 1.0f;
    if (scaled) model->XYZScaleParts(mode.ShrinkFactorX, mode.ShrinkFactorY, mode.ShrinkFactorZ);
    const int written = model->WriteSTL();
    if (scaled) model->RemoveMatrixTail();
    if (written != 0) {
      KorvoitLog("Cannot write the work STL: " + model->lastError);
      fail("cannot write the work STL of " + model->sourcePath + ": " + model->lastError);
      failed.insert(model);
      continue;
    }
    model->layerThickness = mode.KORVO_LAYER_THICKNESS;

    const bool wantSupports = model->supportOverride ? model->supports : global.CreateSupports;
    if (!wantSupports || !createKoritSupportRegions(model) || !createKoritSupports(model)) continue;
    auto support = std::make_unique<Model>(mode.KORVO_LAYER_THICKNESS, Velmora::SUPPORT_MODEL, 0);
    support->sourcePath = model->getSupportFileName();
    support->workName = support->sourcePath;
    support->extruder = global.default_supports_extruderID;
    support->units = model->units;
    supportModels.push_back(std::move(support));
    if (global.VelmoraCleanUp) {
      removeStageFile(model->getODFFileName());
      removeStageFile(model->getCTLFileName());
    }
  }
  for (auto& support : supportModels) {
    if (IsPrintingExtruder(support->extruder)) recordPair(support->extruder);
    models.push_back(std::move(support));
  }

  stages_.initBaseRaftAPI();

  // Slicing: every model in turn, parts first, then supports.
  for (auto& owned : models) {
    Model* model = owned.get();
    if (failed.count(model) != 0) continue;
    const bool part = model->kind == Velmora::PART_MODEL;
    if (IsPrintingExtruder(model->extruder)) recordPair(model->extruder);
    const int materialType = materialTypeOfExtruder(model->extruder);
    SetConfig(configuration, materialType);
    const Velmora::PrintMode& mode = configuration.current;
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
      if (part) fail("cannot write the slicer argument file of " + model->sourcePath + ": " +
                     model->lastError);
      continue;
    }
    stages_.zsliceAPI(model->crgFileName);
    stages_.waitForSliceToComplete(0);

    const int printerType = global.KorvoModel == 2 ? 2 : 3;
    const int hatchPattern = global.DefaultHatch;
    const float hatchSpacing = hatchPattern == 0   ? mode.Hatch_0_Spacing
                               : hatchPattern == 1 ? mode.Hatch_1_Spacing
                                                   : mode.Hatch_2_Spacing;
    const int diamond = mode.DiamondLayers != 0 ? 1 : 0;
    int status = generator->AddSliceModel(model->getSLIFileName(), printerType,
                                          materialType != 0 ? 1 : 0, mode.KORVO_LAYER_THICKNESS,
                                          model->extruder, hatchPattern, hatchSpacing, diamond);
    if (status != 0) {
      KorvoitLogf("Cannot Add SliceModel; return code: %d", status);
      if (part) fail("the part " + model->sourcePath + " was not added to the build (code " +
                     std::to_string(status) + ")");
    }

    std::string shellFile;
    if (stages_.getShellFileNameAPI(shellFile) == 1) {
      const int other = model->extruder == 2 ? 1 : 2;
      const int otherType = materialTypeOfExtruder(other);
      SetConfig(configuration, otherType);
      status = generator->AddSliceModel(shellFile, printerType, otherType,
                                        configuration.current.KORVO_LAYER_THICKNESS, other,
                                        hatchPattern, hatchSpacing, diamond);
      if (status != 0) KorvoitLogf("Cannot Add SliceModel for Shell/PaintTool; return code: %d", status);
    } else {
      shellFile.clear();
    }

    std::string raftFile;
    const int raftExtruder = global.default_raft_extruderID;
    if (stages_.getRaftFileNameAPI(raftFile, 0) == 1 && raftExtruder > 0) {
      SetConfig(configuration, materialTypeOfExtruder(raftExtruder));
      int raftType = -1;
      if (IsPrintingExtruder(raftExtruder)) {
        recordPair(raftExtruder);
        raftType = pairs.type[static_cast<std::size_t>(raftExtruder)];
      }
      status = generator->AddSliceModel(raftFile, printerType, raftType,
                                        configuration.current.KORVO_LAYER_THICKNESS, raftExtruder,
                                        hatchPattern, hatchSpacing, diamond);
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
  }

  // Generator set-up and output.
  generator->SetFirmwareVersion(global.getFirmwareVersion());
  generator->SetMinFirmwareVersion(global.firmware_min_version);
  const int printerNumber = global.KorvoModel == 1 ? 1 : global.KorvoModel == 3 ? 3 : 2;
  const int densityCode = global.PrintFill == 0 ? 0 : global.PrintFill == 1 ? 1 : 2;
  const float extentX = printerNumber == 3 ? global.BuildExtentXKor3 : global.BuildExtentX;
  const float extentY = printerNumber == 3 ? global.BuildExtentYKor3 : global.BuildExtentY;
  generator->SetXandYsize(global.x_size, global.y_size);
  MATERIAL_PROPERTIES materials[kMaterialRecords];
  for (int e = kFirstExtruder; e <= kLastExtruder; ++e) {
    MATERIAL_PROPERTIES& record = materials[e];
    record.materialCode = pairs.code[static_cast<std::size_t>(e)];
    record.materialType = pairs.type[static_cast<std::size_t>(e)];
    if (record.materialType == -1) continue;
    const Filament filament = FilamentOf(record.materialType);
    generator->SetMaterialParams(record, filament.density, filament.diameter, 0.0f);
  }
  const int converged = generator->ConvergeKorvo(
      buildFilePath, extentX, extentY, 1, false, materials,
      configuration.current.KORVO_LAYER_THICKNESS, global.default_supports_extruderID,
      global.default_raft_extruderID, -1, densityCode, printerNumber);
  if (converged != 0) fail(generator->failureReason());

  std::erase_if(models, [](const std::unique_ptr<Model>& model) {
    return model->kind == Velmora::SUPPORT_MODEL;
  });
}

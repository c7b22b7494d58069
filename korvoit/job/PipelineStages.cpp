#include "korvoit/job/PipelineStages.h"

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/ctl2odf.h"
#include "korvoit/SupportGeneration/generate_defaults.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/supports_state.h"
#include "korvoit/base/freed_memory.h"
#include "korvoit/job/CconvergekorvoApp.h"
#include "korvoit/job/StageMessages.h"
#include "korvoit/job/sli.h"
#include "korvoit/zsliceNT/slice_api.h"

#include <vector>

namespace Velmora {

namespace {

// Set on a thread while an OwnStageRecords of it lives: its stages run
// beside other models' stages.
thread_local bool tBesideOthers = false;

// After a stage, unless other models' stages run beside it: handing memory
// back walks the one allocator arena under its lock and makes every other
// thread's view of the released pages stale, which stalls them all; the
// pass of the models at once hands its freed memory back when it ends.
void ReturnFreedMemoryAfterStage() {
  if (!tBesideOthers) korvoit::return_freed_memory();
}

// The build-file generator of the tool, behind the job runner's interface.
class Generator : public BuildFileGenerator {
 public:
  int AddSliceModel(const SliceModelRequest& r) override {
    return app_->AddSliceModel(r.sliceFile, r.printerType, r.material, r.layerThickness, r.extruder,
                               r.hatchPattern, r.hatchSpacing, r.diamondLayers, r.placesBuild);
  }
  void SetFirmwareVersion(const std::string& version) override {
    app_->SetFirmwareVersion(version);
  }
  void SetMinFirmwareVersion(const std::string& version) override {
    app_->SetMinFirmwareVersion(version);
  }
  void SetXandYsize(float x, float y) override { app_->SetXandYsize(x, y); }
  void SetMaterialParams(MATERIAL_PROPERTIES& record, float density, float diameter,
                         float spare) override {
    CconvergekorvoApp::SetMaterialParams(record, density, diameter, spare);
  }
  int ConvergeKorvo(const BuildRequest& r) override {
    // The plate extents, the 1 and the flag that follow the path have no
    // effect in the generator.
    constexpr float kNoExtent = 0.0f;
    constexpr int kUnusedOne = 1;
    constexpr bool kUnusedFlag = false;
    return app_->ConvergeKorvo(r.buildFile, kNoExtent, kNoExtent, kUnusedOne, kUnusedFlag,
                               r.materials.data(), r.layerThickness, r.supportExtruder,
                               r.raftExtruder, r.sidewalkExtruder, r.density, r.printerType);
  }
  std::string failureReason() const override { return app_->failureReason(); }

 private:
  std::unique_ptr<CconvergekorvoApp> app_ = std::make_unique<CconvergekorvoApp>();
};

// An argument vector like a program's main gets: an entry per argument and a
// closing null. The entries point into args.
std::vector<const char*> ArgumentVector(const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  return argv;
}

StageResult FromSupportStage(int result, const SupportStageMessages& messages) {
  StageResult outcome;
  outcome.ok = result == 0;
  if (outcome.ok) return outcome;
  outcome.nothingToSupport = messages.reported(kAsgNoDownFacingRegions);
  outcome.message = messages.text();
  return outcome;
}

class ToolStages : public PipelineStages {
 public:
  StageResult findSupportRegions(const RegionFindingRequest& r) override {
    // Arguments the job runner passes as they are: no support pattern, no
    // replacement for an "Unsupported Inset" of 2.0, no Z compensation, no
    // added height; the work STL is converted into the triangle list file
    // first, untransformed. The ones marked unused are not read.
    constexpr int kSupportPattern = 0;
    constexpr int kUnused1 = 1;
    constexpr float kInsetReplacement = 0.0f;
    constexpr float kZCompensation = 0.0f;
    constexpr float kHeight = 0.0f;
    constexpr int kUnused3 = 1;
    constexpr bool kConvertWorkStl = true;
    constexpr float kIdentity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const std::vector<std::string> args = {"ctl2odfMain", r.triangleListFile, "-p", r.parameterFile,
                                           r.workStl};
    const std::vector<const char*> argv = ArgumentVector(args);
    ::SetSupportGenerationParams(r.removeOverhangRegions, r.overhangThresholdMM);
    SupportStageMessages messages;
    const int result =
        ::ctl2odf(static_cast<int>(args.size()), argv.data(), r.maxSupportAngle, r.gridSize,
                  kSupportPattern, kUnused1, kInsetReplacement, kZCompensation, r.layerThickness,
                  kHeight, kUnused3, r.units, kConvertWorkStl, kIdentity);
    // No hand-back here: support generation, which comes next, lays its
    // memory in what region finding freed, and the hand-back after it serves
    // both (handing the pages back and faulting them in again took a tenth
    // of a supported part's run).
    return FromSupportStage(result, messages);
  }

  StageResult generateSupports(const SupportGenerationRequest& r) override {
    // No web supports (and so no part-interference test); edge distance and
    // braces on. The ones marked unused are not read.
    constexpr int kWebMode = 0;
    constexpr int kUnused1 = 23;
    constexpr int kUnused2 = 0;
    constexpr int kUnused3 = 1;
    constexpr float kUnused4 = 0.0f;
    constexpr float kUnused5 = 0.0f;
    constexpr int kUseEdgeDistance = 1;
    constexpr int kBracesAllowed = 1;
    const std::vector<std::string> args = {"GenerateDefaultsMain", r.regionFile, "-p",
                                           r.parameterFile};
    const std::vector<const char*> argv = ArgumentVector(args);
    SupportStageMessages messages;
    const int result = ::GenerateDefaults(
        static_cast<int>(args.size()), argv.data(), kWebMode, kUnused1, kUnused2, kUnused3,
        r.buildExtentInches[0], r.buildExtentInches[1], r.buildExtentInches[2], kUnused4, kUnused5,
        r.layerInches, kUseEdgeDistance, kBracesAllowed);
    ReturnFreedMemoryAfterStage();
    return FromSupportStage(result, messages);
  }

  void initBaseRaftAPI() override { ::initBaseRaftAPI(); }
  StageResult slice(const SliceRequest& r) override {
    ::zsliceAPI(r.argumentFile);
    ::waitForSliceToComplete(0);
    // No hand-back here: the next slicing and the build-file generator lay
    // their memory in what this one freed, and fresh pages are dear (on the
    // bench machine a page touched for the first time costs about 10 us):
    // handing them back only to fault them in again took 8-28 ms of a run
    // on eight threads for 0.4-1.2 MiB less at its peak.
    StageResult outcome;
    // A failed run ends with -1; a support-mesh run answers with its own
    // result otherwise.
    outcome.ok = ::getSliceStatusAPI() != -1;
    if (!outcome.ok) outcome.message = SliceFailureReason(r.messageFile);
    return outcome;
  }
  int getShellFileNameAPI(std::string& name) override { return ::getShellFileNameAPI(name); }
  int getRaftFileNameAPI(std::string& name, int mode) override {
    return ::getRaftFileNameAPI(name, mode);
  }
  std::unique_ptr<BuildFileGenerator> createGenerator() override {
    return std::make_unique<Generator>();
  }
  // Every record of the support stages is one per OwnStageRecords, and
  // their messages reach a receiver of the thread; the slicer is not run
  // from here at once.
  bool modelsAtOnce() const override { return true; }
};

}  // namespace

// The mesh layer's record first: the other two make parameter sets on its
// parameter table.
struct OwnStageRecords::Records {
  korvoit::mesh::TaskRecord mesh;
  korvoit::regionfinding::TaskRecord regions;
  korvoit::supports::TaskRecord supports;
};

OwnStageRecords::OwnStageRecords() : records_(std::make_unique<Records>()) { tBesideOthers = true; }

OwnStageRecords::~OwnStageRecords() { tBesideOthers = false; }

std::unique_ptr<PipelineStages> MakeDefaultPipelineStages() {
  return std::make_unique<ToolStages>();
}

}  // namespace Velmora

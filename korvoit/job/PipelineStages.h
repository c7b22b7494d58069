// The stages the job runner drives for every model: region finding and
// support generation, the layer slicer and the build-file generator. The
// pipeline reaches them only through this interface, with one request
// record per call; the tool's implementation maps each record onto the
// stage's entry point and its positional arguments in one place, so tests
// can watch the calls and stand in for the stages.
#pragma once

#include "korvoit/job/MaterialProperties.h"

#include <array>
#include <memory>
#include <string>

namespace Velmora {

// One slice file for the build.
struct SliceModelRequest {
  std::string sliceFile;
  int printerType = 3;       // printer build configuration: 2 or 3
  int material = 0;          // material type, or 0 / 1 for a model (ABS or not)
  float layerThickness = 0;  // mm
  int extruder = 0;
  int hatchPattern = 0;
  float hatchSpacing = 0;
  int diamondLayers = 0;  // 0 or 1
  // The build is centred on the plate by the files that place it: the
  // parts' (with their rafts and shells), not their supports'.
  bool placesBuild = true;
};

// The build file of the build.
struct BuildRequest {
  std::string buildFile;
  // Indexed by extruder number; record 0 is never printed with.
  std::array<MATERIAL_PROPERTIES, kMaterialRecords> materials;
  float layerThickness = 0;  // mm
  int supportExtruder = -1;
  int raftExtruder = -1;
  int sidewalkExtruder = -1;
  int density = 0;      // 0 hollow, 1 strong, 2 solid
  int printerType = 3;  // the generator's printer number
};

// The build-file generator of one build.
class BuildFileGenerator {
 public:
  virtual ~BuildFileGenerator() = default;

  // Registers a slice file; 0 on success, else the generator's code.
  virtual int AddSliceModel(const SliceModelRequest& request) = 0;
  virtual void SetFirmwareVersion(const std::string& version) = 0;
  virtual void SetMinFirmwareVersion(const std::string& version) = 0;
  virtual void SetXandYsize(float x, float y) = 0;
  // Fills density, length factor and spare of one material record.
  virtual void SetMaterialParams(MATERIAL_PROPERTIES& record, float density, float diameter,
                                 float spare) = 0;
  // Writes the build file. 0 only when the build file (and, for printer
  // number 3, the summary file) was written; otherwise non-zero with the
  // reason in failureReason().
  virtual int ConvergeKorvo(const BuildRequest& request) = 0;
  virtual std::string failureReason() const = 0;
};

// Region finding for one part: the triangle list file is made from the work
// STL first, then the region definition file beside it.
struct RegionFindingRequest {
  std::string triangleListFile;  // "<stem>.ctl"
  std::string parameterFile;     // the support parameter file
  std::string workStl;
  int maxSupportAngle = 30;  // degrees
  int gridSize = 10;
  int units = 1;              // 1 millimetres, 0 inches
  double layerThickness = 0;  // in the model's units
  bool removeOverhangRegions = true;
  double overhangThresholdMM = 0.2;
};

// Support generation from a part's region definition file into its support
// STL "<stem>_s.stl".
struct SupportGenerationRequest {
  std::string regionFile;     // "<stem>.odf"
  std::string parameterFile;  // the support parameter file
  std::array<float, 3> buildExtentInches{};
  float layerInches = 0;
};

// One slicer run over a model's argument file; the message file is where
// the run says why it failed.
struct SliceRequest {
  std::string argumentFile;  // ".crg"
  std::string messageFile;   // ".smf"
};

// What a stage answered.
struct StageResult {
  bool ok = true;
  // Support generation found no region that needs support: no support STL,
  // and nothing wrong.
  bool nothingToSupport = false;
  // Why it failed, as the stage put it (empty when it said nothing).
  std::string message;
};

class PipelineStages {
 public:
  virtual ~PipelineStages() = default;

  virtual StageResult findSupportRegions(const RegionFindingRequest& request) = 0;
  virtual StageResult generateSupports(const SupportGenerationRequest& request) = 0;

  // The layer slicer: raft state of the build, one run per model (started
  // and waited for), and the extra slice files the last run produced (1 and
  // the name, or 0).
  virtual void initBaseRaftAPI() = 0;
  virtual StageResult slice(const SliceRequest& request) = 0;
  virtual int getShellFileNameAPI(std::string& name) = 0;
  virtual int getRaftFileNameAPI(std::string& name, int mode) = 0;

  // A generator for one build.
  virtual std::unique_ptr<BuildFileGenerator> createGenerator() = 0;

  // Whether region finding and support generation of different models may
  // run at the same time, each model on its own thread inside an
  // OwnStageRecords. Stand-ins that watch the calls in order say no.
  virtual bool modelsAtOnce() const { return false; }
};

// While it lives, region finding and support generation called on the
// calling thread keep their state in records of their own, which start from
// the settings and flags that carry from one run to the next; so one model's
// support stages run beside another's as they run alone. They leave freed
// memory to the end of the pass (korvoit::return_freed_memory).
class OwnStageRecords {
 public:
  OwnStageRecords();
  ~OwnStageRecords();
  OwnStageRecords(const OwnStageRecords&) = delete;
  OwnStageRecords& operator=(const OwnStageRecords&) = delete;

 private:
  struct Records;
  std::unique_ptr<Records> records_;
};

// The tool's stages: region finding, support generation, the layer slicer
// and the build-file generator.
std::unique_ptr<PipelineStages> MakeDefaultPipelineStages();

}  // namespace Velmora

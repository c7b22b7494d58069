#include "korvoit/job/PipelineStages.h"

#include "korvoit/job/CconvergekorvoApp.h"
#include "korvoit/SupportGeneration/ctl2odf.h"
#include "korvoit/SupportGeneration/generate_defaults.h"
#include "korvoit/job/sli.h"
#include "korvoit/zsliceNT/slice_api.h"

namespace Velmora {

namespace {

// The build-file generator of the tool, behind the job runner's interface.
class Generator : public BuildFileGenerator {
 public:
  int AddSliceModel(const std::string& path, int printerType, int material, float thickness,
                    int extruder, int hatchPattern, float interiorSpacing,
                    int diamondLayers) override {
    return app_->AddSliceModel(path, printerType, material, thickness, extruder, hatchPattern,
                               interiorSpacing, diamondLayers);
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
  int ConvergeKorvo(const std::string& outputPath, float extentX, float extentY, int unused,
                    bool unusedFlag, MATERIAL_PROPERTIES* materials, float layerThickness,
                    int supportExtruder, int raftExtruder, int sidewalkExtruder, int density,
                    int printerType) override {
    return app_->ConvergeKorvo(outputPath, extentX, extentY, unused, unusedFlag, materials,
                               layerThickness, supportExtruder, raftExtruder, sidewalkExtruder,
                               density, printerType);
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

class ToolStages : public PipelineStages {
 public:
  // Region finding.
  double SetSupportGenerationParams(int removeOverhangRegions, double thresholdMM) override {
    return ::SetSupportGenerationParams(removeOverhangRegions != 0, thresholdMM);
  }
  int ctl2odf(const std::vector<std::string>& args, int maxSupportAngle, int gridSize, int option,
              int ignored1, float real1, float real2, double ignored2, float writerReal,
              int ignored3, int units, int convert, const float matrix[4][4]) override {
    const std::vector<const char*> argv = ArgumentVector(args);
    return ::ctl2odf(static_cast<int>(args.size()), argv.data(), maxSupportAngle, gridSize, option,
                     ignored1, real1, real2, ignored2, writerReal, ignored3, units, convert != 0,
                     matrix);
  }
  // Support generation.
  int GenerateDefaults(const std::vector<std::string>& args, int interferenceCheck, int region1,
                       int region2, int region3, float extentX, float extentY, float extentZ,
                       float region4, float region5, float layerInches, int region6,
                       int region7) override {
    const std::vector<const char*> argv = ArgumentVector(args);
    return ::GenerateDefaults(static_cast<int>(args.size()), argv.data(), interferenceCheck,
                              region1, region2, region3, extentX, extentY, extentZ, region4,
                              region5, layerInches, region6, region7);
  }
  // The layer slicer.
  void initBaseRaftAPI() override { ::initBaseRaftAPI(); }
  int zsliceAPI(const std::string& argumentFile) override { return ::zsliceAPI(argumentFile); }
  int waitForSliceToComplete(int ignored) override { return ::waitForSliceToComplete(ignored); }
  int getShellFileNameAPI(std::string& name) override { return ::getShellFileNameAPI(name); }
  int getRaftFileNameAPI(std::string& name, int mode) override {
    return ::getRaftFileNameAPI(name, mode);
  }
  std::unique_ptr<BuildFileGenerator> createGenerator() override {
    return std::make_unique<Generator>();
  }
};

}  // namespace

std::unique_ptr<PipelineStages> MakeDefaultPipelineStages() {
  // The slice file reader insets contours for their fills with the slicer's
  // own offsetting.
  SetLineWidthOnTheFly(::lineWidthOnTheFly);
  return std::make_unique<ToolStages>();
}

}  // namespace Velmora

#include "PipelineStages.h"

#include "CconvergekorvoApp.h"
#include "sli.h"
#include "slice_api.h"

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

class PlaceholderStages : public PipelineStages {
 public:
  double SetSupportGenerationParams(int, double thresholdMM) override { return thresholdMM; }
  int ctl2odf(const std::vector<std::string>&, int, int, int, int, float, float, double, float,
              int, int, int, const float[4][4]) override {
    return 0;
  }
  int GenerateDefaults(const std::vector<std::string>&, int, int, int, int, float, float, float,
                       float, float, float, int, int) override {
    return 0;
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
  return std::make_unique<PlaceholderStages>();
}

}  // namespace Velmora

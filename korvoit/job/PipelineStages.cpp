#include "PipelineStages.h"

namespace Velmora {

namespace {

constexpr const char* kGeneratorMissing = "build-file generator not available";

class MissingGenerator : public BuildFileGenerator {
 public:
  int AddSliceModel(const std::string&, int, int, float, int, int, float, int) override {
    return 0;
  }
  void SetFirmwareVersion(const std::string&) override {}
  void SetMinFirmwareVersion(const std::string&) override {}
  void SetXandYsize(float, float) override {}
  void SetMaterialParams(MATERIAL_PROPERTIES&, float, float, float) override {}
  int ConvergeKorvo(const std::string&, float, float, int, bool, MATERIAL_PROPERTIES*, float, int,
                    int, int, int, int) override {
    return 1;
  }
  std::string failureReason() const override { return kGeneratorMissing; }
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
  void initBaseRaftAPI() override {}
  int zsliceAPI(const std::string&) override { return 0; }
  int waitForSliceToComplete(int) override { return 1; }
  int getShellFileNameAPI(std::string&) override { return 0; }
  int getRaftFileNameAPI(std::string&, int) override { return 0; }
  std::unique_ptr<BuildFileGenerator> createGenerator() override {
    return std::make_unique<MissingGenerator>();
  }
};

}  // namespace

std::unique_ptr<PipelineStages> MakeDefaultPipelineStages() {
  return std::make_unique<PlaceholderStages>();
}

}  // namespace Velmora

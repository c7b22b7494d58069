// The stages the job runner drives for every model: region finding and
// support generation, the layer slicer and the build-file generator. The
// pipeline reaches them only through this interface, with the arguments
// their entry points take, so each stage can be swapped in as it is built
// and tests can watch the calls.
#pragma once

#include "korvoit/job/MaterialProperties.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora {

// The build-file generator of one build.
class BuildFileGenerator {
 public:
  virtual ~BuildFileGenerator() = default;

  // Registers a slice file; 0 on success, else the generator's code.
  virtual int AddSliceModel(const std::string& path, int printerType, int material,
                            float thickness, int extruder, int hatchPattern,
                            float interiorSpacing, int diamondLayers) = 0;
  virtual void SetFirmwareVersion(const std::string& version) = 0;
  virtual void SetMinFirmwareVersion(const std::string& version) = 0;
  virtual void SetXandYsize(float x, float y) = 0;
  // Fills density, length factor and spare of one material record.
  virtual void SetMaterialParams(MATERIAL_PROPERTIES& record, float density, float diameter,
                                 float spare) = 0;
  // Writes the build file. 0 only when the build file (and, for printer
  // number 3, the summary file) was written; otherwise non-zero with the
  // reason in failureReason().
  virtual int ConvergeKorvo(const std::string& outputPath, float extentX, float extentY,
                            int unused, bool unusedFlag, MATERIAL_PROPERTIES* materials,
                            float layerThickness, int supportExtruder, int raftExtruder,
                            int sidewalkExtruder, int density, int printerType) = 0;
  virtual std::string failureReason() const = 0;
};

class PipelineStages {
 public:
  virtual ~PipelineStages() = default;

  // Region finding: overhang settings for the next ctl2odf call, then the
  // call itself (args[0] program name, [1] ".ctl", [2] "-p", [3] support
  // parameter file, [4] work STL). 0 when the ".odf" file was written.
  virtual double SetSupportGenerationParams(int removeOverhangRegions, double thresholdMM) = 0;
  virtual int ctl2odf(const std::vector<std::string>& args, int maxSupportAngle, int gridSize,
                      int option, int ignored1, float real1, float real2, double ignored2,
                      float writerReal, int ignored3, int units, int convert,
                      const float matrix[4][4]) = 0;
  // Support generation from the ".odf" file (args[0] program name, [1]
  // ".odf", [2] "-p", [3] support parameter file) into the "_s.stl" mesh.
  // 0 when every region was processed.
  virtual int GenerateDefaults(const std::vector<std::string>& args, int interferenceCheck,
                               int region1, int region2, int region3, float extentX,
                               float extentY, float extentZ, float region4, float region5,
                               float layerInches, int region6, int region7) = 0;

  // The layer slicer: raft state of the build, one run per argument file,
  // and the extra slice files the last run produced (1 and the name, or 0).
  virtual void initBaseRaftAPI() = 0;
  virtual int zsliceAPI(const std::string& argumentFile) = 0;
  virtual int waitForSliceToComplete(int ignored) = 0;
  virtual int getShellFileNameAPI(std::string& name) = 0;
  virtual int getRaftFileNameAPI(std::string& name, int mode) = 0;

  // A generator for one build.
  virtual std::unique_ptr<BuildFileGenerator> createGenerator() = 0;
};

// The tool's stages: region finding, support generation, the layer slicer
// and the build-file generator (whose slice file reader gets the slicer's
// contour offsetting).
std::unique_ptr<PipelineStages> MakeDefaultPipelineStages();

}  // namespace Velmora

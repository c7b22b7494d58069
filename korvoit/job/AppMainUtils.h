// The job state of one korvoit run and the steps of the job: the
// configuration, the job's models and the material code of each extruder;
// reading the configuration and the job, preparing every model, finding
// supports, slicing, and handing the slice files to the build-file
// generator.
#pragma once

#include "korvoit/base/held_output.h"
#include "korvoit/job/JobFiles.h"
#include "korvoit/job/JobSettings.h"
#include "korvoit/job/PipelineStages.h"
#include "korvoit/job/VelmoraConfig.h"
#include "korvoit/job/VelmoraModel.h"
#include "korvoit/job/VmXMLParams.h"

#include <array>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class AppMainUtils {
 public:
  explicit AppMainUtils(Velmora::PipelineStages& stages);

  void importConfiguration(const std::string& path);
  // Reads the job file and loads its parts. 0 when the job can be built;
  // non-zero (reason in failures) when the job file cannot be read, names a
  // file it may not use, or a part's STL cannot be read.
  int importXML(const std::string& path);
  // Prepares, supports and slices every model and lets the generator write
  // the build file. Every reason the job did not fully succeed lands in
  // failures.
  void build(const std::string& buildFilePath);

  int GetMaterialByCode(int code);
  int GetCodeFromName(const std::string& name);

  // True when region finding succeeded; a failure is one of the job's.
  bool createKoritSupportRegions(Velmora::Model* model);
  // True when a support mesh was made; false also when nothing of the model
  // needs support, which is no failure.
  bool createKoritSupports(Velmora::Model* model);
  void autoPartPlacement();
  void readSTL(const std::string& path, int units);
  void updateModelTriangles(Velmora::Model* model);

  // The folder "com.dralvik.Velmora" (created when missing); empty when it
  // cannot be had.
  const std::string& applicationDir();

  Velmora::Config configuration;
  // What the job file decided for the whole build (set by importXML).
  Velmora::JobSettings jobSettings;
  std::vector<std::unique_ptr<Velmora::Model>> models;
  MaterialCodeList materialCodes = kNoMaterialCodes;

  // Why the job did not fully succeed, in the order it happened; empty after
  // a complete build.
  std::vector<std::string> failures;

 private:
  // The support parameter file a print mode names, in the tool folder.
  std::string supportParameterFile(const Velmora::PrintMode& mode);
  // Material type of the code registered for an extruder; -1 outside 0 to 3.
  int materialTypeOfExtruder(int extruder);
  // The print mode a model, support or raft on the extruder prints with.
  const Velmora::PrintMode& modeOfExtruder(int extruder);
  // Removes a stage file of the job, only inside the job's folder; logs
  // "Remove successful" or "Remove failed".
  bool removeStageFile(const std::string& path);
  // Removes, quietly, every stage file of the model that is still there.
  void removeStageFilesLeft(const Velmora::Model& model);
  // The preparation pass: the work STL of every part and, where wanted, its
  // supports; returns the support models made, in part order. Ends at the
  // first failure.
  std::vector<std::unique_ptr<Velmora::Model>> prepareParts();
  // The same with the parts on the task pool, each part's log lines and
  // messages held and written in part order afterwards, and what parts
  // after the first failing one did undone.
  std::vector<std::unique_ptr<Velmora::Model>> preparePartsAtOnce(int threads);
  // Whether the parts' preparations may run at once: more than one part,
  // the stages allow it, and no two parts share a stage file.
  bool partsCanRunAtOnce() const;
  // Prepares one part; its failures go to failed, a support model made for
  // it to support. False when the build must end with this part.
  bool preparePart(Velmora::Model& model, std::vector<std::string>& failed,
                   std::unique_ptr<Velmora::Model>& support);
  // The two halves of preparePart: the work STL, then the supports where
  // the part wants them.
  bool writeWorkStl(Velmora::Model& model, std::vector<std::string>& failed);
  bool prepareSupports(Velmora::Model& model, std::vector<std::string>& failed,
                       std::unique_ptr<Velmora::Model>& support);
  bool wantsSupports(const Velmora::Model& model) const;

  // The supports of a job's only part, designed on a thread of their own
  // (on a copy of the part) while the part is sliced. The thread's log
  // lines and messages are held, and so are those of the part's slicing;
  // finishing writes them in the order of a run one after the other.
  struct SupportsBeside {
    std::unique_ptr<Velmora::Model> part;
    std::thread thread;
    korvoit::HeldOutput supportOutput;
    korvoit::HeldOutput partOutput;
    std::vector<std::string> failed;
    std::unique_ptr<Velmora::Model> support;
    std::exception_ptr thrown;
    bool running() const { return thread.joinable(); }
    ~SupportsBeside() {
      if (thread.joinable()) thread.join();
    }
  };
  // Asked for (KORVOIT_SUPPORTS_BESIDE=1), more than one thread, one part
  // that wants supports, stages that allow their support stages beside
  // others, and nothing failed yet.
  bool supportsCanRunBeside(int threads) const;
  void startSupportsBeside(const Velmora::Model& part, SupportsBeside& beside);
  // Waits for the supports; on their failure the build's failures become
  // theirs (the part would not have been sliced) and the part's slicing
  // output goes unwritten. Answers the support model made, if any.
  std::vector<std::unique_ptr<Velmora::Model>> finishSupportsBeside(SupportsBeside& beside);

  bool findSupportRegions(Velmora::Model& model, std::vector<std::string>& failed);
  bool generateSupports(Velmora::Model& model, std::vector<std::string>& failed);
  // Sets the generator up and lets it write the build file.
  void writeBuildFile(Velmora::BuildFileGenerator& generator,
                      const std::array<int, kMaterialRecords>& codes,
                      const std::array<int, kMaterialRecords>& types,
                      const std::string& buildFilePath);
  void fail(const std::string& reason);

  Velmora::PipelineStages& stages_;
  Velmora::JobFolder jobFolder_;
  std::string applicationDir_;
  bool applicationDirKnown_ = false;
};

/*
 * Runs whole print jobs through AppMainUtils with the stages replaced by recorders, so that the
 * requests, their order and the files left behind can be checked without real slicing. A test puts
 * box parts into a temporary folder with AddPart, sets the answers in Recorder, calls build and
 * reads back requests, failures and log lines. RecordingStages and the generators it creates write
 * to one Recorder, which must outlive them. BesideStages and ConcurrentStages allow support stages
 * to overlap, and their tests demand the same ending as running one after another. Thread settings
 * are environment variables, set before build and unset afterwards.
 */
#include "korvoit/job/AppMainUtils.h"

#include "korvoit/base/CryptFile.h"
#include "korvoit/job/KorvoitLog.h"
#include "tests/korvoit/job/job_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace app_main_utils_test {

namespace fs = std::filesystem;
using namespace work_stl_fixture;
using namespace job_fixture;
using Velmora::Model;

// Stages that record what the pipeline asks of them.
struct Recorder {
  std::vector<Velmora::RegionFindingRequest> regions;
  std::vector<Velmora::SupportGenerationRequest> supports;
  std::vector<std::string> sliced;  // argument files, in order
  std::vector<Velmora::SliceModelRequest> added;
  std::vector<Velmora::BuildRequest> converged;
  std::map<std::string, std::string> shellFor;  // argument file -> shell slice file
  std::string raftFile;                         // answered after every run when set
  // Set by slice and read by getShellFileNameAPI, whose call does not say which model is meant.
  // The shell must therefore be asked for before the next slicer run.
  std::string lastArgumentFile;
  // A default StageResult counts as success; tests assign another to make the stage refuse.
  Velmora::StageResult regionResult;
  Velmora::StageResult supportResult;
  std::string failSliceFor;  // argument file whose slicer run fails
  int addResult = 0;
  std::string failAddFor;  // slice file whose AddSliceModel fails
  int convergeResult = 0;
};

class RecordingGenerator : public Velmora::BuildFileGenerator {
 public:
  explicit RecordingGenerator(Recorder& r) : r_(r) {}
  int AddSliceModel(const Velmora::SliceModelRequest& request) override {
    r_.added.push_back(request);
    // A non-zero code means the slice file was not added. The tests look for this 5 in the failure
    // text and in the log.
    return request.sliceFile == r_.failAddFor ? 5 : r_.addResult;
  }
  void SetFirmwareVersion(const std::string&) override {}
  void SetMinFirmwareVersion(const std::string&) override {}
  void SetXandYsize(float, float) override {}
  void SetMaterialParams(MATERIAL_PROPERTIES& record, float density, float diameter,
                         float) override {
    // Has to be stored, since a test reads the densities back from the materials of the final
    // build request.
    record.density = density;
    record.lengthFactor = diameter;
  }
  int ConvergeKorvo(const Velmora::BuildRequest& request) override {
    // Recorded even when the answer is a failure, so the number of entries tells whether a build
    // file was asked for at all.
    r_.converged.push_back(request);
    return r_.convergeResult;
  }
  std::string failureReason() const override { return "generator failed"; }

 private:
  Recorder& r_;
};

class RecordingStages : public Velmora::PipelineStages {
 public:
  explicit RecordingStages(Recorder& r) : r_(r) {}
  Velmora::StageResult findSupportRegions(const Velmora::RegionFindingRequest& request) override {
    r_.regions.push_back(request);
    return r_.regionResult;
  }
  Velmora::StageResult generateSupports(const Velmora::SupportGenerationRequest& request) override {
    r_.supports.push_back(request);
    return r_.supportResult;
  }
  void initBaseRaftAPI() override {}
  Velmora::StageResult slice(const Velmora::SliceRequest& request) override {
    // Recorded before the outcome is decided, so a failing run counts as a slicer run too.
    r_.sliced.push_back(request.argumentFile);
    r_.lastArgumentFile = request.argumentFile;
    return request.argumentFile == r_.failSliceFor ? Velmora::StageResult{false, false, "cut off"}
                                                   : Velmora::StageResult{};
  }
  int getShellFileNameAPI(std::string& name) override {
    const auto found = r_.shellFor.find(r_.lastArgumentFile);
    // 0 means no shell and leaves name alone; 1 means name was filled in.
    if (found == r_.shellFor.end()) return 0;
    name = found->second;
    return 1;
  }
  int getRaftFileNameAPI(std::string& name, int) override {
    // Gives the same raft file after each slicer run, for parts and supports alike, whenever one
    // is set.
    if (r_.raftFile.empty()) return 0;
    name = r_.raftFile;
    return 1;
  }
  std::unique_ptr<Velmora::BuildFileGenerator> createGenerator() override {
    // The generator only refers to the shared Recorder, so its records are still there after the
    // pipeline has destroyed it.
    return std::make_unique<RecordingGenerator>(r_);
  }

 private:
  Recorder& r_;
};

// Keeps the log lines of a test.
std::vector<std::string>* g_lines = nullptr;
// The sink is a plain function without a context argument, so it reaches the running test through
// g_lines. It may be installed only while g_lines points to a fixture's lines.
void KeepLine(const std::string& line) { g_lines->push_back(line); }

class PipelineTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    fs::create_directories(dir_ / "support");
    // Keeps the tool folder inside the test's own folder, which is why "support" turns up among
    // the expected entries.
    setenv("VELMORA_SUPPORT_DIR", Path("support").c_str(), 1);
    // Set before the sink goes in, because KeepLine follows the pointer at the first logged line.
    g_lines = &lines_;
    previousSink_ = SetKorvoitLogSink(&KeepLine);
  }
  void TearDown() override {
    // The old sink comes back before g_lines is cleared, the reverse of SetUp, so no line can
    // reach KeepLine with a null pointer.
    SetKorvoitLogSink(previousSink_);
    g_lines = nullptr;
    unsetenv("VELMORA_SUPPORT_DIR");
    TempDirTest::TearDown();
  }

  // A part on an extruder, read from a box STL written into the folder.
  Model* AddPart(AppMainUtils& app, const std::string& name, int extruder, float origin = 0.0f) {
    // The box is 10 long on each axis with its lowest corner at origin: an origin of 5 spans 5 to
    // 15.
    WriteBinaryStl(Path(name), Box(10.0f, origin));
    auto model = std::make_unique<Model>(0.2f, Velmora::PART_MODEL, extruder);
    model->extruder = extruder;
    model->units = 1;
    model->sourcePath = Path(name);
    // Derives the name of the work STL from the source, so part.stl gets part_velmora.stl beside
    // it. The other stage files share that stem.
    model->setModelWorkName(model->sourcePath);
    EXPECT_EQ(model->ReadSTL(model->sourcePath), 0);
    // Ownership passes to app.models. The raw pointer returned stays good only as long as the app
    // keeps the model.
    app.models.push_back(std::move(model));
    return app.models.back().get();
  }

  // The names in the test's folder.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    // Lists this folder only, not what lies inside its subfolders, so "support" counts as a single
    // entry.
    for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename());
    return names;
  }

  // Searches for a part of a line, since logged lines also carry a prefix with date and process.
  bool Logged(const std::string& text) const {
    for (const std::string& line : lines_)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

  Recorder recorder_;
  // Declared after recorder_ because it is built with a reference to it.
  RecordingStages stages_{recorder_};
  std::vector<std::string> lines_;
  KorvoitLogSink previousSink_ = nullptr;
};

TEST_F(PipelineTest, PreparesSupportsAndSlicesEveryModelInTurn) {
  AppMainUtils app(stages_);
  Velmora::GlobalConfig& global = app.configuration.global;
  global.KorvoModel = 3;
  // Clean-up is off so that the work and argument files can still be found after the build.
  global.VelmoraCleanUp = false;
  global.CreateSupports = true;
  global.default_supports_extruderID = 2;
  global.default_raft_extruderID = 1;
  global.CreateRaft = true;
  global.DefaultHatch = 1;
  // Indexed by extruder number, so entry 0 is unused: the part on extruder 1 prints with 132 and
  // the one on extruder 3 with 86.
  app.materialCodes = {-1, 132, 82, 86};  // -, ABS_RED, PLA_RED, PLA_WHITE
  Model* left = AddPart(app, "job_Left.stl", 1);
  Model* right = AddPart(app, "job_Right.stl", 3);
  // Only the right part has a shell, so the left one shows what is added without it.
  recorder_.shellFor[Path("job_Right_velmora.crg")] = Path("job_Right_velmora_2.sli");
  recorder_.raftFile = Path("job_Right_velmora_raft.sli");

  app.build(Path("job.korvo3"));
  EXPECT_TRUE(app.failures.empty());

  // Region finding reads the work STL, with the support parameter file of
  // the tool folder.
  ASSERT_EQ(recorder_.regions.size(), 2u);
  const Velmora::RegionFindingRequest& region = recorder_.regions[0];
  // Stage files keep the work stem and change the ending: .ctl goes into region finding, .odf into
  // support generation, .crg into the slicer.
  EXPECT_EQ(region.triangleListFile, Path("job_Left_velmora.ctl"));
  EXPECT_EQ(region.parameterFile,
            Path("support") + "/korvoit/" + app.configuration.current.SupportStyleFile);
  EXPECT_EQ(region.workStl, left->workName);
  EXPECT_EQ(region.maxSupportAngle, app.configuration.global.SupportAngleDeg);
  EXPECT_EQ(region.units, 1);
  ASSERT_EQ(recorder_.supports.size(), 2u);
  EXPECT_EQ(recorder_.supports[1].regionFile, Path("job_Right_velmora.odf"));
  // The configuration holds the layer thickness in millimetres, while the request wants inches,
  // hence the division by 25.4.
  EXPECT_FLOAT_EQ(recorder_.supports[1].layerInches,
                  app.configuration.current.KORVO_LAYER_THICKNESS / 25.4f);
  EXPECT_TRUE(fs::exists(left->workName));
  EXPECT_TRUE(fs::exists(right->workName));

  // Parts first, then their support models.
  EXPECT_EQ(
      recorder_.sliced,
      (std::vector<std::string>{Path("job_Left_velmora.crg"), Path("job_Right_velmora.crg"),
                                Path("job_Left_velmora_s.crg"), Path("job_Right_velmora_s.crg")}));
  for (const std::string& file : recorder_.sliced) EXPECT_TRUE(fs::exists(file)) << file;

  // Per model: its slice file, then shell and raft as the slicer reports
  // them. The shell of the model on extruder 3 goes to extruder 2.
  std::vector<std::pair<std::string, int>> added;
  for (const auto& call : recorder_.added) added.emplace_back(call.sliceFile, call.extruder);
  const std::string raft = recorder_.raftFile;
  // Slice files are added in slicing order, each followed by its extras. Support models go to
  // extruder 2 and each raft to extruder 1, whatever extruder the model itself uses.
  EXPECT_EQ(added, (std::vector<std::pair<std::string, int>>{{Path("job_Left_velmora.sli"), 1},
                                                             {raft, 1},
                                                             {Path("job_Right_velmora.sli"), 3},
                                                             {Path("job_Right_velmora_2.sli"), 2},
                                                             {raft, 1},
                                                             {Path("job_Left_velmora_s.sli"), 2},
                                                             {raft, 1},
                                                             {Path("job_Right_velmora_s.sli"), 2},
                                                             {raft, 1}}));
  EXPECT_EQ(recorder_.added[0].printerType, 3);
  EXPECT_EQ(recorder_.added[0].material, 0);  // ABS
  EXPECT_EQ(recorder_.added[2].material, 1);  // PLA
  EXPECT_EQ(recorder_.added[3].material, 1);  // the shell passes the type itself
  EXPECT_EQ(recorder_.added[0].hatchPattern, 1);

  ASSERT_EQ(recorder_.converged.size(), 1u);
  const Velmora::BuildRequest& converge = recorder_.converged[0];
  EXPECT_EQ(converge.buildFile, Path("job.korvo3"));
  EXPECT_EQ(converge.printerType, 3);
  EXPECT_EQ(converge.supportExtruder, 2);
  EXPECT_EQ(converge.raftExtruder, 1);
  EXPECT_EQ(converge.sidewalkExtruder, -1);
  // The type follows from the code: 132 gives 0, both 82 and 86 give 1, and the unused entry keeps
  // -1 for both.
  const int wantType[] = {-1, 0, 1, 1};
  const int wantCode[] = {-1, 132, 82, 86};
  for (std::size_t e = 0; e < kMaterialRecords; ++e) {
    EXPECT_EQ(converge.materials[e].materialType, wantType[e]) << e;
    EXPECT_EQ(converge.materials[e].materialCode, wantCode[e]) << e;
  }
  // These densities come from the pipeline through SetMaterialParams, so they show that each
  // extruder was given the values of its own material.
  EXPECT_FLOAT_EQ(converge.materials[1].density, 1.05f);
  EXPECT_FLOAT_EQ(converge.materials[2].density, 1.25f);

  // Support models last only for the build.
  ASSERT_EQ(app.models.size(), 2u);
}

TEST_F(PipelineTest, TheFirstFailureEndsTheBuildWithoutABuildFile) {
  // Neither done nor "nothing to do": both flags are false, so the pipeline must treat it as a
  // real failure.
  const Velmora::StageResult refused{false, false, "ERROR: Grid extents out of range:"};
  struct Case {
    const char* name;
    // Gets the part's slice file name, which is known only after AddPart has made the model.
    std::function<void(Recorder&, const std::string& part)> arrange;
    std::string reason;  // the failure's text; empty when the job succeeds
    // Shows how far the job got: 0 when it ended before slicing, 1 when only the part was sliced,
    // 2 when its support was too.
    std::size_t sliced;  // slicer runs
  };
  // A support that cannot be sliced or added does not fail the job, but failed support stages and
  // failures of the part itself do. Only the last row gets as far as asking for the build file and
  // is refused there.
  const Case cases[] = {
      {"all added", [](Recorder&, const std::string&) {}, "", 2},
      {"support not added",
       [&](Recorder& r, const std::string&) { r.failAddFor = Path("part_velmora_s.sli"); }, "", 2},
      {"support not sliced",
       [&](Recorder& r, const std::string&) { r.failSliceFor = Path("part_velmora_s.crg"); }, "",
       2},
      {"nothing to support",
       [](Recorder& r, const std::string&) {
         // The second flag turns the refusal into "no support needed", so the job goes on with the
         // part alone and makes one slicer run.
         r.supportResult = {false, true, "no regions"};
       },
       "", 1},
      {"region finding fails", [&](Recorder& r, const std::string&) { r.regionResult = refused; },
       "cannot find the support regions of " + Path("part.stl") +
           ": ERROR: Grid extents out of range:",
       0},
      {"support generation fails",
       [&](Recorder& r, const std::string&) { r.supportResult = refused; },
       "cannot generate the supports of " + Path("part.stl") + ": ERROR: Grid extents", 0},
      {"part not sliced",
       [&](Recorder& r, const std::string&) { r.failSliceFor = Path("part_velmora.crg"); },
       "cannot slice " + Path("part.stl") + ": cut off", 1},
      {"part not added", [](Recorder& r, const std::string& sli) { r.failAddFor = sli; },
       "was not added to the build (code 5)", 1},
      {"no build file", [](Recorder& r, const std::string&) { r.convergeResult = 1; },
       "generator failed", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigned in place rather than replaced, because stages_ keeps its reference to this same
    // object.
    recorder_ = Recorder();
    AppMainUtils app(stages_);
    app.configuration.global.VelmoraCleanUp = true;
    app.configuration.global.default_supports_extruderID = 1;
    Model* part = AddPart(app, "part.stl", 1);
    c.arrange(recorder_, part->getSLIFileName());
    app.build(Path("job.korvo3"));
    EXPECT_EQ(recorder_.sliced.size(), c.sliced);
    if (c.reason.empty()) {
      // The streamed text is evaluated only when the check fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(app.failures.empty()) << app.failures.front();
      EXPECT_EQ(recorder_.converged.size(), 1u);
    } else {
      ASSERT_EQ(app.failures.size(), 1u);
      // Looks for a part of the message, so a row may give only its telling words.
      EXPECT_NE(app.failures[0].find(c.reason), std::string::npos) << app.failures[0];
      // The generator is asked to write only when everything went well.
      EXPECT_EQ(recorder_.converged.size(), c.reason == "generator failed" ? 1u : 0u);
    }
    // Clean-up leaves only the part's own file, whatever happened.
    EXPECT_EQ(Entries(), (std::set<std::string>{"part.stl", "support"}));
  }
  // lines_ is not emptied between the cases, so after the loop it still holds the lines of the
  // rows that caused these messages.
  EXPECT_TRUE(Logged("Cannot Add SliceModel; return code: 5"));
  EXPECT_TRUE(Logged("No support needed for " + Path("part.stl")));
}

// Stages whose support stages may run beside others: a job's only part has
// its supports designed on a thread of their own while it is sliced.
class BesideStages : public RecordingStages {
 public:
  using RecordingStages::RecordingStages;
  // Lets the pipeline run support stages on other threads; the plain recorder does not override
  // this.
  bool modelsAtOnce() const override { return true; }
  Velmora::StageResult findSupportRegions(const Velmora::RegionFindingRequest& request) override {
    // Noted on the thread that does the work and read by the test only after build has returned.
    regionThread = std::this_thread::get_id();
    return RecordingStages::findSupportRegions(request);
  }
  std::thread::id regionThread;
};

TEST_F(PipelineTest, SupportsDesignedBesideThePartsSlicingEndAsOneAfterTheOther) {
  const Velmora::StageResult refused{false, false, "ERROR: Grid extents out of range:"};
  struct Case {
    const char* name;
    std::function<void(Recorder&)> arrange;
    std::string reason;  // the failure's text; empty when the job succeeds
  };
  const Case cases[] = {
      {"all added", [](Recorder&) {}, ""},
      {"region finding fails", [&](Recorder& r) { r.regionResult = refused; },
       "cannot find the support regions of " + Path("part.stl")},
      {"support generation fails", [&](Recorder& r) { r.supportResult = refused; },
       "cannot generate the supports of " + Path("part.stl")},
      {"part not sliced and supports fail",
       [&](Recorder& r) {
         // Both sides fail here. One after the other, the supports are designed before the part is
         // sliced, so their failure must be the one reported, whichever finishes first.
         r.failSliceFor = Path("part_velmora.crg");
         r.supportResult = refused;
       },
       "cannot generate the supports of " + Path("part.stl")},
      {"part not sliced", [&](Recorder& r) { r.failSliceFor = Path("part_velmora.crg"); },
       "cannot slice " + Path("part.stl")},
  };
  // Both settings hold for all cases and are unset after the loop, so that later tests run without
  // them.
  setenv("KORVOIT_THREADS", "4", 1);
  setenv("KORVOIT_SUPPORTS_BESIDE", "1", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_ = Recorder();
    // Fresh for each case, so the recorded thread belongs to this run and not to the one before.
    BesideStages stages(recorder_);
    AppMainUtils app(stages);
    app.configuration.global.VelmoraCleanUp = true;
    app.configuration.global.CreateSupports = true;
    app.configuration.global.default_supports_extruderID = 1;
    Model* part = AddPart(app, "part.stl", 1);
    c.arrange(recorder_);
    app.build(Path("job.korvo3"));
    EXPECT_NE(stages.regionThread, std::this_thread::get_id());
    if (c.reason.empty()) {
      EXPECT_TRUE(app.failures.empty()) << app.failures.front();
      std::vector<std::string> added;
      for (const auto& call : recorder_.added) added.push_back(call.sliceFile);
      // The part's slice file still comes before that of its support, though the two were worked
      // on side by side.
      EXPECT_EQ(added,
                (std::vector<std::string>{part->getSLIFileName(), Path("part_velmora_s.sli")}));
      EXPECT_EQ(recorder_.converged.size(), 1u);
    } else {
      // One failure, the one a run one stage after the other ends with.
      ASSERT_EQ(app.failures.size(), 1u);
      EXPECT_NE(app.failures[0].find(c.reason), std::string::npos) << app.failures[0];
      EXPECT_TRUE(recorder_.converged.empty());
    }
    // Also covers a failed job: stage files written beside the slicing must be gone as well.
    EXPECT_EQ(Entries(), (std::set<std::string>{"part.stl", "support"}));
  }
  unsetenv("KORVOIT_SUPPORTS_BESIDE");
  unsetenv("KORVOIT_THREADS");
}

TEST_F(PipelineTest, RaftIsAddedOnlyForARaftExtruder) {
  // Neither 0 nor -1 names an extruder that can print a raft.
  for (int raftExtruder : {0, -1}) {
    SCOPED_TRACE(raftExtruder);
    recorder_ = Recorder();
    // The slicer does report a raft file here, so leaving it out is the pipeline's decision.
    recorder_.raftFile = Path("part_velmora_raft.sli");
    AppMainUtils app(stages_);
    app.configuration.global.VelmoraCleanUp = false;
    app.configuration.global.CreateSupports = false;
    app.configuration.global.default_raft_extruderID = raftExtruder;
    AddPart(app, "part.stl", 1);
    app.build(Path("job.korvo3"));
    // Supports are off as well, so the part's own slice file is the only one to be added.
    ASSERT_EQ(recorder_.added.size(), 1u);
    EXPECT_EQ(recorder_.added[0].sliceFile, Path("part_velmora.sli"));
  }
}

TEST_F(PipelineTest, ShrinkFactorsScaleOnlyTheWorkStl) {
  AppMainUtils app(stages_);
  // Printer type 1 keeps the default print mode with its shrink factors
  // 1.02, 1.02, 1.04.
  app.configuration.global.KorvoModel = 1;
  app.configuration.global.CreateSupports = false;
  app.configuration.global.VelmoraCleanUp = false;
  // Starts at 5 rather than 0, so that scaling about the lowest corner and scaling about the
  // origin give different numbers.
  Model* part = AddPart(app, "part.stl", 1, 5.0f);
  app.build(Path("job.korvo3"));
  // The model itself keeps its size: it still ends at 5 + 10 = 15 after the build, with the shrink
  // factors applied only to the file written for the stages.
  EXPECT_EQ(part->matrices.size(), 1u);
  EXPECT_FLOAT_EQ(part->extentsMax[0], 15.0f);

  // The work STL is enciphered on disk, so its corners can be read only after deciphering.
  const std::vector<unsigned char> plain = DecipheredFile(part->workName);
  // Start beyond any real coordinate, so the first corner replaces all of them.
  float top[3] = {-1e30f, -1e30f, -1e30f};
  float bottom[3] = {1e30f, 1e30f, 1e30f};
  // A box has six faces of two triangles each, so 12 triangles with three corners are read.
  for (std::size_t i = 0; i < 12; ++i) {
    for (int k = 0; k < 3; ++k) {
      float corner[3];
      WorkCorner(plain, i, k, corner);
      for (int a = 0; a < 3; ++a) {
        top[a] = std::max(top[a], corner[a]);
        bottom[a] = std::min(bottom[a], corner[a]);
      }
    }
  }
  // Scaled about the lowest corner, which stays.
  EXPECT_FLOAT_EQ(bottom[0], 5.0f);
  // 5 + 10 * 1.02 = 15.2 in X and Y, and 5 + 10 * 1.04 = 15.4 in Z. Scaling about the origin would
  // give 15.3 in X and move the lower corner to 5.1.
  EXPECT_FLOAT_EQ(top[0], 15.2f);
  EXPECT_FLOAT_EQ(top[1], 15.2f);
  EXPECT_FLOAT_EQ(top[2], 15.4f);
}

TEST_F(PipelineTest, PlacementCentresTheGroupOnThePlate) {
  AppMainUtils app(stages_);
  app.configuration.global.KorvoModel = 3;
  app.configuration.global.DefaultUnits = 1;
  Model* first = AddPart(app, "a.stl", 1, -10.0f);  // X -10 to 0
  Model* second = AddPart(app, "b.stl", 2, 20.0f);  // X 20 to 30
  app.autoPartPlacement();
  // A 6-inch plate has its centre at 76.2 mm; the group spans -10 to 30 in
  // X and Y, so both move by 76.2 - 10 and keep their distance.
  EXPECT_FLOAT_EQ(first->extentsMin[0], -10.0f + 66.2f);
  // The same 66.2 as for the first part, so the gap of 20 between the two boxes stays.
  EXPECT_FLOAT_EQ(second->extentsMax[0], 30.0f + 66.2f);
  EXPECT_FLOAT_EQ(first->extentsMin[1], -10.0f + 66.2f);
  // Only X and Y are centred; the height stays as it was read.
  EXPECT_FLOAT_EQ(first->extentsMin[2], -10.0f);
}

TEST_F(PipelineTest, CleanUpRemovesStageFilesOnlyInTheJobFolder) {
  // The job gets a folder of its own below the test's, so that a file can lie outside it and still
  // be removed with the test.
  fs::create_directories(dir_ / "job");
  fs::create_directories(dir_ / "elsewhere");
  WriteBinaryStl(Path("job/part.stl"), Box());
  // The job comes from XML here, one part on extruder 1. With a support extruder of -1 no support
  // is made, which is why a single slicer run is expected below.
  WriteText(Path("job/job.xml"),
            "<?xml version=\"1.0\" ?>\n<Korvo_Creation>\n"
            "    <default_units>MM</default_units>\n"
            "    <default_raft_extruderID>1</default_raft_extruderID>\n"
            "    <default_supports_extruderID>-1</default_supports_extruderID>\n"
            "    <Extruder>\n        <id>1</id>\n        <material>ABS_RED</material>\n"
            "        <name>" +
                Path("job/part.stl") +
                "</name>\n    </Extruder>\n"
                "</Korvo_Creation>\n");
  // The slicer names a raft file outside the job's folder.
  recorder_.raftFile = Path("elsewhere/part_raft.sli");
  // The file has to exist beforehand, or its survival would prove nothing.
  WriteText(recorder_.raftFile, "not ours");

  AppMainUtils app(stages_);
  // Clean-up is on without being set, and the rest of the test relies on that default.
  ASSERT_TRUE(app.configuration.global.VelmoraCleanUp);
  ASSERT_EQ(app.importXML(Path("job/job.xml")), 0);
  app.build(Path("job/job.korvo3"));
  EXPECT_TRUE(app.failures.empty());
  ASSERT_EQ(recorder_.sliced.size(), 1u);
  EXPECT_FALSE(fs::exists(Path("job/part_velmora.crg")));
  EXPECT_FALSE(fs::exists(Path("job/part_velmora.stl")));
  // The source STL lies in the job folder too, but it is the user's input and must outlive the
  // clean-up.
  EXPECT_TRUE(fs::exists(Path("job/part.stl")));
  EXPECT_TRUE(fs::exists(recorder_.raftFile));
  EXPECT_TRUE(Logged("Remove successful"));
  // Skipping the raft file is reported in the log rather than passed over in silence.
  EXPECT_TRUE(Logged("outside the job folder"));
}

// Stages that let the parts' support stages run at once: each writes its
// stage files and a log line, and a part named in fail or broken fails or
// throws once the parts after it have had time to start.
class ConcurrentStages : public Velmora::PipelineStages {
 public:
  std::string fail;    // the work STL of the part whose region finding fails
  std::string broken;  // the work STL of the part whose region finding throws

  Velmora::StageResult findSupportRegions(const Velmora::RegionFindingRequest& r) override {
    KorvoitLog("finding the regions of " + r.workStl);
    // Written before the failure below, so that a failing part also leaves a file that clean-up
    // has to deal with.
    WriteText(r.triangleListFile, "ctl");
    if (r.workStl == fail || r.workStl == broken) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (r.workStl == broken) throw std::runtime_error("stage broke");
      return {false, false, "ERROR: Grid extents out of range:"};
    }
    // Cuts the four characters of ".ctl" and puts ".odf" in their place, so part0_velmora.ctl
    // leads to part0_velmora.odf.
    WriteText(r.triangleListFile.substr(0, r.triangleListFile.size() - 4) + ".odf", "odf");
    return {};
  }
  Velmora::StageResult generateSupports(const Velmora::SupportGenerationRequest& r) override {
    const std::string stem = r.regionFile.substr(0, r.regionFile.size() - 4);
    KorvoitLog("supporting " + stem);
    // The support model is named after the region file: part0_velmora.odf gives
    // part0_velmora_s.stl.
    WriteText(stem + "_s.stl", "support");
    return {};
  }
  void initBaseRaftAPI() override {}
  Velmora::StageResult slice(const Velmora::SliceRequest&) override { return {}; }
  int getShellFileNameAPI(std::string&) override { return 0; }
  int getRaftFileNameAPI(std::string&, int) override { return 0; }
  std::unique_ptr<Velmora::BuildFileGenerator> createGenerator() override {
    return std::make_unique<RecordingGenerator>(recorder_);
  }
  bool modelsAtOnce() const override { return true; }

 private:
  Recorder recorder_;
};

// With parts prepared at once on more than one thread, the job ends as it
// does one part after another: the same failures, the same log lines in the
// same order, the same files left; nothing of a part after the one that
// ended the build stays.
TEST_F(PipelineTest, PartsPreparedAtOnceEndAsOneAfterAnother) {
  struct Outcome {
    std::vector<std::string> failures;
    std::vector<std::string> lines;  // without date and process
    std::set<std::string> files;
    std::string thrown;
  };
  // Runs the same four-part job with the given number of threads and gathers all that can be seen
  // of its ending, so that two runs can be compared field by field.
  const auto run = [&](const char* threads, const std::string& failing, const std::string& throwing,
                       bool cleanUp) {
    setenv("KORVOIT_THREADS", threads, 1);
    setenv("KORVOIT_PARTS_AT_ONCE", threads, 1);
    // Removes what the run before left, except the tool folder, so that files shows this run
    // alone.
    for (const auto& entry : fs::directory_iterator(dir_))
      if (entry.path().filename() != "support") fs::remove_all(entry.path());
    lines_.clear();
    ConcurrentStages stages;
    stages.fail = failing.empty() ? "" : Path(failing);
    stages.broken = throwing.empty() ? "" : Path(throwing);
    AppMainUtils app(stages);
    app.configuration.global.CreateSupports = true;
    app.configuration.global.VelmoraCleanUp = cleanUp;
    for (int i = 0; i < 4; ++i) AddPart(app, "part" + std::to_string(i) + ".stl", 1);
    Outcome outcome;
    // A stage that throws makes build throw. Catching it here lets failures, log lines and files
    // still be collected afterwards.
    try {
      app.build(Path("job.korvo3"));
    } catch (const std::exception& error) {
      outcome.thrown = error.what();
    }
    outcome.failures = app.failures;
    // Drops the prefix that differs from run to run. Each line must contain the mark, since substr
    // throws when find returns npos.
    for (const std::string& line : lines_) outcome.lines.push_back(line.substr(line.find("] ")));
    outcome.files = Entries();
    unsetenv("KORVOIT_THREADS");
    unsetenv("KORVOIT_PARTS_AT_ONCE");
    return outcome;
  };
  const struct {
    const char* name;
    std::string failing;   // work STL whose region finding fails
    std::string throwing;  // work STL whose region finding throws
  } cases[] = {
      {"every part supported", "", ""},
      {"the second part fails", "part1_velmora.stl", ""},
      {"the first part fails", "part0_velmora.stl", ""},
      {"the third part throws", "", "part2_velmora.stl"},
  };
  for (const auto& c : cases) {
    // Without clean-up the left-over files show directly whether a part after the failing one left
    // traces; with it, whether these are removed too.
    for (const bool cleanUp : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (cleanUp ? ", clean-up" : ""));
      // The run on one thread is the reference that the run on four has to match.
      const Outcome one = run("1", c.failing, c.throwing, cleanUp);
      const Outcome four = run("4", c.failing, c.throwing, cleanUp);
      EXPECT_EQ(four.failures, one.failures);
      EXPECT_EQ(four.lines, one.lines);
      EXPECT_EQ(four.files, one.files);
      EXPECT_EQ(four.thrown, one.thrown);
      // Checks the reference itself, so that two runs that are wrong in the same way do not pass.
      // A thrown exception shows only in thrown and adds no failure.
      EXPECT_EQ(one.failures.empty(), c.failing.empty());
      EXPECT_EQ(one.thrown.empty(), c.throwing.empty());
    }
  }
}

}  // namespace app_main_utils_test

// Slicer runs through the API as the job runner makes them: a work STL and
// the argument file the runner writes become a slice file on the worker
// thread; the raft is written on request afterwards. Failures and aborts end
// the run with -1 and leave no slice file, never the process.
#include "korvoit/base/task_pool.h"
#include "korvoit/zsliceNT/slice_api.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <sys/stat.h>
#include <atomic>
#include <cerrno>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "tests/korvoit/SupportGeneration/work_stl_fixture.h"
#include "tests/korvoit/zsliceNT/slice_file_decoder.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

using korvoit::slicer::state;

// While set, this program's pthread_create refuses like a system out of
// threads; otherwise it passes the call on to the C library (through the
// sanitizer runtime when there is one). Defined in the test program, it takes
// the place of the C library's for every caller, std::thread included.
static std::atomic<bool> g_refuseThreads{false};

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
  if (g_refuseThreads) return EAGAIN;
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const Create next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  return next(thread, attributes, start, argument);
}

namespace {

namespace fs = std::filesystem;
using slice_test::ReadFile;
using slice_test::SliceFile;
using work_stl_fixture::Box;
using work_stl_fixture::Mesh;

constexpr float kLayer = 0.25f;  // exact in binary, so layer heights compare exactly
constexpr int kRaftLayers = 4;   // what the job runner asks for with a raft
constexpr double kBorderOffset = 0.35;
constexpr float kPlaced = 20.0f;  // slice coordinates are never negative: room for the raft

// A 10 mm box standing on the plate at x, y 20..30, z 0..10.
Mesh PlacedBox() {
  Mesh mesh = Box(10.0f);
  for (auto& t : mesh) {
    for (auto& corner : t.v) {
      corner[0] += kPlaced;
      corner[1] += kPlaced;
    }
  }
  return mesh;
}

struct Box2 {
  double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
};

Box2 ExtentOf(const std::vector<slice_test::SlicePoint>& points) {
  Box2 b;
  for (const auto& p : points) {
    b.minX = std::min(b.minX, p.x);
    b.minY = std::min(b.minY, p.y);
    b.maxX = std::max(b.maxX, p.x);
    b.maxY = std::max(b.maxY, p.y);
  }
  return b;
}

class SliceRunTest : public work_stl_fixture::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    slice_test::ResetSlicerState();
    oldCwd_ = fs::current_path();
    // A working folder apart from the job's: the runs must leave nothing here.
    cwd_ = dir_ / "cwd";
    fs::create_directory(cwd_);
    fs::current_path(cwd_);
    initBaseRaftAPI();
  }
  void TearDown() override {
    slice_test::ResetSlicerState();
    fs::current_path(oldCwd_);
    TempDirTest::TearDown();
  }

  // The argument file of a part model as the job runner writes it, for the
  // work STL <stem>_velmora.stl; returns its path.
  // extra: further option lines.
  std::string WriteCrg(const std::string& stem, const std::string& extra = "") {
    const std::string work = Path(stem + "_velmora.stl");
    const std::string base = Path(stem + "_velmora");
    // clang-format off
    const std::string text =
        "-stlFile " + work + "\n-data T\n-HiFi T\n-units 1\n-res 400\n-zs 0.25\n"
        "-range -0.0 -zs 0.25 -lbo 0.35 -rmInterior 0\n-axis z\n-zSmooth T\n-zFilter T\n"
        "-rmInterior 0\n-patternStyle 1\n-mb 1 0.75 2 2\n-tamsel 0\n-reorient F\n-kvf T\n"
        "-raft " + std::to_string(kRaftLayers) + "\n-sliceFile " + base + ".sli\n"
        "-messageFile " + base + ".smf\n-fracture 5 0.25\n" + extra;
    // clang-format on
    std::ofstream(base + ".crg") << text;
    return base + ".crg";
  }

  std::string Sli(const std::string& stem) const { return Path(stem + "_velmora.sli"); }
  std::string Smf(const std::string& stem) const { return Path(stem + "_velmora.smf"); }

  // Writes the work STL and the argument file, runs the slicer on its
  // worker thread and joins it; returns the run status.
  int Run(const std::string& stem, const Mesh& mesh, const std::string& extra = "") {
    work_stl_fixture::WriteWorkStl(Path(stem + "_velmora.stl"), mesh);
    EXPECT_EQ(zsliceAPI(WriteCrg(stem, extra)), 0);
    EXPECT_EQ(waitForSliceToComplete(0), 1);
    return getSliceStatusAPI();
  }

  static SliceFile Decode(const std::string& path) { return slice_test::DecodeFile(path, true); }

  fs::path oldCwd_, cwd_;
};

// Whether the message text ends with the run's end line: "\n", the words,
// the elapsed time as hh:mm:ss, "!\n".
bool EndsWithRunLine(const std::string& text, const std::string& words) {
  const std::string pattern = "\n" + words + "00:00:00!\n";
  if (text.size() < pattern.size()) return false;
  const std::string tail = text.substr(text.size() - pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const bool digit = pattern[i] == '0';
    if (digit ? !std::isdigit(static_cast<unsigned char>(tail[i])) : tail[i] != pattern[i]) {
      return false;
    }
  }
  return true;
}
constexpr const char* kTerminated = "SLICE TERMINATED NORMALLY AT ";
constexpr const char* kAborted = "SLICE ABORTED AT ";

// A 10 mm box in 0.25 mm layers with a 4-layer raft: 40 layers raised by the
// raft, each with its outer boundary inset by the border offset; the
// message file reports the phases and ends normally; the raft request then
// writes the four raft layers around the collected outline.
TEST_F(SliceRunTest, BoxBecomesSliceFileAndRaft) {
  EXPECT_EQ(getTotalLayersAPI(), 0);
  ASSERT_EQ(Run("box", PlacedBox()), 0);
  // The intermediate file was made beside the outputs and is gone again;
  // the working folder was never written.
  EXPECT_TRUE(fs::is_empty(cwd_));
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_NE(entry.path().filename().string().substr(0, 2), "cs") << entry.path();
  }

  const SliceFile sli = Decode(Sli("box"));
  ASSERT_GE(sli.headerLines.size(), 3u);
  EXPECT_EQ(sli.headerLines[0], "!SLICE= CONTOUR -VER 4.00 -RES 400 -ZS 0");
  EXPECT_EQ(sli.headerLines[1], "!");
  const std::string stlOption = "\n!-stlFile " + Path("box_velmora.stl") + " \n";
  EXPECT_NE(sli.header.find(stlOption), std::string::npos) << sli.header;
  for (const char* option : {"-HiFi T ", "-raft 4 ", "-mb 1 0.75 2 2 ", "-fracture 5 0.25 "}) {
    EXPECT_NE(sli.header.find(option), std::string::npos) << option;
  }
  EXPECT_FLOAT_EQ(sli.version, 4.0f);

  ASSERT_EQ(sli.layers.size(), 40u);
  for (std::size_t i = 0; i < sli.layers.size(); ++i) {
    SCOPED_TRACE(i);
    const slice_test::SliceLayer& layer = sli.layers[i];
    EXPECT_FLOAT_EQ(layer.z, kRaftLayers * kLayer + kLayer * static_cast<float>(i + 1));
    const auto outer = std::find_if(layer.records.begin(), layer.records.end(),
                                    [](const auto& r) { return r.tag == 22; });
    ASSERT_NE(outer, layer.records.end());
    ASSERT_EQ(outer->contours.size(), 1u);
    const Box2 b = ExtentOf(outer->contours[0]);
    EXPECT_NEAR(b.minX, kPlaced + kBorderOffset, 1e-3);
    EXPECT_NEAR(b.maxY, kPlaced + 10.0 - kBorderOffset, 1e-3);
  }
  // Down-facing at the bottom, up-facing at the top.
  EXPECT_EQ(slice_test::Tags(sli.layers.front()).front(), 9);
  EXPECT_EQ(slice_test::Tags(sli.layers.back()).front(), 12);

  const std::string messages = ReadFile(Smf("box"));
  for (const char* line :
       {"Slicing layer 1 ", "Generate Boundaries at ", "Generate Skins at ", "Output layers at "}) {
    EXPECT_NE(messages.find(line), std::string::npos) << line;
  }
  EXPECT_TRUE(EndsWithRunLine(messages, kTerminated)) << messages;

  std::string shell = "untouched";
  EXPECT_EQ(getShellFileNameAPI(shell), 0);
  EXPECT_EQ(shell, "untouched");
  EXPECT_GE(getCurrentLayerAPI(), 40);
  EXPECT_EQ(getTotalLayersAPI(), 0);  // no run in progress
  EXPECT_EQ(state().ui, nullptr);

  std::string raft;
  EXPECT_EQ(getRaftFileNameAPI(raft, 2), 0);  // no soluble-support file in this build
  ASSERT_EQ(getRaftFileNameAPI(raft, 0), 1);
  EXPECT_EQ(raft, Path("box_velmora_raft.sli"));  // cut in the file name, not the folder
  const SliceFile raftFile = Decode(raft);
  EXPECT_FLOAT_EQ(raftFile.version, 0.0f);
  ASSERT_EQ(raftFile.layers.size(), static_cast<std::size_t>(kRaftLayers));
  const int raftTags[kRaftLayers] = {34, 35, 35, 36};
  for (int i = 0; i < kRaftLayers; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(raftFile.layers[i].z, kLayer * static_cast<float>(i + 1));
    ASSERT_EQ(raftFile.layers[i].records.size(), 1u);
    EXPECT_EQ(raftFile.layers[i].records[0].tag, raftTags[i]);
    const Box2 b = ExtentOf(raftFile.layers[i].records[0].contours.at(0));
    // Grown outward in 20 bisector steps of 0.25 (each moves a square's
    // sides by 0.25 / sqrt 2): a margin of about 3.5 mm.
    EXPECT_NEAR(b.minX, kPlaced - 3.55, 0.01);
    EXPECT_NEAR(b.maxY, kPlaced + 10.0 + 3.55, 0.01);
  }
  // The outline was used up: a second request has nothing to write.
  EXPECT_EQ(getRaftFileNameAPI(raft, 0), 0);
  EXPECT_EQ(state().ui, nullptr);
}

// A prism 10 mm high over the pentagon (20, 20) (60, 20) (70, 40) (60, 60)
// (20, 60) whose two sides meeting at (70, 40) are marked for the shell
// (attribute 1), facing outward like the fixture's box.
Mesh MarkedPrism() {
  const float outline[5][2] = {{20, 20}, {60, 20}, {70, 40}, {60, 60}, {20, 60}};
  const float height = 10.0f;
  Mesh mesh;
  const auto add = [&](int i, float zi, int j, float zj, int k, float zk, int attribute) {
    const auto& o = outline;
    work_stl_fixture::Triangle t{
        {{o[i][0], o[i][1], zi}, {o[j][0], o[j][1], zj}, {o[k][0], o[k][1], zk}},
        static_cast<std::uint16_t>(attribute)};
    mesh.push_back(t);
  };
  for (int i = 1; i + 1 < 5; ++i) {
    add(0, 0, i + 1, 0, i, 0, 0);                 // bottom, facing down
    add(0, height, i, height, i + 1, height, 0);  // top
  }
  for (int i = 0; i < 5; ++i) {
    const int j = (i + 1) % 5;
    const int attribute = i == 1 || i == 2 ? 1 : 0;
    add(i, 0, j, 0, j, height, attribute);
    add(i, 0, j, height, i, height, attribute);
  }
  return mesh;
}

// The marked sides give shell layers: the shell file "_2.sli" lies beside
// the slice file, is not raised by the raft and is reported for that run
// only.
TEST_F(SliceRunTest, ShellLayersGoToTheirOwnFileForThisRunOnly) {
  const Mesh marked = MarkedPrism();
  ASSERT_EQ(Run("shell", marked), 0);
  std::string shell;
  ASSERT_EQ(getShellFileNameAPI(shell), 1);
  EXPECT_EQ(shell, Path("shell_velmora_2.sli"));
  const SliceFile shellFile = Decode(shell);
  ASSERT_FALSE(shellFile.layers.empty());
  EXPECT_FLOAT_EQ(shellFile.layers.front().z, kLayer);  // no raft offset
  EXPECT_EQ(shellFile.layers.size(), 40u);
  for (const auto& layer : shellFile.layers) {
    for (const auto& record : layer.records) {
      // Only the band along the marked sides (x from 60 to 70).
      for (const auto& contour : record.contours) EXPECT_GT(ExtentOf(contour).minX, 55.0);
    }
  }
  EXPECT_FLOAT_EQ(Decode(Sli("shell")).layers.at(0).z, kRaftLayers * kLayer + kLayer);

  // Neither a run without shell layers nor a failed one reports the shell
  // file of the run before it.
  Mesh broken = PlacedBox();
  broken[5].v[2][1] = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* stem;
    Mesh mesh;
    int status;
  } followers[] = {{"plain", PlacedBox(), 0}, {"failed", broken, -1}};
  for (const auto& follower : followers) {
    SCOPED_TRACE(follower.stem);
    ASSERT_EQ(Run("shell", marked), 0);
    ASSERT_EQ(getShellFileNameAPI(shell), 1);
    EXPECT_EQ(Run(follower.stem, follower.mesh), follower.status);
    shell = "untouched";
    EXPECT_EQ(getShellFileNameAPI(shell), 0);
    EXPECT_EQ(shell, "untouched");
  }
}

// A coordinate that is no number ends the run through the abort path: -1,
// the abort lines in the message file, no slice file. A thread that cannot
// be started fails the run at once. Neither spoils the next run.
TEST_F(SliceRunTest, FailedRunsEndWithMinusOneAndLeaveNoSliceFile) {
  Mesh broken = PlacedBox();
  broken[3].v[1][0] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(Run("nan", broken), -1);
  EXPECT_FALSE(fs::exists(Sli("nan")));
  EXPECT_TRUE(EndsWithRunLine(ReadFile(Smf("nan")), kAborted)) << ReadFile(Smf("nan"));

  ASSERT_EQ(Run("good", PlacedBox()), 0);
  ASSERT_TRUE(fs::exists(Sli("good")));

  g_refuseThreads = true;
  work_stl_fixture::WriteWorkStl(Path("late_velmora.stl"), PlacedBox());
  EXPECT_EQ(zsliceAPI(WriteCrg("late")), 0);
  EXPECT_EQ(getSliceStatusAPI(), -1);
  EXPECT_EQ(waitForSliceToComplete(0), 1);
  EXPECT_FALSE(fs::exists(Sli("late")));
  g_refuseThreads = false;

  EXPECT_EQ(Run("again", PlacedBox()), 0);
  EXPECT_TRUE(fs::exists(Sli("again")));
}

// An abort asked for on another thread while the run is in progress: the
// run's argument file is a pipe, so the run is certainly waiting for its
// options when the flag is set. The run stops, deletes its slice file and
// says so.
TEST_F(SliceRunTest, AbortFromAnotherThreadEndsTheRun) {
  work_stl_fixture::WriteWorkStl(Path("abort_velmora.stl"), PlacedBox());
  const std::string crg = WriteCrg("abort");
  const std::string options = ReadFile(crg);
  fs::remove(crg);
  ASSERT_EQ(::mkfifo(crg.c_str(), 0600), 0);

  ASSERT_EQ(zsliceAPI(crg), 0);
  {
    std::ofstream pipe(crg);  // opens once the run opens its end
    EXPECT_EQ(zsliceAbortAPI(5), 1);
    EXPECT_EQ(state().abortZslice, 1);
    pipe << options;
  }
  EXPECT_EQ(waitForSliceToComplete(0), 1);

  EXPECT_EQ(getSliceStatusAPI(), -1);
  EXPECT_FALSE(fs::exists(Sli("abort")));
  const std::string messages = ReadFile(Smf("abort"));
  EXPECT_TRUE(EndsWithRunLine(messages, kAborted)) << messages;
  EXPECT_EQ(messages.find("TERMINATED"), std::string::npos);
  std::string shell;
  EXPECT_EQ(getShellFileNameAPI(shell), 0);

  // The next run starts with the flag clear.
  EXPECT_EQ(Run("after", PlacedBox()), 0);
  EXPECT_TRUE(fs::exists(Sli("after")));
}

// The calls made on the caller's thread report a slicer error as a failure
// and the process goes on.
// Outputs that cannot be opened end the run with a message naming the file,
// or what is missing when no option named one.
TEST_F(SliceRunTest, UnopenableOutputsAreNamed) {
  const std::string unreachable = Path("gone/part.sli");
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"slice file in a missing folder",
       {"zslice", "-stlFile", Path("part.stl"), "-sliceFile", unreachable},
       "ERROR: Cannot open file \"" + unreachable + "\" for writing."},
      {"no model and no slice file",
       {"zslice", "-data", "T"},
       "ERROR: Cannot open the slice file for writing: no file name."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<const char*> argv;
    for (const std::string& a : c.args) argv.push_back(a.c_str());
    testing::internal::CaptureStdout();
    EXPECT_EQ(zsliceAPIMain(static_cast<int>(argv.size()), argv.data()), -1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(c.message), std::string::npos);
  }
  EXPECT_TRUE(fs::is_empty(cwd_));
}

TEST_F(SliceRunTest, CallerThreadEntriesReturnFailuresInsteadOfEndingTheProcess) {
  const std::string missing = Path("missing.crg");
  const char* const argv[] = {"zslice", "-p", missing.c_str()};
  EXPECT_EQ(zsliceAPIMain(3, argv), -1);

  // A raft whose file cannot be created: the model's folder is gone.
  fs::create_directories(dir_ / "out.d");
  work_stl_fixture::WriteWorkStl(Path("out.d/m_velmora.stl"), PlacedBox());
  ASSERT_EQ(zsliceAPI(WriteCrg("out.d/m")), 0);
  waitForSliceToComplete(0);
  ASSERT_EQ(getSliceStatusAPI(), 0);
  fs::remove_all(dir_ / "out.d");
  std::string raft = "untouched";
  EXPECT_EQ(getRaftFileNameAPI(raft, 0), 0);
  EXPECT_EQ(raft, "untouched");
  EXPECT_EQ(state().ui, nullptr);
}

// The generator's inset: a square listed as the slice file lists it
// (clockwise) shrinks by the distance; nothing in gives nothing out.
TEST_F(SliceRunTest, LineWidthOnTheFlyInsetsContours) {
  const std::vector<float> square = {0, 0, 0, 10, 0, 10, 10, 10, 10, 10, 10, 0, 10, 0, 0, 0};
  std::vector<float> out;
  ASSERT_EQ(lineWidthOnTheFly(square, 1.0f, out), 0);
  ASSERT_EQ(out.size(), 12u);  // four corners, the first again, (-1, -1)
  EXPECT_EQ(out[10], -1.0f);
  EXPECT_EQ(out[11], -1.0f);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_NEAR(std::min(std::fabs(out[i] - 1.0f), std::fabs(out[i] - 9.0f)), 0.0, 1e-4) << i;
  }
  EXPECT_EQ(state().ui, nullptr);

  int count = 0;
  out.assign(3, 7.0f);
  EXPECT_EQ(lineWidthOnTheFly(count, nullptr, out, 1.0f), 0);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(state().ui, nullptr);
}

// The batch form insets many contours on several threads at once and gives
// each what lineWidthOnTheFly gives it, holding no report when nothing
// failed; the record is gone again after the batch.
TEST_F(SliceRunTest, LineWidthBatchMatchesOneAtATimeOnThreads) {
  const std::vector<float> square = {0, 0, 0, 10, 0, 10, 10, 10, 10, 10, 10, 0, 10, 0, 0, 0};
  std::vector<float> framed = square;  // with a 4 x 4 hole, listed the other way round
  const std::vector<float> hole = {3, 3, 7, 3, 7, 3, 7, 7, 7, 7, 3, 7, 3, 7, 3, 3};
  framed.insert(framed.end(), hole.begin(), hole.end());
  std::vector<std::pair<std::vector<float>, float>> cases;
  for (float distance : {0.5f, 1.0f, 1.5f, 4.0f, 6.0f})
    for (const std::vector<float>* contour : {&square, &std::as_const(framed)})
      cases.emplace_back(*contour, distance);
  cases.emplace_back(std::vector<float>{}, 1.0f);

  std::vector<std::vector<float>> want(cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i)
    ASSERT_EQ(lineWidthOnTheFly(cases[i].first, cases[i].second, want[i]), 0);

  std::vector<std::vector<float>> got(cases.size(), std::vector<float>{-2.0f});
  std::vector<std::string> reports(cases.size());
  {
    const LineWidthBatch batch;
    korvoit::TaskPool(4).run(cases.size() * 8, [&](std::size_t k) {
      const std::size_t i = k % cases.size();
      std::vector<float> pairs;
      std::string report;
      batch.inset(cases[i].first, cases[i].second, pairs, report);
      // Every round of the same case gives the same contour.
      if (k < cases.size()) {
        got[i] = pairs;
        reports[i] = report;
      }
    });
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(got[i], want[i]) << i;
    EXPECT_EQ(reports[i], "") << i;
  }
  EXPECT_FALSE(want[0].empty());
  EXPECT_TRUE(want.back().empty());
  EXPECT_EQ(state().ui, nullptr);
}

// A prism 10 mm deep (y 20..30) over an outline in x, z given
// counter-clockwise (so a front face at y 20 listed that way faces -y) and
// cut into convex faces that share their corners.
struct XZ {
  float x, z;
};
Mesh ProfilePrism(const std::vector<XZ>& outline, const std::vector<std::vector<XZ>>& faces) {
  const float front = 20.0f, back = 30.0f;
  Mesh mesh;
  const auto add = [&](XZ a, float ya, XZ b, float yb, XZ c, float yc) {
    mesh.push_back({{{a.x, ya, a.z}, {b.x, yb, b.z}, {c.x, yc, c.z}}, 0});
  };
  for (const auto& f : faces) {  // fans from the first point
    for (std::size_t i = 1; i + 1 < f.size(); ++i) {
      add(f[0], front, f[i], front, f[i + 1], front);
      add(f[0], back, f[i + 1], back, f[i], back);
    }
  }
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const XZ p = outline[i], q = outline[(i + 1) % outline.size()];
    add(p, front, q, back, q, front);
    add(p, front, p, back, q, back);
  }
  return mesh;
}

// A pillar at x 20..30 from the plate to z 10 with an arm reaching out to
// x 40 from z 6 up; with a foot, a step at x 30..40 up to z 2 under the arm.
Mesh Bracket(bool foot) {
  if (!foot) {
    return ProfilePrism(
        {{20, 0}, {30, 0}, {30, 6}, {40, 6}, {40, 10}, {30, 10}, {20, 10}},
        {{{20, 0}, {30, 0}, {30, 6}, {30, 10}, {20, 10}}, {{30, 6}, {40, 6}, {40, 10}, {30, 10}}});
  }
  return ProfilePrism(
      {{20, 0}, {30, 0}, {40, 0}, {40, 2}, {30, 2}, {30, 6}, {40, 6}, {40, 10}, {30, 10}, {20, 10}},
      {{{20, 0}, {30, 0}, {30, 2}, {30, 6}, {30, 10}, {20, 10}},
       {{30, 0}, {40, 0}, {40, 2}, {30, 2}},
       {{30, 6}, {40, 6}, {40, 10}, {30, 10}}});
}

// With "soluble" a run also writes the support its overhangs need, beside
// the build's first slice file. Under the arm the support reaches from the
// layer below the arm (6.0; the arm's own layer 6.25 keeps a layer header
// whose support the model's grown outline took away) down to the plate or
// the foot's top, at unraised heights, 1 mm clear of the model (the
// boundary inset 0.35 grown by 1): x 30.65..40.65. The lowest records give
// way to the raft (4 records not written) or lose the skirt band (depth 2:
// the band reaches x 35 from the pillar).
TEST_F(SliceRunTest, SolubleSupportFillsUnderTheOverhang) {
  struct Case {
    const char* stem;
    bool foot;
    std::string options;
    float firstZ;  // lowest layer written
    int narrowed;  // lowest layers cut by the skirt band
  };
  const Case cases[] = {
      {"raft", false, "-soluble\n", 1.25f, 0},
      {"skirt", false, "-raft 0\n-skirt 5 2 0.25\n-soluble\n", 0.25f, 2},
      {"foot", true, "-raft 0\n-soluble\n", 2.25f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stem);
    initBaseRaftAPI();  // one build per case
    ASSERT_EQ(Run(c.stem, Bracket(c.foot), c.options), 0);
    std::string name;
    ASSERT_EQ(getRaftFileNameAPI(name, 2), 1);
    EXPECT_EQ(name, Path(std::string(c.stem) + "_velmora_s.sli"));
    const SliceFile sli = Decode(name);
    EXPECT_FLOAT_EQ(sli.version, 4.0f);
    const std::size_t expected =
        static_cast<std::size_t>(std::lround((6.25f - c.firstZ) / kLayer)) + 1;
    ASSERT_EQ(sli.layers.size(), expected);
    for (std::size_t i = 0; i < sli.layers.size(); ++i) {
      SCOPED_TRACE(i);
      const slice_test::SliceLayer& layer = sli.layers[i];
      EXPECT_FLOAT_EQ(layer.z, c.firstZ + kLayer * static_cast<float>(i));
      EXPECT_EQ(layer.flag, 0);
      if (i + 1 == sli.layers.size()) {
        EXPECT_TRUE(layer.records.empty());
        continue;
      }
      ASSERT_EQ(layer.records.size(), 1u);
      EXPECT_EQ(layer.records[0].tag, 37);
      ASSERT_EQ(layer.records[0].contours.size(), 1u);
      const Box2 b = ExtentOf(layer.records[0].contours[0]);
      EXPECT_NEAR(b.minX, static_cast<int>(i) < c.narrowed ? 35.0 : 30.65, 0.01);
      EXPECT_NEAR(b.maxX, 40.65, 0.01);
      EXPECT_NEAR(b.minY, 19.35, 0.01);
      EXPECT_NEAR(b.maxY, 30.65, 0.01);
    }
  }
}

// A straight prism needs no support: the file holds the header only. Without
// the option no file is written and none is reported.
TEST_F(SliceRunTest, StraightPrismNeedsNoSolubleSupport) {
  std::string name;
  ASSERT_EQ(Run("plain", Bracket(false)), 0);
  EXPECT_EQ(getRaftFileNameAPI(name, 2), 0);
  EXPECT_FALSE(fs::exists(Path("plain_velmora_s.sli")));

  initBaseRaftAPI();
  ASSERT_EQ(Run("box", PlacedBox(), "-soluble\n"), 0);
  ASSERT_EQ(getRaftFileNameAPI(name, 2), 1);
  EXPECT_EQ(name, Path("box_velmora_s.sli"));
  const SliceFile sli = Decode(name);
  EXPECT_EQ(sli.headerLines.at(0), "!SLICE= CONTOUR -VER 4.00 -RES 400 -ZS 0");
  EXPECT_TRUE(sli.layers.empty());
}

// The message text with its elapsed times ("hh:mm:ss") blanked.
std::string WithoutTimes(const std::string& text) {
  static const std::regex kTime("[0-9]{2}:[0-9]{2}:[0-9]{2}");
  return std::regex_replace(text, kTime, "hh:mm:ss");
}

// On several threads the layer passes run as a flow of layer tasks beside
// the contour cutting, and the layers above are cut on the flow's threads
// while the run adds those below: the slice file and the message lines are
// those of the run on one thread, with and without z smoothing, with skins
// gathered from several layers up and down, and with a side missing (each
// layer cut closes a gap, reported when the run takes the layer).
// A model with sides marked for the shell band keeps the passes one after
// the other and writes the same slice and shell files too.
TEST_F(SliceRunTest, EveryThreadCountWritesTheSameFiles) {
  Mesh open = Bracket(true);
  open.pop_back();  // a facet of the side at x = 20
  const struct {
    const char* stem;
    Mesh mesh;
    std::string extra;
    bool shell;
  } cases[] = {
      {"flow", Bracket(true), "-mb 2 0.5 3 2\n", false},
      {"flowz", Bracket(true), "-mb 2 0.5 3 2\n-zSmooth F\n", false},
      {"gap", open, "-mb 2 0.5 3 2\n", false},
      {"shell", MarkedPrism(), "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stem);
    std::string sequential;
    for (const char* threads : {"1", "2", "4"}) {
      SCOPED_TRACE(threads);
      const slice_test::ScopedThreadCount count(threads);
      initBaseRaftAPI();
      ASSERT_EQ(Run(c.stem, c.mesh, c.extra), 0);
      std::string files = ReadFile(Sli(c.stem)) + WithoutTimes(ReadFile(Smf(c.stem)));
      if (c.shell) {
        std::string shell;
        ASSERT_EQ(getShellFileNameAPI(shell), 1);
        files += ReadFile(shell);
      }
      if (sequential.empty()) {
        ASSERT_GT(files.size(), 1000u);
        if (std::string(c.stem) == "gap") {
          EXPECT_NE(files.find("Missing segments recreated"), std::string::npos);
        }
        sequential = files;
        continue;
      }
      EXPECT_EQ(files, sequential);
    }
  }
}

// With newBool off every contour boolean of the run goes through the
// scan-line engine: the bracket's slice file has the same layers and
// records, with the same extents, as with the vertex-graph engine.
TEST_F(SliceRunTest, ScanLineBooleansSliceAWholeModel) {
  ASSERT_EQ(Run("graph", Bracket(true)), 0);
  initBaseRaftAPI();
  ASSERT_EQ(Run("scan", Bracket(true), "-newBool F\n"), 0);
  const SliceFile graph = Decode(Sli("graph"));
  const SliceFile scan = Decode(Sli("scan"));
  ASSERT_EQ(scan.layers.size(), graph.layers.size());
  ASSERT_EQ(scan.layers.size(), 40u);
  for (std::size_t i = 0; i < scan.layers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(scan.layers[i].z, graph.layers[i].z);
    ASSERT_EQ(slice_test::Tags(scan.layers[i]), slice_test::Tags(graph.layers[i]));
    for (std::size_t r = 0; r < scan.layers[i].records.size(); ++r) {
      const auto& a = scan.layers[i].records[r].contours;
      const auto& b = graph.layers[i].records[r].contours;
      ASSERT_EQ(a.size(), b.size());
      for (std::size_t c = 0; c < a.size(); ++c) {
        const Box2 ea = ExtentOf(a[c]), eb = ExtentOf(b[c]);
        EXPECT_NEAR(ea.minX, eb.minX, 0.01);
        EXPECT_NEAR(ea.minY, eb.minY, 0.01);
        EXPECT_NEAR(ea.maxX, eb.maxX, 0.01);
        EXPECT_NEAR(ea.maxY, eb.maxY, 0.01);
      }
    }
  }
}

}  // namespace

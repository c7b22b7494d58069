// Support mesh slicing: the support STL is read section by section into one
// mesh, every layer cuts every triangle, and each facing code's pieces become
// one record of the slice file. A support STL without triangles is legal; a
// cut-off header ends the tool with status 2.
#include "korvoit/zsliceNT/support_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/slice_file.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "platform/Foundation/ProcessExit.h"
#include "tests/korvoit/SupportGeneration/work_stl_fixture.h"
#include "tests/korvoit/zsliceNT/slice_file_decoder.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

using korvoit::slicer::state;

namespace {

namespace fs = std::filesystem;
using work_stl_fixture::Mesh;
using work_stl_fixture::Triangle;

// A vertical wall quad from (x0, y0) to (x1, y1), z 0 to h, as two
// triangles whose cut pieces both run from (x0, y0) towards (x1, y1).
void AddWall(Mesh& mesh, float x0, float y0, float x1, float y1, float h, std::uint16_t code) {
  mesh.push_back(Triangle{{{x0, y0, 0}, {x1, y1, 0}, {x1, y1, h}}, code});
  mesh.push_back(Triangle{{{x0, y0, 0}, {x1, y1, h}, {x0, y0, h}}, code});
}

std::vector<unsigned char> Concat(std::vector<unsigned char> a,
                                  const std::vector<unsigned char>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

int g_supportExitStatus = -1;
void RecordSupportExit(int status) { g_supportExitStatus = status; }

class SupportMeshTest : public work_stl_fixture::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    slice_test::ResetSlicerState();
    oldCwd_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    slice_test::ResetSlicerState();
    fs::current_path(oldCwd_);
    TempDirTest::TearDown();
  }

  // A support run as the job runner's argument file sets it up (HiFi, raw,
  // 0.25 layers), with the support STL open and the slice file's header
  // written.
  void Open(const std::vector<unsigned char>& stl, const char* units = "1") {
    stl_ = Path("sup_velmora_s.stl");
    work_stl_fixture::WriteBytes(stl_, stl);
    // clang-format off
    const std::vector<std::string> args = {
        "zslice", "-stlFile", stl_, "-data", "T", "-HiFi", "T", "-asgstl",
        "-units", units, "-res", "400", "-zs", "0.25", "-axis", "z", "-raw", "T",
        "-reorient", "F", "-sliceFile", Path("sup.sli"), "-messageFile", Path("sup.smf")};
    // clang-format on
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    state().ui = std::make_unique<USERINFO>();
    state().ui->getInfo(static_cast<int>(argv.size()), argv.data());
    ASSERT_NE(state().ui->asgstlFile, nullptr);
    writeSliceFileHeader(state().ui->sliceFile.get(), 4.0f);
  }

  int Process() { return process_stl_file(state().ui->asgstlFile->file); }

  // Ends the run (closing its files) and reads the slice file back.
  slice_test::SliceFile Finish() {
    state().ui.reset();
    return slice_test::DecodeFile(Path("sup.sli"), true);
  }

  std::string Messages() { return slice_test::ReadFile(Path("sup.smf")); }

  std::string stl_;
  fs::path oldCwd_;
};

// A support STL with a header and a count of 0 is sliced without error and
// writes no layer.
TEST_F(SupportMeshTest, NoTrianglesIsLegal) {
  Open(work_stl_fixture::BinaryStlBytes({}));
  EXPECT_EQ(Process(), SUPPORT_STL_OK);
  EXPECT_TRUE(Finish().layers.empty());
  EXPECT_NE(Messages().find("\n0 TRIANGLES:\n"), std::string::npos);
}

// A wall of 10 by 1 inches written as two sections of one triangle each is
// one mesh: every layer's wall record spans the whole wall, in millimetres,
// so neither section is lost or converted twice.
TEST_F(SupportMeshTest, TwoSectionsReadAsOneMesh) {
  Mesh wall;
  AddWall(wall, 0, 1, 10, 1, 1, SUPPORT_CODE_WALL);
  Open(Concat(work_stl_fixture::BinaryStlBytes({wall[0]}),
              work_stl_fixture::BinaryStlBytes({wall[1]})),
       "0");
  EXPECT_EQ(Process(), SUPPORT_STL_OK);
  const slice_test::SliceFile file = Finish();
  EXPECT_NE(Messages().find("\n2 TRIANGLES:\n"), std::string::npos);

  ASSERT_GE(file.layers.size(), 100u);  // 25.4 mm in layers of 0.25
  float previous = -1;
  for (const slice_test::SliceLayer& layer : file.layers) {
    SCOPED_TRACE(layer.z);
    EXPECT_GT(layer.z, previous);
    previous = layer.z;
    ASSERT_EQ(slice_test::Tags(layer), std::vector<int>{SLI_SB});
    ASSERT_EQ(layer.records[0].contours.size(), 1u);  // one edge: the pieces chained
    const auto& edge = layer.records[0].contours[0];
    EXPECT_DOUBLE_EQ(std::min(edge[0].x, edge[1].x), 0.0);
    EXPECT_NEAR(std::max(edge[0].x, edge[1].x), 254.0, 1e-4);
    EXPECT_NEAR(edge[0].y, 25.4, 1e-4);
    EXPECT_NEAR(edge[1].y, 25.4, 1e-4);
  }
}

// Each facing code writes its own layer block and record, in the order wall
// (26), down-facing (28), up-facing (29), platform-facing (30); platform
// pieces close into a contour.
TEST_F(SupportMeshTest, RecordsFollowTheFacingCodes) {
  Mesh mesh;
  AddWall(mesh, 1, 1, 3, 1, 1, SUPPORT_CODE_WALL);
  AddWall(mesh, 1, 2, 3, 2, 1, SUPPORT_CODE_DOWN);
  AddWall(mesh, 1, 3, 3, 3, 1, SUPPORT_CODE_UP);
  const float sq[5][2] = {{4, 4}, {6, 4}, {6, 6}, {4, 6}, {4, 4}};  // counter-clockwise tube
  for (int i = 0; i < 4; ++i)
    AddWall(mesh, sq[i][0], sq[i][1], sq[i + 1][0], sq[i + 1][1], 1, SUPPORT_CODE_PLATFORM);
  Open(work_stl_fixture::BinaryStlBytes(mesh));
  EXPECT_EQ(Process(), SUPPORT_STL_OK);
  const slice_test::SliceFile file = Finish();

  ASSERT_FALSE(file.layers.empty());
  ASSERT_EQ(file.layers.size() % 4, 0u);
  const int tags[4] = {SLI_SB, SLI_SDIB, SLI_SUIB, SLI_KORVOSPB};
  for (std::size_t i = 0; i < file.layers.size(); ++i) {
    SCOPED_TRACE(i);
    const slice_test::SliceLayer& layer = file.layers[i];
    EXPECT_EQ(layer.z, file.layers[i - i % 4].z);
    ASSERT_EQ(slice_test::Tags(layer), std::vector<int>{tags[i % 4]});
    if (tags[i % 4] != SLI_KORVOSPB) continue;
    ASSERT_EQ(layer.records[0].contours.size(), 1u);
    const std::vector<slice_test::SlicePoint>& ring = layer.records[0].contours[0];
    ASSERT_EQ(ring.size(), 5u);  // the closed square, its start repeated
    EXPECT_EQ(ring.front(), ring.back());
    for (const auto& p : ring) {
      EXPECT_TRUE(p.x == 4.0 || p.x == 6.0) << p.x;
      EXPECT_TRUE(p.y == 4.0 || p.y == 6.0) << p.y;
    }
  }
}

// Reading stops with the status of what went wrong, and no layer is
// written: no count after a header (-1), triangle data cut short (-2). A
// coordinate that is no number ends the run (-1 through the abort path).
TEST_F(SupportMeshTest, ReadFailuresEndWithoutLayers) {
  Mesh wall;
  AddWall(wall, 0, 1, 10, 1, 1, SUPPORT_CODE_WALL);
  std::vector<unsigned char> shortData = work_stl_fixture::BinaryStlBytes(wall);
  shortData.resize(shortData.size() - 10);
  std::vector<unsigned char> countCut = work_stl_fixture::BinaryStlBytes(wall);
  countCut.resize(82);
  Mesh nan = wall;
  nan[1].v[2][1] = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    std::vector<unsigned char> bytes;
    int status;
  } cases[] = {
      {"header without count", work_stl_fixture::HeaderField("support"), SUPPORT_STL_NO_COUNT},
      {"count cut off", countCut, SUPPORT_STL_NO_COUNT},
      {"data cut short", shortData, SUPPORT_STL_SHORT_DATA},
      {"infinite coordinate", work_stl_fixture::BinaryStlBytes(nan), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    slice_test::ResetSlicerState();
    Open(c.bytes);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = RunUntilSliceAbort([&] { return Process(); });
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status);
    if (status == -1 && !fs::exists(Path("sup.sli"))) continue;  // aborted: no slice file at all
    EXPECT_TRUE(Finish().layers.empty());
  }
}

// A header cut off before its 80 bytes, first or later, ends the tool with
// status 2 after "Error reading stl header"; the run's files are closed and
// its partial slice file removed first.
TEST_F(SupportMeshTest, PartialHeaderEndsTheProcessWithStatus2) {
  Mesh wall;
  AddWall(wall, 0, 1, 10, 1, 1, SUPPORT_CODE_WALL);
  std::vector<unsigned char> second = work_stl_fixture::BinaryStlBytes(wall);
  second.resize(second.size() + 30, 'x');
  const struct {
    const char* name;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"first header", std::vector<unsigned char>(40, 's')},
      {"second header", second},
  };
  const FatalExitHook previous = SetFatalExitHook(RecordSupportExit);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    slice_test::ResetSlicerState();
    g_supportExitStatus = -1;
    Open(c.bytes);
    testing::internal::CaptureStdout();
    int thrown = -1;
    try {
      Process();
    } catch (const FatalExit& e) {
      thrown = e.status;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(thrown, kSupportHeaderExitStatus);
    EXPECT_EQ(g_supportExitStatus, kSupportHeaderExitStatus);
    EXPECT_NE(out.find("Error reading stl header"), std::string::npos);
    EXPECT_EQ(state().ui->sliceFile, nullptr);
    EXPECT_EQ(state().ui->messageFile, nullptr);
    EXPECT_EQ(state().ui->asgstlFile, nullptr);
    EXPECT_FALSE(fs::exists(Path("sup.sli")));
    EXPECT_NE(Messages().find("Error reading stl header"), std::string::npos);
  }
  SetFatalExitHook(previous);
}

}  // namespace

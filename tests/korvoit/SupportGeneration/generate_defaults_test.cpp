// The support generation stage end to end: region finding's region file of a
// part with overhangs becomes its support STL, called as the job runner calls
// it; options, progress, abort and the failures.
#include "korvoit/SupportGeneration/generate_defaults.h"

#include "korvoit/SupportGeneration/CRCdll.h"
#include "korvoit/SupportGeneration/ctl2odf.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/parameters.h"
#include "korvoit/SupportGeneration/region.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/region_manager.h"
#include "korvoit/SupportGeneration/solid_rep.h"
#include "korvoit/SupportGeneration/support_stl.h"
#include "korvoit/SupportGeneration/supports_state.h"
#include "korvoit/SupportGeneration/units.h"
#include "korvoit/base/held_output.h"
#include "tests/korvoit/SupportGeneration/admesh_runner.h"
#include "tests/korvoit/SupportGeneration/support_fixture.h"
#include "tests/korvoit/SupportGeneration/synthetic_meshes.h"
#include "tests/korvoit/SupportGeneration/work_stl_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace generate_defaults_test {

namespace fs = std::filesystem;
using namespace work_stl_fixture;
using support_fixture::Arch;

// A part in inches moved onto the platform.
Mesh OnPlatform(const Mesh& mesh, float dx, float dy) {
  return support_fixture::Placed(mesh, 1.0f, dx, dy);
}

// The support parameter file the tool ships.
const std::string kSupportParameters = std::string(KORVOIT_CONFIG_DIR) + "/velmora.srg";
// What the job runner passes: the build extents of its configuration
// (inches), the layer thickness in inches.
constexpr float kBuildExtent = 5.5f;
constexpr float kLayerInches = 0.1925f / 25.4f;
constexpr int kSupportAngle = 45;
constexpr int kGridSize = 50;

std::uint32_t U32(const std::vector<unsigned char>& bytes, std::size_t at) {
  std::uint32_t value;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}
float F32(const std::vector<unsigned char>& bytes, std::size_t at) {
  float value;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}
std::uint16_t U16(const std::vector<unsigned char>& bytes, std::size_t at) {
  std::uint16_t value;
  std::memcpy(&value, bytes.data() + at, 2);
  return value;
}

class GenerateDefaultsTest : public support_fixture::GlobalsTempDirTest {
 protected:
  void SetUp() override {
    support_fixture::GlobalsTempDirTest::SetUp();
    // The reader takes a missing file for an empty one: without this the
    // tests would run on the built-in values.
    ASSERT_TRUE(fs::is_regular_file(kSupportParameters)) << kSupportParameters;
    AbortCtl2odf(false);
  }

  // Region finding as the job runner calls it: the work STL <stem>_velmora.stl
  // becomes <stem>.ctl and <stem>.odf. units: 0 inches, 1 millimetres.
  std::string FindRegions(const Mesh& mesh, const std::string& stem, int units = 0) {
    const std::string work = Path(stem + "_velmora.stl");
    WriteWorkStl(work, mesh);
    const std::string ctl = Path(stem + ".ctl");
    const char* argv[] = {"ctl2odfMain", ctl.c_str(), "-p", kSupportParameters.c_str(),
                          work.c_str()};
    const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    SetSupportGenerationParams(false, 0.0);
    EXPECT_EQ(ctl2odf(5, argv, kSupportAngle, kGridSize, 0, 1, 0.0f, 0.0f, 0.0, 0.0f, 1, units,
                      true, identity),
              0);
    return Path(stem + ".odf");
  }

  // Support generation with the job runner's arguments plus extra options.
  static int Generate(const std::string& odf, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"GenerateDefaultsMain", odf, "-p", kSupportParameters};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    return GenerateDefaults(static_cast<int>(argv.size()), argv.data(), 0, 23, 0, 1, kBuildExtent,
                            kBuildExtent, kBuildExtent, 0.0f, 0.0f, kLayerInches, 1, 1);
  }

  // An inch part's region file run through both stages; the support STL.
  std::vector<unsigned char> Supports(const Mesh& mesh, const std::string& stem) {
    const std::string odf = FindRegions(mesh, stem);
    EXPECT_NE(korvoit::regionfinding::state().solid_rep, nullptr);
    EXPECT_EQ(Generate(odf), 0);
    EXPECT_EQ(korvoit::regionfinding::state().solid_rep, nullptr)
        << "the stage deletes the part's solid";
    return ReadBytes(Path(stem + "_s.stl"));
  }
};

// The file's layout, and that every vertex lies within [lo, hi] in x and y
// and above the platform.
void ExpectSupportStl(const std::vector<unsigned char>& bytes, float lo, float hi) {
  ASSERT_GE(bytes.size(), 84u);
  const std::uint32_t count = U32(bytes, 80);
  EXPECT_GT(count, 0u);
  ASSERT_EQ(bytes.size(), 84u + 50u * count);
  EXPECT_EQ(U32(bytes, 76), CCRC().CalculateSupportsCRC(static_cast<int>(count)));
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = 84 + 50 * static_cast<std::size_t>(i);
    for (int k = 0; k < 3; ++k) ASSERT_EQ(F32(bytes, at + 4 * k), 0.0f) << "normal of " << i;
    float previous_z = -1.0f;
    for (int v = 0; v < 3; ++v) {
      const std::size_t p = at + 12 + 12 * static_cast<std::size_t>(v);
      const float x = F32(bytes, p), y = F32(bytes, p + 4), z = F32(bytes, p + 8);
      ASSERT_GE(z, previous_z) << "vertices of " << i << " not sorted by z";
      previous_z = z;
      ASSERT_TRUE(x >= lo && x <= hi && y >= lo && y <= hi) << i << ": " << x << ", " << y;
    }
    ASSERT_LE(U16(bytes, at + 48), 2u) << "facing code of " << i;
  }
}

// Every shipped support parameter file is there and every value it sets is
// the value read, some of them other than the built-in ones (the reader takes
// a missing file for an empty one).
TEST(ShippedSupportParametersTest, EveryValueOfTheFileIsRead) {
  for (const char* name : {"velmora.srg", "FinePLA_velmora.srg", "FineABS_velmora.srg"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(KORVOIT_CONFIG_DIR) + "/" + name;
    ASSERT_TRUE(fs::is_regular_file(path)) << path;
    PARAMETERS read;
    ASSERT_EQ(read.file_read(path), 0);
    std::ifstream file(path);
    std::string line;
    int lines = 0, unlike_defaults = 0;
    while (std::getline(file, line)) {
      if (line.empty() || line[0] != '-') continue;
      const std::size_t tab = line.find('\t');
      ASSERT_NE(tab, std::string::npos) << line;
      std::string parameter = line.substr(1, tab - 1);
      while (!parameter.empty() && parameter.back() == ' ') parameter.pop_back();
      ASSERT_GE(read.index(parameter), 0) << parameter;
      // The value as setting it stores it (snapped to its step, clamped).
      PARAMETERS expected;
      expected.set(parameter, std::stof(line.substr(tab + 1)));
      EXPECT_EQ(read.value(parameter), expected.value(parameter)) << parameter;
      if (read.defaultVal(parameter) != expected.value(parameter)) ++unlike_defaults;
      ++lines;
    }
    EXPECT_GT(lines, 50);
    EXPECT_GT(unlike_defaults, 0);
  }
}

TEST_F(GenerateDefaultsTest, OverhangingPartsGetAWellFormedRepeatableSupportStl) {
  const struct {
    const char* stem;
    Mesh mesh;
  } parts[] = {{"table", OnPlatform(synthetic_meshes::Table(), 2.0f, 2.0f)},
               {"arch", OnPlatform(Arch(), 1.5f, 2.0f)}};
  for (const auto& part : parts) {
    SCOPED_TRACE(part.stem);
    const std::vector<unsigned char> first = Supports(part.mesh, part.stem);
    ExpectSupportStl(first, 0.0f, kBuildExtent);
    const auto [status, facets] = admesh_runner::RunAdmesh(Path(std::string(part.stem) + "_s.stl"));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(facets, static_cast<int>(U32(first, 80)));

    // The same part again, from the work STL on: the same bytes.
    const std::vector<unsigned char> second = Supports(part.mesh, part.stem);
    EXPECT_EQ(first, second);
  }
}

// Parts whose stages run at once, each on its own thread with records of
// its own, get the region and support files they get one after another, and
// the process's records are left as they were.
TEST_F(GenerateDefaultsTest, PartsOnTheirOwnThreadsGetTheSupportsTheyGetAlone) {
  const struct {
    const char* stem;
    Mesh mesh;
  } parts[] = {{"table", OnPlatform(synthetic_meshes::Table(), 2.0f, 2.0f)},
               {"arch", OnPlatform(Arch(), 1.5f, 2.0f)},
               {"small_arch", OnPlatform(Arch(), 1.0f, 1.0f)}};
  const auto files = [&](const std::string& stem) {
    std::vector<unsigned char> bytes = ReadBytes(Path(stem + ".odf"));
    const std::vector<unsigned char> support = ReadBytes(Path(stem + "_s.stl"));
    bytes.insert(bytes.end(), support.begin(), support.end());
    return bytes;
  };
  std::vector<std::vector<unsigned char>> alone;
  for (const auto& part : parts) {
    Supports(part.mesh, part.stem);
    alone.push_back(files(part.stem));
  }

  korvoit::regionfinding::state().max_angle = 33.0f;
  std::vector<std::thread> threads;
  for (const auto& part : parts) {
    threads.emplace_back([&] {
      korvoit::HeldOutput output;
      korvoit::HoldOutput hold(output);
      korvoit::mesh::TaskRecord mesh;
      korvoit::regionfinding::TaskRecord regions;
      korvoit::supports::TaskRecord supports;
      EXPECT_EQ(korvoit::regionfinding::state().max_angle, 33.0f);
      Supports(part.mesh, part.stem);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < std::size(parts); ++i)
    EXPECT_TRUE(files(parts[i].stem) == alone[i]) << parts[i].stem;
  EXPECT_EQ(korvoit::regionfinding::state().max_angle, 33.0f);
  EXPECT_EQ(korvoit::regionfinding::state().solid_rep, nullptr);
}

TEST_F(GenerateDefaultsTest, MillimetrePartIsHeldToThePlatformInItsOwnUnit) {
  // A table in millimetres that overhangs the right edge of the 5.5-inch
  // (139.7 mm) platform: supports beyond the edge are dropped, the rest stay.
  const Mesh table = support_fixture::Placed(synthetic_meshes::Table(), 25.4f, 120.0f, 50.0f);
  const std::string odf = FindRegions(table, "metric", 1);
  ASSERT_EQ(Generate(odf), 0);
  const std::vector<unsigned char> bytes = ReadBytes(Path("metric_s.stl"));
  ASSERT_GE(bytes.size(), 84u);
  const std::uint32_t count = U32(bytes, 80);
  ASSERT_GT(count, 0u);
  float highest_x = 0.0f;
  for (std::uint32_t i = 0; i < count; ++i) {
    for (int v = 0; v < 3; ++v) {
      highest_x = std::max(highest_x, F32(bytes, 84 + 50 * i + 12 + 12 * v));
    }
  }
  EXPECT_LE(highest_x, kBuildExtent * 25.4f);
  EXPECT_GT(highest_x, 130.0f);  // millimetre supports are not judged in inches
}

TEST_F(GenerateDefaultsTest, MillimetreTableIsSupportedLikeTheSameTableInInches) {
  // A 20 mm table whose 2 mm top has its underside at z = 10 mm, and the same
  // table drawn in inches: the supports must be the same, scaled by 25.4.
  constexpr float kInch = 25.4f;
  const Mesh metric = support_fixture::Placed(synthetic_meshes::Table(20.0f, 4.0f, 10.0f, 2.0f),
                                              1.0f, 40.0f, 40.0f);
  const Mesh inch = support_fixture::Placed(
      synthetic_meshes::Table(20.0f / kInch, 4.0f / kInch, 10.0f / kInch, 2.0f / kInch), 1.0f,
      40.0f / kInch, 40.0f / kInch);
  ASSERT_EQ(Generate(FindRegions(metric, "metric", 1)), 0);
  const std::vector<unsigned char> mm = ReadBytes(Path("metric_s.stl"));
  const std::vector<unsigned char> in = Supports(inch, "inch");
  ASSERT_GE(mm.size(), 84u);
  ASSERT_EQ(mm.size(), in.size());

  // Heights in thousandths of an inch above the underside as the surface
  // grid holds it (10 mm truncated to whole thousandths).
  PARAMETERS shipped;
  ASSERT_EQ(shipped.file_read(kSupportParameters), 0);
  const int underside = static_cast<int>(10.0 * 1000.0 / kInch);
  const int reach = shipped.con_value("Top Intersect") + shipped.con_value("Z Compensation");
  int highest = -1000000;
  const std::uint32_t count = U32(mm, 80);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = 84 + 50 * static_cast<std::size_t>(i);
    ASSERT_EQ(U16(mm, at + 48), U16(in, at + 48)) << "facing code of " << i;
    for (std::size_t c = 0; c < 9; ++c) {
      const std::size_t p = at + 12 + 4 * c;
      ASSERT_NEAR(F32(mm, p) / kInch, F32(in, p), 0.0015f) << "triangle " << i << ", value " << c;
    }
    // Curtains meet the underside by the top intersect, and nothing, brace
    // fins included, reaches further into the table.
    for (int v = 0; v < 3; ++v) {
      const int above =
          static_cast<int>(std::lround(F32(in, at + 20 + 12 * v) * 1000.0f)) - underside;
      EXPECT_LE(above, reach + 1) << "triangle " << i;
      highest = std::max(highest, above);
    }
  }
  EXPECT_GE(highest, reach - 1) << "the curtains reach the underside";
}

TEST_F(GenerateDefaultsTest, WithoutTheSolidOfRegionFindingTheRegionsAreStillDesigned) {
  const std::string odf = FindRegions(OnPlatform(synthetic_meshes::Table(), 2.0f, 2.0f), "table");
  korvoit::regionfinding::state().solid_rep.reset();  // a stage run in a process of its own
  ASSERT_EQ(Generate(odf), 0);
  ExpectSupportStl(ReadBytes(Path("table_s.stl")), 0.0f, kBuildExtent);
}

TEST_F(GenerateDefaultsTest, RegionFileWithGridsBeyondTheLimitIsRefusedWithMessage38) {
  const std::string odf = FindRegions(OnPlatform(synthetic_meshes::Table(), 2.0f, 2.0f), "table");
  korvoit::mesh::state().grid_box_limit = 4;
  testing::internal::CaptureStdout();
  EXPECT_EQ(Generate(odf), 1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ERROR: Grid extents out of range:\n"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(Path("table_s.stl")));
}

TEST_F(GenerateDefaultsTest, RegionFileWithoutRegionsGivesMessage42AndNoStl) {
  const std::string odf = Path("empty.odf");
  {
    REGION_MANAGER manager;
    ASSERT_EQ(manager.dump_odf(odf), 0);
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(Generate(odf), 1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("WARNING: No upfacing regions."), std::string::npos);
  EXPECT_NE(out.find("ERROR: No downfacing regions."), std::string::npos);
  EXPECT_FALSE(fs::exists(Path("empty_s.stl")));
}

TEST_F(GenerateDefaultsTest, AbortBeforeTheCallLeavesOnlyTheHeader) {
  const std::string odf = FindRegions(OnPlatform(synthetic_meshes::Table(), 2.0f, 2.0f), "table");
  AbortGenDefaults(1);
  EXPECT_EQ(Generate(odf), 1);
  AbortGenDefaults(0);
  const std::vector<unsigned char> bytes = ReadBytes(Path("table_s.stl"));
  ASSERT_EQ(bytes.size(), 84u);
  EXPECT_EQ(U32(bytes, 80), 0u);
  EXPECT_EQ(U32(bytes, 76), support_stl_marker(0));
}

TEST_F(GenerateDefaultsTest, FailuresReturnOne) {
  const std::string odf = FindRegions(OnPlatform(synthetic_meshes::Table(), 2.0f, 2.0f), "table");
  testing::internal::CaptureStdout();
  // A folder where the support STL should go.
  fs::create_directories(Path("table_s.stl"));
  EXPECT_EQ(Generate(odf), 1);
  EXPECT_EQ(Generate(Path("missing.odf")), 1);
  // Too short to be a region file: its region record breaks off.
  std::vector<unsigned char> bytes = ReadBytes(odf);
  bytes.resize(bytes.size() / 2);
  WriteBytes(Path("short.odf"), bytes);
  EXPECT_EQ(Generate(Path("short.odf")), 1);
  EXPECT_FALSE(fs::exists(Path("short_s.stl")));
  const char* usage[] = {"GenerateDefaultsMain"};
  EXPECT_EQ(GenerateDefaults(1, usage, 0, 23, 0, 1, 5.5f, 5.5f, 5.5f, 0, 0, 0, 1, 1), 1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("ERROR: Trouble opening file:\n" + Path("table_s.stl")), std::string::npos);
  EXPECT_NE(out.find("ERROR: Trouble opening file:\n" + Path("missing.odf")), std::string::npos);
  EXPECT_NE(out.find("ERROR: Usage: generate_defaults"), std::string::npos);
}

TEST_F(GenerateDefaultsTest, VersionAnswersBeforeAnyFileIsOpened) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(Generate(Path("missing.odf"), {"-debug", "-version", "-verbose"}), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "3.01\n");
  EXPECT_EQ(korvoit::mesh::state().debug, 1);  // options before it took effect
  EXPECT_EQ(korvoit::mesh::state().verbose, 0);
}

TEST_F(GenerateDefaultsTest, ReportStatusWritesTheMessageFileInTheCurrentFolder) {
  fs::create_directories(Path("a/b"));
  const std::string odf =
      FindRegions(OnPlatform(synthetic_meshes::Table(), 2.0f, 2.0f), "a/b/part");
  REGION_MANAGER manager;
  {
    std::FILE* file = std::fopen(odf.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    ASSERT_GT(manager.read_odf(odf, file, false), 0);
    std::fclose(file);
  }
  const int regions = manager.num_regions();
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  ClearGenDefaultsProgress();
  testing::internal::CaptureStderr();
  const int result = Generate(odf, {"-reportstatus"});
  const std::string errors = testing::internal::GetCapturedStderr();
  fs::current_path(before);
  ASSERT_EQ(result, 0);

  std::string expected;
  for (int i = 1; i <= regions; ++i) {
    char line[80];
    std::snprintf(line, sizeof line, "Creating supports for Region # %4d , type = %s \n", i,
                  region_type_name(manager.region(i - 1)->GetRegionType()));
    expected += line;
  }
  expected += "Done! \n";
  const std::vector<unsigned char> text = ReadBytes(Path("Gpart.msg"));
  EXPECT_EQ(std::string(text.begin(), text.end()), expected);
  EXPECT_NE(errors.find(expected), std::string::npos);
  EXPECT_NE(expected.find("Region #    1 , type = Surface"), std::string::npos);
  EXPECT_DOUBLE_EQ(GetGenDefaultsProgress(), (regions - 1) * 100.0 / regions);
  ClearGenDefaultsProgress();
  EXPECT_EQ(GetGenDefaultsProgress(), 0.0);
}

}  // namespace generate_defaults_test

namespace generate_defaults_test {

// "-r" gives every region kind its own engine over the named file; regions
// whose lines came from the region file keep them, so a table that resets
// leaves the support STL as it was.
TEST_F(GenerateDefaultsTest, RulesFileIsReadOncePerRegionKind) {
  const Mesh table = OnPlatform(synthetic_meshes::Table(), 2.0f, 2.0f);
  const std::string odf = FindRegions(table, "table");
  ASSERT_EQ(Generate(odf), 0);
  const std::vector<unsigned char> basic = ReadBytes(Path("table_s.stl"));

  const std::string rules = Path("table.rules");
  std::string text;
  for (const char* kind : {"Surface", "Line", "Point"})
    text += std::string("+Start ") + kind + " rules\n-No 0 : : : : reset\n-" + kind + "\n";
  std::ofstream(rules) << text;
  FindRegions(table, "table");
  testing::internal::CaptureStdout();
  EXPECT_EQ(Generate(odf, {"-r", rules}), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  // Each engine rejects the malformed line of its own section only.
  for (const char* kind : {"Surface", "Line", "Point"})
    EXPECT_NE(out.find(std::string("Rule line skipped (no value followed by ':'): ") + kind),
              std::string::npos)
        << out;
  EXPECT_EQ(ReadBytes(Path("table_s.stl")), basic);
}

// Two ledges on one wall: the low one's underside at 0.4 right of the wall,
// the high one's at 1.0 left of it. Seen from the front, x to the right.
Mesh TwoLedges() {
  return OnPlatform(synthetic_meshes::ExtrudeXZ({{0, 0},
                                                 {0.3f, 0},
                                                 {0.3f, 0.4f},
                                                 {0.8f, 0.4f},
                                                 {0.8f, 0.5f},
                                                 {0.3f, 0.5f},
                                                 {0.3f, 1.2f},
                                                 {-0.5f, 1.2f},
                                                 {-0.5f, 1.0f},
                                                 {0, 1.0f}},
                                                0.0f, 1.0f),
                    2.0f, 2.0f);
}

TEST_F(GenerateDefaultsTest, HybridRunTakesEachRegionsParametersFromItsHeightBand) {
  const std::string web = Path("web.prm");  // not ".srg": web supports
  fs::copy_file(kSupportParameters, web);
  // Without gussets, which may hold the high ledge alone, from its wall.
  std::ofstream(web, std::ios::app) << "-Use Gussets \t0.000000\n";
  struct Case {
    const char* what;
    std::vector<float> heights;
    std::vector<std::string> files;
    bool low, high, strands;
  };
  const Case cases[] = {
      {"low band unsupported; the high ledge is above every band: last file",
       {0.7f, 0.8f},
       {"", kSupportParameters},
       false,
       true,
       false},
      {"high band unsupported", {0.7f, 5.0f}, {kSupportParameters, ""}, true, false, false},
      {"high band web", {0.7f, 5.0f}, {"", web}, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string odf = FindRegions(TwoLedges(), "ledges");
    const std::string stl = Path("ledges_s.stl");
    fs::remove(stl);
    const char* argv[] = {"GenerateDefaultsMain", odf.c_str()};
    ASSERT_EQ(GenerateHybridDefaults(2, argv, c.heights, c.files, kBuildExtent, kBuildExtent,
                                     kBuildExtent, 1, 1),
              0);
    const std::vector<unsigned char> bytes = ReadBytes(stl);
    ASSERT_GE(bytes.size(), 84u);
    const std::uint32_t count = U32(bytes, 80);
    ASSERT_EQ(bytes.size(), 84u + 50u * count);
    bool low = false, high = false, strands = false;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t at = 84 + 50 * static_cast<std::size_t>(i);
      const float x = (F32(bytes, at + 12) + F32(bytes, at + 24) + F32(bytes, at + 36)) / 3;
      // The wall stands from x 2.0 to 2.3.
      if (x > 2.3f) low = true;
      if (x < 2.0f) high = true;
      if (U16(bytes, at + 48) != 0) strands = true;
    }
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
    EXPECT_EQ(strands, c.strands);
  }

  const std::string odf = FindRegions(TwoLedges(), "ledges");
  const char* argv[] = {"GenerateDefaultsMain", odf.c_str()};
  for (const auto& [heights, files] :
       {std::pair<std::vector<float>, std::vector<std::string>>{{0.7f}, {"", ""}},
        {{}, {}},
        {{0.7f}, {Path("missing.srg")}}})
    EXPECT_EQ(GenerateHybridDefaults(2, argv, heights, files, kBuildExtent, kBuildExtent,
                                     kBuildExtent, 1, 1),
              1);
}

}  // namespace generate_defaults_test

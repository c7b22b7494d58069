// Region finding end to end: a work STL in, the triangle list file and the
// culled, sorted region definition file out, called the way the job runner
// calls it.
#include "korvoit/SupportGeneration/ctl2odf.h"

#include "korvoit/SupportGeneration/compressed.h"
#include "korvoit/SupportGeneration/ctl2odf_status.h"
#include "korvoit/SupportGeneration/grid_index.h"
#include "korvoit/SupportGeneration/line_region.h"
#include "korvoit/SupportGeneration/master_grid.h"
#include "korvoit/SupportGeneration/mesh_edges.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/odf.h"
#include "korvoit/SupportGeneration/region.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/region_manager.h"
#include "korvoit/SupportGeneration/region_settings.h"
#include "korvoit/SupportGeneration/solid_rep.h"
#include "tests/korvoit/SupportGeneration/support_fixture.h"
#include "tests/korvoit/SupportGeneration/synthetic_meshes.h"
#include "tests/korvoit/SupportGeneration/work_stl_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;
using work_stl_fixture::Mesh;

using work_stl_fixture::kIdentity;

// The angle the job runner passes from the shipped configuration.
constexpr int kJobAngle = 45;

Mesh Moved(Mesh mesh, float dx, float dy, float dz) {
  for (auto& t : mesh) {
    for (auto& v : t.v) {
      v[0] += dx;
      v[1] += dy;
      v[2] += dz;
    }
  }
  return mesh;
}

Mesh Joined(std::initializer_list<Mesh> parts) {
  Mesh all;
  for (const Mesh& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::string Text(const std::string& path) {
  const std::vector<unsigned char> bytes = work_stl_fixture::ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Runs in a fresh folder that is also the working folder (the message file
// lands there), with every process-wide value at its start.
class Ctl2odfTest : public support_fixture::GlobalsTempDirTest {
 protected:
  void SetUp() override {
    support_fixture::GlobalsTempDirTest::SetUp();
    previous_dir_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_dir_);
    support_fixture::GlobalsTempDirTest::TearDown();
  }

  // ctl2odf with the job runner's numbers for an argument vector.
  static int Call(std::vector<const char*> argv, int units = kUnitsInches, bool convert = true) {
    return ctl2odf(static_cast<int>(argv.size()), argv.data(), kJobAngle, 50, 0, 1, 0.0f, 0.0f, 0.0,
                   0.0f, 1, units, convert, kIdentity);
  }

  // The job runner's call on the work STL of the mesh: "ctl2odfMain", the
  // ".ctl", "-p", the parameter file, the work STL; extra options after it.
  int RunJob(const Mesh& mesh, const std::string& parameters, std::vector<const char*> extra = {},
             int units = kUnitsInches) {
    work_stl_fixture::WriteWorkStl(Path("part_velmora.stl"), mesh);
    work_ = Path("part_velmora.stl");
    ctl_ = Path("part_velmora.ctl");
    odf_ = Path("part_velmora.odf");
    parameters_ = parameters;
    std::vector<const char*> argv = {"ctl2odfMain", ctl_.c_str(), "-p", parameters_.c_str(),
                                     work_.c_str()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return Call(argv, units);
  }

  // The regions of a region definition file (the finished one by default),
  // in file order.
  std::vector<REGION*> ReadRegions(REGION_MANAGER& manager, const std::string& path = "") {
    const std::string& odf = path.empty() ? odf_ : path;
    std::FILE* file = std::fopen(odf.c_str(), "rb");
    EXPECT_NE(file, nullptr);
    std::vector<REGION*> regions;
    if (file == nullptr) return regions;
    EXPECT_GE(manager.read_odf(odf, file, false), 0);
    std::fclose(file);
    for (int i = 0; i < manager.num_regions(); ++i) regions.push_back(manager.region(i));
    return regions;
  }

  fs::path previous_dir_;
  std::string work_, ctl_, odf_, parameters_;
};

// A table (a square ring under its top), an inverted pyramid (a point) and
// two inverted roofs (ridge lines), the shorter first, each shell on its
// own: the passes find them in an order that is not the design order.
Mesh PartWithSurfacesLinesAndPoints() {
  using namespace synthetic_meshes;
  return Joined({Moved(InvertedPyramid(), 4.0f, 0.0f, 0.5f), Table(),
                 Moved(InvertedRoof(0.6f), 3.0f, 0.0f, 0.5f),
                 Moved(InvertedRoof(1.5f), 2.0f, 0.0f, 0.5f)});
}

TEST_F(Ctl2odfTest, JobCallWritesCulledSortedRegionFile) {
  SetSupportGenerationParams(true, 0.2);
  ASSERT_EQ(RunJob(PartWithSurfacesLinesAndPoints(), Path("missing.srg")), 0);
  EXPECT_EQ(GetCtl2odfProgress(), 100.0);
  EXPECT_TRUE(fs::is_regular_file(ctl_));

  const std::string text = Text(odf_);
  EXPECT_EQ(text.rfind("VERSION 3.0100 GRIDSIZE 50 UNITS", 0), 0u) << text.substr(0, 60);
  EXPECT_NE(text.find("COMPONENT part_velmora.ctl\n"), std::string::npos);
  // Point regions come back as short lines.
  EXPECT_EQ(text.find("POINT_RGN"), std::string::npos);

  REGION_MANAGER manager;
  const std::vector<REGION*> regions = ReadRegions(manager);
  std::vector<double> lengths;
  bool line_seen = false;
  int surfaces = 0;
  for (REGION* region : regions) {
    if (auto* line = dynamic_cast<LINE_REGION*>(region)) {
      line_seen = true;
      lengths.push_back(line->line->length());
    } else {
      ++surfaces;
      EXPECT_FALSE(line_seen) << "a surface record after a LINE record";
    }
  }
  EXPECT_GE(surfaces, 1);
  ASSERT_GE(lengths.size(), 3u);
  for (std::size_t i = 1; i < lengths.size(); ++i) EXPECT_GE(lengths[i - 1], lengths[i]) << i;
}

// The edge and point records the passes write come back out of the region
// manager as support generation sees them: an edge quantised to the grid, a
// point as a 10-unit line along Y. Writing them again and reading that back
// changes no byte.
TEST_F(Ctl2odfTest, PassRecordsReadBackAsSupportGenerationSeesThem) {
  using Vertex = std::array<int, 3>;
  using synthetic_meshes::InvertedPyramid;
  using synthetic_meshes::InvertedRoof;
  // A ridge from (300, 0, 0) to (300, 1000, 0) and a tip at (2500, 500, 0).
  auto model = synthetic_meshes::BuildEdgeModel(
      Joined({InvertedRoof(), Moved(InvertedPyramid(), 2.0f, 0.0f, 0.0f)}));
  ASSERT_EQ(model->status, 0);
  korvoit::regionfinding::state().ThinRegionFactor = 1.0 / 25.4;
  ConvertOverhangRegionConstants(kUnitsInches);
  ODF odf;
  std::FILE* file = odf.open_odf(Path("part.ctl"));
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(odf.write_version(file, Ctl2OdfreleaseNumValue, korvoit::mesh::state().grid_size), 0);
  ASSERT_EQ(odf.write_units(file), 0);
  ASSERT_EQ(odf.write_global_params(file), 0);
  {
    MASTER_GRID master(model->list, korvoit::mesh::state().grid_size);
    EXPECT_EQ(find_and_write_regions(file, model->list, model->triangles, model->triangle_count,
                                     master, 0.0f),
              kRegionsWritten);
  }
  std::fclose(file);
  EXPECT_EQ(GetCtl2odfProgress(), 100.0);
  ASSERT_NE(Text(odf.path).find("POINT_RGN "), std::string::npos);

  REGION_MANAGER manager;
  std::vector<std::vector<Vertex>> lines;
  for (REGION* region : ReadRegions(manager, odf.path)) {
    auto* line = dynamic_cast<LINE_REGION*>(region);
    if (line == nullptr) continue;
    std::vector<Vertex> vertices;
    LIST_ITEM* it = line->line->vertices.first;
    for (int k = 0; k < line->line->vertices.count; ++k, it = it->next) {
      const auto* v = static_cast<const N2_VERTEX*>(it->data);
      vertices.push_back({v->x, v->y, v->z});
    }
    if (vertices.size() > 1 && vertices.front()[1] > vertices.back()[1])
      std::reverse(vertices.begin(), vertices.end());
    lines.push_back(vertices);
  }
  std::vector<Vertex> ridge;
  for (int y = 0; y <= 1000; y += 50) ridge.push_back({300, y, 0});
  const std::vector<Vertex> tip = {{2500, 495, 0}, {2500, 505, 0}};
  EXPECT_EQ(lines, (std::vector<std::vector<Vertex>>{ridge, tip}));

  // The first dump turns the point into a LINE record, whose vertices are
  // marked as quantised when read back; from then on a re-dump is identical.
  ASSERT_EQ(manager.dump_odf(Path("first.odf")), 0);
  REGION_MANAGER again;
  ReadRegions(again, Path("first.odf"));
  ASSERT_EQ(again.dump_odf(Path("second.odf")), 0);
  REGION_MANAGER third;
  ReadRegions(third, Path("second.odf"));
  ASSERT_EQ(third.dump_odf(Path("third.odf")), 0);
  EXPECT_EQ(Text(Path("third.odf")), Text(Path("second.odf")));
  EXPECT_EQ(Text(Path("second.odf")).size(), Text(Path("first.odf")).size());
}

// The platform holds up what rests on it: faces, edges and points lying
// within one layer of it need no support, whether flat on it or touching it
// with a tip; lifted higher, the same part gets its regions.
TEST_F(Ctl2odfTest, WhatRestsWithinOneLayerOfThePlatformNeedsNoSupport) {
  using synthetic_meshes::Block;
  using synthetic_meshes::InvertedPyramid;
  constexpr double kLayer = 0.01;  // inches
  struct Case {
    const char* name;
    Mesh part;
    double layer;
    int regions;
  };
  const Case cases[] = {
      {"block on the platform", Block(0, 0, 0, 1, 1, 0.5f), kLayer, 0},
      {"block half a layer up", Block(0, 0, 0.005f, 1, 1, 0.5f), kLayer, 0},
      {"block three layers up", Block(0, 0, 0.03f, 1, 1, 0.5f), kLayer, 1},
      {"block just above, no layer given", Block(0, 0, 0.005f, 1, 1, 0.5f), 0.0, 1},
      {"block on it, no layer given", Block(0, 0, 0, 1, 1, 0.5f), 0.0, 0},
      {"tip on the platform", InvertedPyramid(), kLayer, 0},
      {"tip three layers up", Moved(InvertedPyramid(), 0, 0, 0.03f), kLayer, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    work_stl_fixture::WriteWorkStl(Path("part_velmora.stl"), c.part);
    odf_ = Path("part_velmora.odf");
    const std::string ctl = Path("part_velmora.ctl");
    const std::string work = Path("part_velmora.stl");
    const char* argv[] = {"ctl2odfMain", ctl.c_str(), "-p", "missing.srg", work.c_str()};
    ASSERT_EQ(ctl2odf(5, argv, kJobAngle, 50, 0, 1, 0.0f, 0.0f, c.layer, 0.0f, 1, kUnitsInches,
                      true, kIdentity),
              0);
    REGION_MANAGER manager;
    EXPECT_EQ(static_cast<int>(ReadRegions(manager).size()), c.regions);
  }
}

TEST_F(Ctl2odfTest, VersionPrintsReleaseAndTouchesNoFile) {
  const std::string ctl = Path("part.ctl");
  for (std::vector<const char*> argv :
       {std::vector<const char*>{"ctl2odfMain", ctl.c_str(), "-version"},
        std::vector<const char*>{"ctl2odfMain", ctl.c_str(), "-p", "x.srg", "-version"}}) {
    CaptureStdout();
    EXPECT_EQ(Call(argv, kUnitsInches, false), 1);
    EXPECT_EQ(GetCapturedStdout(), "3.01\n");
  }
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(Ctl2odfTest, TrianglesSharingNoEdgeAreRefused) {
  CaptureStdout();
  const int result = RunJob(work_stl_fixture::SeparateTriangles(20), Path("missing.srg"));
  const std::string out = GetCapturedStdout();
  EXPECT_EQ(result, 1);
  EXPECT_NE(out.find("ERROR: Too many segments: invalid stl file.\nFix file using trevisk.\n"),
            std::string::npos)
      << out;
  EXPECT_FALSE(fs::exists(odf_));
}

TEST_F(Ctl2odfTest, ParameterFileSettingsReachTheHeader) {
  struct Case {
    const char* name;
    const char* file;      // null: no such file
    const char* expected;  // a line of the PARAMETERS section
  };
  const Case cases[] = {
      {"missing file gives the defaults", nullptr, "-Minimum Angle \t25.000000\n"},
      {"missing file gives the default inset", nullptr, "-Unsupported Inset \t0.005000\n"},
      {"file value", "-Minimum Angle \t40.0\n", "-Minimum Angle \t40.000000\n"},
      {"inset 2.0 takes the replacement", "-Unsupported Inset \t2.0\n",
       "-Unsupported Inset \t0.000000\n"},
      {"inset 1.999 stays", "-Unsupported Inset \t1.999\n", "-Unsupported Inset \t1.999000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string srg = Path("mode.srg");
    fs::remove(srg);
    if (c.file != nullptr) work_stl_fixture::WriteBytes(srg, {c.file, c.file + strlen(c.file)});
    ASSERT_EQ(RunJob(synthetic_meshes::Table(), srg), 0);
    EXPECT_NE(Text(odf_).find(c.expected), std::string::npos);
  }
  // The angle argument wins over the file's "Minimum Angle".
  EXPECT_EQ(korvoit::regionfinding::state().max_angle, static_cast<float>(kJobAngle));
}

TEST_F(Ctl2odfTest, ReportStatusWritesOneStreamToStandardErrorAndMessageFile) {
  CaptureStderr();
  const int result = RunJob(synthetic_meshes::Table(), Path("missing.srg"), {"-reportstatus"});
  const std::string errors = GetCapturedStderr();
  ASSERT_EQ(result, 0);
  const std::string message = Text(Path("Opart_velmora.msg"));
  EXPECT_EQ(message, errors);
  for (const char* heading :
       {"Constructing Upfacing surfaces: \n", "Constructing downfacing regions: \n",
        "Constructing Line Regions: \n", "Constructing Point Regions:\n"}) {
    EXPECT_NE(message.find(heading), std::string::npos) << heading;
  }
  const std::string tail = "done!\nProcess terminated normally!\n";
  ASSERT_GE(message.size(), tail.size());
  EXPECT_EQ(message.substr(message.size() - tail.size()), tail);
}

TEST_F(Ctl2odfTest, AbortedRunFailsUntilTheRequestIsWithdrawn) {
  AbortCtl2odf(true);
  EXPECT_EQ(RunJob(synthetic_meshes::Table(), Path("missing.srg")), 1);
  EXPECT_EQ(GetCtl2odfProgress(), 25.0);
  ClearCtl2odfProgress();
  EXPECT_EQ(GetCtl2odfProgress(), 0.0);

  AbortCtl2odf(false);
  EXPECT_EQ(RunJob(synthetic_meshes::Table(), Path("missing.srg")), 0);
  EXPECT_EQ(GetCtl2odfProgress(), 100.0);
}

// A part whose support grid would be beyond the box limit (one vertex of a
// 10 mm cube dragged 10 km away, or a plain part under a lowered limit)
// fails with message 38 before any grid is allocated or the region file is
// begun.
TEST_F(Ctl2odfTest, PartWhoseGridWouldBeBeyondTheLimitFailsBeforeAnythingIsWritten) {
  Mesh far_corner = synthetic_meshes::Block(0, 0, 0, 10, 10, 10);
  for (auto& t : far_corner)
    for (auto& v : t.v)
      if (v[0] == 10 && v[1] == 10 && v[2] == 10) v[1] = 1e7f;
  struct Case {
    const char* name;
    Mesh part;
    int units;
    std::int64_t limit;
  };
  const Case cases[] = {
      {"10 mm cube with a corner at y = 1e7", far_corner, kUnitsMillimetres, kDefaultGridBoxLimit},
      {"table under a limit of 100 boxes", synthetic_meshes::Table(), kUnitsInches, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    korvoit::mesh::state().grid_box_limit = c.limit;
    CaptureStdout();
    EXPECT_EQ(RunJob(c.part, Path("missing.srg"), {}, c.units), 1);
    const std::string out = GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: Grid extents out of range:\n"), std::string::npos) << out;
    EXPECT_NE(out.find("boxes, more than the limit of " + std::to_string(c.limit)),
              std::string::npos)
        << out;
    EXPECT_FALSE(fs::exists(odf_));
    EXPECT_EQ(korvoit::regionfinding::state().solid_rep, nullptr);
  }
}

TEST_F(Ctl2odfTest, ShortArgumentVectorsAreNotReadPast) {
  // Exactly argc entries and no terminating null: a read past the end is
  // caught by the address sanitizer.
  ASSERT_EQ(RunJob(synthetic_meshes::Table(), Path("missing.srg")), 0);
  fs::remove(odf_);
  EXPECT_EQ(Call({"ctl2odfMain", ctl_.c_str(), "-p"}, kUnitsInches, false), 0);
  EXPECT_TRUE(fs::exists(odf_));

  CaptureStdout();
  EXPECT_EQ(Call({"ctl2odfMain"}, kUnitsInches, false), 1);
  // Converting needs the work STL in the fifth entry.
  EXPECT_EQ(Call({"ctl2odfMain", ctl_.c_str(), "-p", "x.srg"}, kUnitsInches, true), 1);
  EXPECT_NE(GetCapturedStdout().find("Usage: ctl2odf filename.ctl"), std::string::npos);
}

TEST_F(Ctl2odfTest, TriangleListThatCannotBeReadWholeFails) {
  ASSERT_EQ(RunJob(synthetic_meshes::Table(), Path("missing.srg")), 0);
  fs::remove(odf_);
  // Vertices whole, triangles cut short.
  fs::resize_file(ctl_, fs::file_size(ctl_) - 8);
  CaptureStdout();
  EXPECT_EQ(Call({"ctl2odfMain", ctl_.c_str()}, kUnitsInches, false), 1);
  EXPECT_NE(GetCapturedStdout().find("ERROR: Trouble reading file:\n" + ctl_), std::string::npos);
  EXPECT_FALSE(fs::exists(odf_));
}

TEST_F(Ctl2odfTest, CorruptRegionFileFailsCullingAndStaysAsItWas) {
  ASSERT_EQ(RunJob(synthetic_meshes::Table(), Path("missing.srg")), 0);
  // A SURFACE record whose body breaks off.
  std::string text = Text(odf_);
  text += "SURFACE \x01\x02";
  work_stl_fixture::WriteBytes(odf_, {text.begin(), text.end()});
  CaptureStdout();
  EXPECT_EQ(remove_and_cull_bad_regions(ctl_, korvoit::regionfinding::state().solid_rep.get()), 1);
  EXPECT_EQ(sort_regions(ctl_), 1);
  GetCapturedStdout();
  EXPECT_EQ(Text(odf_), text);
}

TEST_F(Ctl2odfTest, OverhangThresholdFollowsTheUnits) {
  EXPECT_EQ(SetSupportGenerationParams(false, 2.54), 2.54);
  EXPECT_FALSE(korvoit::regionfinding::state().Enbl_RemoveOverhangRegions);
  ConvertOverhangRegionConstants(kUnitsInches);
  EXPECT_DOUBLE_EQ(korvoit::regionfinding::state().OverhangRegionThreshold, 0.1);
  ConvertOverhangRegionConstants(kUnitsMillimetres);
  EXPECT_DOUBLE_EQ(korvoit::regionfinding::state().OverhangRegionThreshold, 2.54);
}

TEST_F(Ctl2odfTest, SideFileIsAnEmptyBinaryStl) {
  ASSERT_EQ(RunJob(synthetic_meshes::Table(), Path("missing.srg"), {"-sup_orvane"}), 0);
  const std::vector<unsigned char> bytes = work_stl_fixture::ReadBytes(Path("part_velmora_ss.stl"));
  ASSERT_EQ(bytes.size(), 84u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 25), "Orvane Supports stl file ");
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 25, bytes.end()),
            std::vector<unsigned char>(59, 0));
}

}  // namespace

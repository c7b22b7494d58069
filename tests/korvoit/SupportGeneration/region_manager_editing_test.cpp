/*
 * Tests of editing the region list of a REGION_MANAGER in memory and of writing support STL files
 * from chosen regions. The helpers build regions and up-facing surfaces directly and append them
 * to one manager, so a region's index is the order in which it was added until an edit removes
 * something. The editing tests run an operation and check which regions survive, in what order and
 * with which boxes or vertices. The STL tests compare files byte for byte with records dumped
 * straight from the same regions.
 */
#include "korvoit/SupportGeneration/region_manager.h"

#include "korvoit/SupportGeneration/compressed.h"
#include "korvoit/SupportGeneration/gusset_base.h"
#include "korvoit/SupportGeneration/line_region.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/point_region.h"
#include "korvoit/SupportGeneration/support_stl.h"
#include "korvoit/SupportGeneration/support_stl_groups.h"
#include "korvoit/SupportGeneration/surface_grid.h"
#include "korvoit/SupportGeneration/surface_region.h"
#include "korvoit/SupportGeneration/units.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/korvoit/SupportGeneration/support_fixture.h"
#include "tests/korvoit/SupportGeneration/vertex_fixture.h"
#include "tests/korvoit/SupportGeneration/work_stl_fixture.h"

namespace {

using Point = vertex_fixture::Pt;
using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
using vertex_fixture::Line;
using vertex_fixture::Rectangle;
using work_stl_fixture::ReadBytes;

using vertex_fixture::Fill;

// A box without height holds kEmptyHeight, so the count shows how much of a grid an edit has left:
// a full 6 by 3 grid gives 18.
int Covered(const SURFACE_REGION& region) {
  int n = 0;
  for (int i = 0; i < region.x_num; ++i)
    for (int j = 0; j < region.y_num; ++j) n += region.height(i, j) != kEmptyHeight ? 1 : 0;
  return n;
}

using vertex_fixture::U32;

// GoogleTest constructs a new fixture for each test, so every test starts with an empty manager_
// and numbers its regions from 0.
class RegionEditingTest : public support_fixture::GlobalsTempDirTest {
 protected:
  // Regions are appended to the manager, which owns them.
  LINE_REGION* AddLine(const std::vector<Point>& points) {
    POINT_REGION point(0, 0, 0);
    // The point only satisfies the constructor; the line is replaced right after, so the extents
    // have to be computed for the new vertices.
    auto* region = new LINE_REGION(&point);
    region->line = Line(points);
    region->line->calculate_extents();
    Add(region);
    return region;
  }
  SURFACE_REGION* AddSurface(int x0, int y0, int x1, int y1, int z) {
    auto* region = new SURFACE_REGION(Rectangle(x0, y0, x1, y1, z));
    Fill(*region, z);
    region->params.set("Support Bottom", 0);
    Add(region);
    return region;
  }
  // A region of n triangles; triangle i spans x = first_x + i.
  REGION* AddTriangles(int n, float first_x) {
    auto* region = new POINT_REGION(0, 0, 0);
    region->SetPlatformMinMax(0, 0, 0, 20, 20, 20, 1000.0f);
    // Different first_x values keep the regions apart in x, for instance 1..2, 5..7 and 10..13 in
    // the STL tests, so a byte comparison notices a wrong region or a wrong order.
    for (int i = 0; i < n; ++i) {
      const float x = first_x + static_cast<float>(i);
      EXPECT_EQ(region->add_tri(x, 1, 3, x + 0.5f, 1, 1, x, 2, 2, 0, false), 1);
    }
    Add(region);
    return region;
  }
  void AddUpfacing(int x0, int y0, int x1, int y1, int z) {
    auto* grid = new SURFACE_GRID(Rectangle(x0, y0, x1, y1, z));
    Fill(*grid, z);
    manager_.upfacing.append(grid);
  }
  // Points each region at the head of the up-facing list, a link that reading a region file would
  // otherwise set. Call it once the regions and surfaces are in place: a region appended later is
  // not visited.
  void LinkUpfacing() {
    for (int i = 0; i < manager_.num_regions(); ++i)
      manager_.region(i)->upfacing_start = manager_.upfacing.first;
  }
  // The records dump_stl writes for the regions, one after the other.
  std::vector<unsigned char> Records(const std::vector<int>& indices) {
    std::FILE* file = std::tmpfile();
    for (int index : indices) manager_.region(index)->dump_stl(file, true);
    // The position after the last write is the total size, so it has to be taken before the
    // rewind.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(std::ftell(file)));
    std::rewind(file);
    EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    return bytes;
  }

  REGION_MANAGER manager_;

 private:
  void Add(REGION* region) { manager_.regions.append(region); }
};

// ------------------------------------------------------------ region editing

TEST_F(RegionEditingTest, MergeCloseRegionsRepeatsPassesUntilNoneIsAbsorbed) {
  // The middle piece joins the first line in the first pass; only then does
  // the third line come within reach of the first's end.
  LINE_REGION* first = AddLine({{0, 0, 100}, {100, 0, 100}});
  AddLine({{170, 0, 100}, {250, 0, 100}});
  AddLine({{105, 0, 100}, {160, 0, 100}});
  AddLine({{0, 1000, 100}, {100, 1000, 100}});
  // With a reach of 20 the gap from 100 to 170 is too wide, but 100 to 105 is not; once the line
  // ends at 160, the gap to 170 is only 10. The result counts absorbed regions, so 4 - 2 = 2
  // remain.
  EXPECT_EQ(manager_.merge_close_regions(20), 2);
  ASSERT_EQ(manager_.num_regions(), 2);
  EXPECT_EQ(manager_.region(0), first);
  EXPECT_EQ(
      vertex_fixture::Points(*first->line),
      (std::vector<Point>{
          {0, 0, 100}, {100, 0, 100}, {105, 0, 100}, {160, 0, 100}, {170, 0, 100}, {250, 0, 100}}));
  EXPECT_EQ(manager_.merge_close_regions(20), 0);
}

TEST_F(RegionEditingTest, RemoveRegionsOnUpfacersKeepsOnlyRegionsAboveThem) {
  AddUpfacing(0, 0, 190, 140, 300);
  AddLine({{10, 10, 300}, {150, 10, 305}});  // lies on the surface
  LINE_REGION* above = AddLine({{10, 10, 600}, {150, 10, 600}});
  AddSurface(0, 0, 190, 140, 300);  // flush with it
  SURFACE_REGION* high = AddSurface(0, 0, 190, 140, 700);
  LinkUpfacing();
  // With a tolerance of 20, the line at 300 to 305 counts as lying on the surface at 300 and goes,
  // while the regions at 600 and 700 stay in their former order.
  manager_.remove_regions_on_upfacers(20);
  ASSERT_EQ(manager_.num_regions(), 2);
  EXPECT_EQ(manager_.region(0), above);
  EXPECT_EQ(manager_.region(1), high);
}

TEST_F(RegionEditingTest, RegionSubtractionDeletesRegionsLeftWithoutBoxes) {
  // The lower surface spans columns 0..5 (x 0..299); the first upper one
  // lies wholly over it, the second over its last column only.
  AddSurface(100, 0, 190, 140, 500);
  SURFACE_REGION* lower = AddSurface(0, 0, 290, 140, 300);
  SURFACE_REGION* partly = AddSurface(250, 0, 440, 140, 500);
  manager_.do_region_subtraction();
  ASSERT_EQ(manager_.num_regions(), 2);
  EXPECT_EQ(manager_.region(0), lower);
  // The lower grid keeps its 6 by 3 boxes. The second upper one spans columns 5..8, 12 boxes, and
  // loses the 3 in column 5, which leaves 9. The first one, columns 2..3, loses everything and is
  // deleted, so the lower one moves to index 0.
  EXPECT_EQ(Covered(*lower), 18);
  EXPECT_EQ(manager_.region(1), partly);
  EXPECT_EQ(Covered(*partly), 9);
}

TEST_F(RegionEditingTest, CombineSurfaceRegionsJoinsGridsLinesAndGussets) {
  SURFACE_REGION* first = AddSurface(0, 0, 190, 140, 300);
  SURFACE_REGION* second = AddSurface(150, 0, 340, 140, 310);
  first->support_lines.AddPolyline(*Line({{10, 10, 300}, {180, 10, 300}}));
  second->hatch_lines.AddPolyline(*Line({{200, 50, 310}, {330, 50, 310}}));
  const auto leg = Line({{300, 70, 310}, {300, 70, 0}});
  const float direction[2] = {1.0f, 0.0f};
  second->add_gusset_base(std::make_unique<GUSSET_BASE>(leg.get(), direction));
  AddLine({{0, 500, 100}, {50, 500, 100}});

  // Refused pairs return -1 and must leave the list alone: a region with itself, one that is no
  // surface, and an index past the end.
  EXPECT_EQ(manager_.combine_surfaceRegions(0, 0), -1);
  EXPECT_EQ(manager_.combine_surfaceRegions(0, 2), -1) << "a line region";
  EXPECT_EQ(manager_.combine_surfaceRegions(0, 7), -1);
  ASSERT_EQ(manager_.num_regions(), 3);

  ASSERT_EQ(manager_.combine_surfaceRegions(0, 1), 0);
  ASSERT_EQ(manager_.num_regions(), 2);
  EXPECT_EQ(manager_.region(0), first);
  // Columns 0..3 and 3..6 join to 7; 12 + 12 boxes minus the 3 shared in column 3 make 21.
  EXPECT_EQ(first->x_num, 7);
  EXPECT_EQ(Covered(*first), 21);
  EXPECT_EQ(first->support_lines.polylines.count, 1);
  EXPECT_EQ(first->hatch_lines.polylines.count, 1);
  EXPECT_EQ(first->hatch_lines.max[0], 330) << "extents recomputed";
  EXPECT_EQ(first->gusset_bases.count, 1);
}

TEST_F(RegionEditingTest, AccessorsAndTheUnbuiltSplit) {
  for (const char* name : {"/w/part.ctl", "/w/part.slc", "/w/part.stl", "/w/part"}) {
    auto* component = new COMPRESSED_STL();
    component->name(name);
    manager_.components.append(component);
  }
  EXPECT_EQ(manager_.GetNumOfComponents(), 4);
  // The type follows from the extension: .ctl gives 1, .slc gives 2, anything else here gives 0.
  EXPECT_EQ(manager_.Type(0), 1);
  EXPECT_EQ(manager_.Type(1), 2);
  EXPECT_EQ(manager_.Type(2), 0);
  EXPECT_EQ(manager_.Type(3), 0);
  EXPECT_EQ(manager_.Type(4), 0) << "out of range";
  EXPECT_EQ(GetNameExtensionOnly("a.b.slc"), ".slc");
  EXPECT_EQ(GetNameExtensionOnly("part"), "");
  EXPECT_EQ(manager_.GetComponent(-1), nullptr);

  AddUpfacing(0, 0, 100, 100, 10);
  EXPECT_NE(manager_.upface(0), nullptr);
  EXPECT_EQ(manager_.upface(1), nullptr);
  *inch_part() = 0;
  EXPECT_EQ(manager_.GetUnits(), 0);
  *inch_part() = 1;
  EXPECT_EQ(manager_.GetUnits(), 1);

  int a = 0, b = 0;
  CaptureStdout();
  EXPECT_EQ(manager_.split_region(0, &a, &b), -1);
  const std::string said = GetCapturedStdout();
  EXPECT_THAT(said, HasSubstr("WARNING: Not implemented:"));
  EXPECT_THAT(said, HasSubstr("REGION_MANAGER::split_region(int,int*,int*)"));
}

TEST_F(RegionEditingTest, SurfaceComparisonsUseTheFirstOutlinePolygon) {
  SURFACE_REGION* small = AddSurface(0, 0, 100, 100, 300);
  SURFACE_REGION* large = AddSurface(0, 0, 400, 50, 300);  // larger area and perimeter
  // A result of 1 means the first argument is the smaller. By their corners the two measure 100 by
  // 100 and 400 by 50, so 10000 against 20000 in area and 400 against 900 around.
  EXPECT_EQ(compare_sr_area(small, large), 1);
  EXPECT_EQ(compare_sr_area(large, small), 0);
  EXPECT_EQ(compare_sr_1st_len(small, large), 1);
  EXPECT_EQ(compare_sr_1st_len(large, small), 0);
}

// ------------------------------------------------------------ support files of chosen regions

TEST_F(RegionEditingTest, GroupWriterWritesItsRegionsUnderTheSummedCount) {
  AddTriangles(2, 1);
  AddTriangles(3, 5);
  AddTriangles(4, 10);
  // A null stream is refused without using up a handle, so the first real group still gets 0.
  EXPECT_EQ(manager_.start_stl(nullptr), -1);
  const std::string path = Path("group.stl");
  const int handle = manager_.start_stl(std::fopen(path.c_str(), "wb"));
  ASSERT_EQ(handle, 0);
  EXPECT_EQ(manager_.write_stl(2, handle), 0);
  EXPECT_EQ(manager_.write_stl(0, handle), 0);
  EXPECT_EQ(manager_.write_stl(7, handle), 0) << "names no region: adds nothing";
  EXPECT_EQ(manager_.write_stl(0, handle + 1), -1);
  // The total is known only after the last write_stl, and the stream must be closed before
  // ReadBytes can see the whole file.
  ASSERT_EQ(manager_.end_stl(handle), 0);
  EXPECT_EQ(manager_.end_stl(handle), -1) << "already ended: its stream is closed";
  EXPECT_EQ(manager_.write_stl(1, handle), -1);
  EXPECT_EQ(manager_.end_stl(-1), -1);

  const auto bytes = ReadBytes(path);
  // Regions 2 and 0 hold 4 + 2 = 6 triangles of 50 bytes each behind an 84 byte header, 384 bytes
  // in all.
  ASSERT_EQ(bytes.size(), 84u + 6u * 50u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 32), std::string(kSupportStlHeaderText));
  EXPECT_EQ(U32(bytes, 76), support_stl_marker(6));
  EXPECT_EQ(U32(bytes, 80), 6u);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 84, bytes.end()), Records({2, 0}))
      << "in the order the regions were added";
}

TEST_F(RegionEditingTest, EditedFileHoldsAllRegionsOrTheFlaggedOnes) {
  AddTriangles(2, 1);
  AddTriangles(3, 5);
  AddTriangles(4, 10);
  struct Case {
    const char* what;
    int mode;
    std::vector<int> flags;
    std::vector<int> regions;
  };
  // The zero flags of the first case show that mode 2 ignores them.
  const Case cases[] = {
      {"mode 2: every region, with marker", 2, {0, 0, 0}, {0, 1, 2}},
      {"flagged regions only", 1, {1, 0, 1}, {0, 2}},
      {"only a flag of 1 counts; missing flags count 0", 0, {2, 1}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one path, so each write has to replace the file: the sizes run 84 + 9 * 50 =
    // 534, then 384, then 234.
    const std::string path = Path("edited.stl");
    ASSERT_EQ(manager_.write_stl(path, c.mode, c.flags), 0);
    const auto bytes = ReadBytes(path);
    const auto records = Records(c.regions);
    ASSERT_EQ(bytes.size(), 84u + records.size());
    const std::string text(kEditedSupportStlHeaderText);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<long>(text.size())), text);
    EXPECT_EQ(bytes[text.size()], 0) << "zero padded";
    const auto count = static_cast<std::uint32_t>(records.size() / 50);
    // The marker is stored only in mode 2; otherwise the four bytes at 76 stay zero.
    EXPECT_EQ(U32(bytes, 76), c.mode == 2 ? support_stl_marker(count) : 0u);
    EXPECT_EQ(U32(bytes, 80), count);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 84, bytes.end()), records);
  }
  EXPECT_EQ(manager_.write_stl(Path("no-such-folder/x.stl"), 2, {}), 1);
}

}  // namespace

/*
 * Exercises the surface region, a grid of box heights inside an outline that also carries gusset
 * bases, from its file record and text output through height queries, shape classes, support
 * checks, trimming and merging. Many cases start from a flat rectangle and then empty or raise a
 * few boxes, so an expected result can be traced to those boxes. Coordinates are whole thousandths
 * of an inch and the grid boxes are 50 wide, which is why a span of 190 gives four columns and 140
 * gives three rows. The support checks need the evaluator set up first, and the floor heights
 * handed to a subtraction are taken after the up-facing surfaces have been attached. The module
 * keeps global state, so the fixture resets it around each test.
 */
#include "korvoit/SupportGeneration/surface_region.h"

#include "korvoit/SupportGeneration/gusset_base.h"
#include "korvoit/SupportGeneration/line_region.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/odf.h"
#include "korvoit/SupportGeneration/point_region.h"
#include "korvoit/SupportGeneration/solid_rep.h"
#include "tests/korvoit/SupportGeneration/support_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/korvoit/SupportGeneration/vertex_fixture.h"

namespace {

using Point = vertex_fixture::Pt;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
using vertex_fixture::Line;
using vertex_fixture::Points;

// One closed counter-clockwise polygon through the points.
std::unique_ptr<N_POLYLIST> Outline(std::initializer_list<Point> points) {
  auto outline = std::make_unique<N_POLYLIST>();
  auto ring = Line(points);
  ring->close();
  // release() ends the unique_ptr's ownership here, so from this point the outline's list is the
  // sole holder of the ring.
  outline->polylines.append(ring.release());
  return outline;
}

using vertex_fixture::Rectangle;

// A region over the rectangle with every box at height z.
std::unique_ptr<SURFACE_REGION> FlatRegion(int x0, int y0, int x1, int y1, int z) {
  auto region = std::make_unique<SURFACE_REGION>(Rectangle(x0, y0, x1, y1, z));
  for (int i = 0; i < region->x_num; ++i) {
    // Heights are stored in 16 bits without a sign, so z has to lie within 0..65535 or the cast
    // wraps it.
    for (int j = 0; j < region->y_num; ++j) region->set_height(i, j, static_cast<std::uint16_t>(z));
  }
  return region;
}

// Adds a gusset whose leg drops straight from top to z 0 and which points along +x. The leg is
// destroyed on return while the region keeps the base, so the base cannot go on using the pointer
// it was built from.
void AddGusset(SURFACE_REGION& region, Point top) {
  const auto leg = Line({top, {top.x, top.y, 0}});
  const float direction[2] = {1.0f, 0.0f};
  region.add_gusset_base(std::make_unique<GUSSET_BASE>(leg.get(), direction));
}

// Returns what lies between the start of the stream and its current position, so the caller must
// be positioned at the end of what it wrote. Reading the same count back leaves the stream at that
// end again.
std::string StreamBytes(std::FILE* file) {
  std::string bytes(static_cast<std::size_t>(std::ftell(file)), '\0');
  // A stream that was just written must be repositioned before it may be read, and rewind does
  // that as well as going back to the start.
  std::rewind(file);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  return bytes;
}

using vertex_fixture::Xs;

using vertex_fixture::At;

class SurfaceRegionTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSupportState(); }
  void TearDown() override { ResetSupportState(); }
};

// ------------------------------------------------------------ file record

TEST_F(SurfaceRegionTest, RecordRoundTripsWithGridAndGussetBases) {
  auto region = FlatRegion(0, 0, 190, 140, 300);  // 4 x 3 boxes of 50
  // One empty box and one odd height, at places that are not mirror images, make swapped indices
  // or a lost empty marker show up in the comparison below.
  region->set_height(1, 2, kEmptyHeight);
  region->set_height(3, 0, 250);
  AddGusset(*region, {10, 20, 300});
  AddGusset(*region, {180, 20, 290});
  EXPECT_EQ(region->GetRegionType(), REGION_TYPE::Surface);

  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(region->file_dump(file), 0);
  const std::string first = StreamBytes(file);
  // Tag, then the region block of a region finding record: no parameter
  // lines, the marker with its zero byte and an empty line list.
  const std::string head = std::string("SURFACE SUPPORT_LINES ") + '\0' +
                           std::string("\x01\x00\x00\x00\x00\x00\x00\x00", 8);
  ASSERT_EQ(first.substr(0, head.size()), head);

  // The constructor expects the tag to have been consumed already, so reading starts just behind
  // it.
  std::fseek(file, static_cast<long>(kSurfaceRecordTag.size()), SEEK_SET);
  SURFACE_REGION copy(file);
  ASSERT_EQ(copy.REGION::read_status, 0);
  // Stopping exactly at the end matters because a reader that took too little or too much would
  // misplace whatever follows in the same stream.
  EXPECT_EQ(std::ftell(file), static_cast<long>(first.size())) << "the whole record is read";
  std::fclose(file);

  EXPECT_EQ(copy.GetRegionType(), REGION_TYPE::Surface);
  EXPECT_EQ(copy.cell_reach, SURFACE_REGION::kFileCellReach);
  ASSERT_EQ(copy.x_num, 4);
  ASSERT_EQ(copy.y_num, 3);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(copy.height(i, j), region->height(i, j)) << i << j;
  }
  ASSERT_EQ(copy.gusset_bases.count, 2);
  const auto* base = static_cast<const GUSSET_BASE*>(copy.gusset_bases.last->data);
  EXPECT_EQ(static_cast<const N2_VERTEX*>(base->vline.vertices.first->data)->x, 180);
  EXPECT_EQ(base->direction[0], 1.0f);

  std::FILE* again = std::tmpfile();
  // Dumping the copy and comparing bytes also covers the fields that are not checked one by one
  // above.
  ASSERT_EQ(copy.file_dump(again), 0);
  EXPECT_EQ(StreamBytes(again), first);
  std::fclose(again);
}

TEST_F(SurfaceRegionTest, ShortRecordsAreReportedNotReadPastTheirEnd) {
  auto region = FlatRegion(0, 0, 190, 140, 300);
  AddGusset(*region, {10, 20, 300});
  std::FILE* file = std::tmpfile();
  ASSERT_EQ(region->file_dump(file), 0);
  const std::string body = StreamBytes(file).substr(kSurfaceRecordTag.size());
  std::fclose(file);

  // Cut inside the region block, the outline, the heights, the gusset count
  // and the gusset base.
  const std::size_t gusset_record = 4 + 2 * 24 + 8;
  // The gusset count is the four bytes just before the 60-byte gusset record, so dropping 60 + 2
  // bytes from the end leaves half of the count, and dropping 5 leaves a gusset base without its
  // last bytes.
  for (std::size_t keep : {std::size_t{10}, std::size_t{30}, body.size() - gusset_record - 30,
                           body.size() - gusset_record - 2, body.size() - 5}) {
    SCOPED_TRACE(keep);
    std::FILE* cut = std::tmpfile();
    std::fwrite(body.data(), 1, keep, cut);
    std::rewind(cut);
    // Whatever the failing read prints is captured and dropped. GoogleTest allows one stdout
    // capture at a time, so each has to be fetched before the next round starts another.
    CaptureStdout();
    SURFACE_REGION copy(cut);
    GetCapturedStdout();
    EXPECT_EQ(copy.REGION::read_status, -1);
    std::fclose(cut);
  }

  // A negative gusset count is corrupt.
  std::string negative = body.substr(0, body.size() - gusset_record - 4);
  const std::int32_t count = -1;
  // The count is appended as raw bytes in the machine's own order, and the stream ends right after
  // it.
  negative.append(reinterpret_cast<const char*>(&count), 4);
  std::FILE* bad = std::tmpfile();
  std::fwrite(negative.data(), 1, negative.size(), bad);
  std::rewind(bad);
  CaptureStdout();
  SURFACE_REGION copy(bad);
  GetCapturedStdout();
  EXPECT_EQ(copy.REGION::read_status, -1);
  EXPECT_EQ(copy.gusset_bases.count, 0);
  std::fclose(bad);
}

TEST_F(SurfaceRegionTest, PrintOnIsTheGridTextUnderTheRegionTitle) {
  auto region = FlatRegion(0, 0, 190, 140, 300);
  std::ostringstream grid_text, region_text, streamed;
  // The qualified call bypasses virtual dispatch and gives the plain grid text, which serves as
  // the reference for the region's own output.
  region->SURFACE_GRID::PrintOn(grid_text);
  region->PrintOn(region_text);
  streamed << *region;
  const std::string grid = grid_text.str();
  ASSERT_EQ(grid.rfind("SURFACE_GRID\n", 0), 0u);
  // Apart from the title line the two texts must match to the last character, so a change to the
  // grid's text shows up in the region's text as well.
  EXPECT_EQ(region_text.str(), "SURFACE_REGION\n" + grid.substr(std::strlen("SURFACE_GRID\n")));
  EXPECT_EQ(streamed.str(), region_text.str());
  std::ostringstream through_grid;
  static_cast<const SURFACE_GRID&>(*region).PrintOn(through_grid);
  EXPECT_EQ(through_grid.str(), region_text.str())
      << "called through the grid it prints the region";
}

// ------------------------------------------------------------ queries

TEST_F(SurfaceRegionTest, HeightQueriesOverCoveredAndEmptyBoxes) {
  auto region = FlatRegion(0, 0, 190, 140, 300);
  region->set_height(1, 1, kEmptyHeight);
  region->set_height(2, 1, 120);
  region->set_height(3, 2, 120);
  // This overwrites the empty marker set above, so box (1, 1) is covered again and all twelve
  // boxes have a height, from 120 to 900.
  region->set_height(1, 1, 900);
  EXPECT_EQ(region->obliterated(), 0);

  // The range is only ever widened by the query, so the caller has to seed it inside out. With no
  // covered box the seeds come back untouched, as the end of this test shows.
  int lo = 1000000, hi = -1000000;
  region->DetermineMinMaxZForRegion(lo, hi);
  EXPECT_EQ(lo, 120);
  EXPECT_EQ(hi, 900);

  int column = -1, row = -1;
  // Boxes (2, 1) and (3, 2) tie at 120, and the first one found is kept.
  EXPECT_EQ(region->find_lowest_z_box(&column, &row), 120);
  EXPECT_EQ(column, 2) << "the first such box in column-major order";
  EXPECT_EQ(row, 1);
  N2_VERTEX point;
  EXPECT_EQ(region->find_lowest_z(&point), 1);
  // The point is the centre of the box: column 2 spans 100 to 149 and row 1 spans 50 to 99, giving
  // 125 and 75.
  EXPECT_EQ(point.x, 125);
  EXPECT_EQ(point.y, 75);
  EXPECT_EQ(point.z, 120);

  int z = 0;
  // The height comes from the box under x and y (110 / 50 = column 2, 60 / 50 = row 1), whatever z
  // the point itself has.
  const N2_VERTEX over_box(110, 60, 0);
  EXPECT_EQ(region->z_value(&over_box, &z), 1);
  EXPECT_EQ(z, 120);
  const REGION_CENTER centre = region->get_center_of_extents();
  // This is the middle of the outline, 190 / 2, and not of the grid, whose four boxes reach to 200
  // and would give 100.
  EXPECT_EQ(centre.x, 95);
  EXPECT_EQ(centre.y, 70);

  for (int i = 0; i < region->x_num; ++i) {
    for (int j = 0; j < region->y_num; ++j) region->set_height(i, j, kEmptyHeight);
  }
  EXPECT_EQ(region->obliterated(), 1);
  // With nothing covered the indices are still written, as 0 and 0, so a caller has to test the
  // returned height and not the indices.
  EXPECT_EQ(region->find_lowest_z_box(&column, &row), kEmptyHeight);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(row, 0);
  lo = 1000000;
  hi = -1000000;
  region->DetermineMinMaxZForRegion(lo, hi);
  EXPECT_EQ(lo, 1000000);
  EXPECT_EQ(hi, -1000000);
}

TEST_F(SurfaceRegionTest, ClassifyByShapeAtTheThresholds) {
  struct Case {
    const char* name;
    std::unique_ptr<N_POLYLIST> outline;
    int expected;
  };
  // The first, third and fourth outlines share an area of 1,000,000 and get classes 1, 2 and 3 as
  // their perimeters grow from 4000 to 20200 to 40100, so area alone does not decide. With each
  // edge cut to a whole number the notched outline measures 101 + 101 + 101 + 61 + 41 = 405, which
  // still gives class 4, while 406 gives class 2.
  Case cases[] = {
      {"large square", Rectangle(0, 0, 1000, 1000, 0), 1},
      {"middling square", Rectangle(0, 0, 300, 300, 0), 2},
      {"wide strip", Rectangle(0, 0, 10000, 100, 0), 2},
      {"long strip", Rectangle(0, 0, 20000, 50, 0), 3},
      {"perimeter 404", Rectangle(0, 0, 101, 101, 0), 4},
      {"perimeter 405", Outline({{0, 0, 0}, {101, 0, 0}, {101, 101, 0}, {0, 101, 0}, {10, 40, 0}}),
       4},
      {"perimeter 406", Rectangle(0, 0, 102, 101, 0), 2},
      {"area 3999 takes the small-area branch", Rectangle(0, 0, 3999, 1, 0), 4},
      {"area 4000 takes the large-area branch", Rectangle(0, 0, 4000, 1, 0), 3},
      {"small and compact", Rectangle(0, 0, 60, 60, 0), 4},
      {"small, slender and sparse",
       Outline({{0, 0, 0}, {10, 0, 0}, {1010, 100, 0}, {1000, 100, 0}}), 3},
  };
  for (Case& c : cases) {
    // The region takes over the outline, so a case can be used once, which is why the loop
    // variable is not const.
    SURFACE_REGION region(std::move(c.outline));
    EXPECT_EQ(region.classify_by_shape(), c.expected) << c.name;
  }
}

// ------------------------------------------------------------ evaluator

TEST_F(SurfaceRegionTest, SelfSupportingOnlyWhenGussetsHoldEveryBox) {
  struct Case {
    const char* name;
    std::vector<Point> gusset_tops;
    int expected;
  };
  // One box of 50 at height 300 whose centre is (25, 25).
  const Case cases[] = {
      {"no gussets", {}, 0},
      {"a gusset at the surface", {{25, 25, 300}}, 1},
      {"a gusset a little below still holds", {{30, 20, 250}}, 1},
      {"a gusset too high does not", {{25, 25, 303}}, 0},
      {"a gusset far off does not", {{400, 400, 100}}, 0},
  };
  for (const Case& c : cases) {
    // The region is a single box, so one gusset is enough to decide the result. The height test is
    // lopsided: a top 50 below the surface holds it, but one just 3 above does not. An empty
    // gusset list counts as not held.
    auto region = FlatRegion(0, 0, 40, 40, 300);
    for (const Point& top : c.gusset_tops) AddGusset(*region, top);
    EXPECT_EQ(region->self_supporting(), c.expected) << c.name;
  }
}

TEST_F(SurfaceRegionTest, InitializeEvaluatorMarksTheFootprintAndIgnoresTinyBoxes) {
  auto region = FlatRegion(0, 0, 190, 140, 300);
  region->set_height(1, 1, kEmptyHeight);
  // A box size of 0 or 1 leaves the evaluator without cells, and a region in that state is
  // reported as not supported, never as trivially held.
  for (int box : {0, 1}) {
    region->initialize_evaluator(box);
    EXPECT_FALSE(region->evaluator.has_cells()) << box;
    EXPECT_EQ(region->fully_supported(), 0) << "an empty evaluator holds nothing";
  }
  region->initialize_evaluator(50);
  ASSERT_TRUE(region->evaluator.has_cells());
  // The evaluator reaches a grid size beyond the outline on every side.
  EXPECT_EQ(region->evaluator.first_grid.x_offset, 50);
  EXPECT_EQ(region->evaluator.supported(125, 75, 0), 0) << "a covered box needs support";
  EXPECT_EQ(region->evaluator.supported(75, 75, 0), 1) << "the empty box does not";
  EXPECT_EQ(region->fully_supported(), 0);

  // Marking every covered box's centre at the surface holds the region.
  for (int i = 0; i < region->x_num; ++i) {
    // The loop passes over the emptied box (1, 1) as well, which does no harm since that one
    // needed no support to begin with.
    for (int j = 0; j < region->y_num; ++j) {
      const N2_VERTEX centre(region->x_center(i), region->y_center(j), 300);
      region->evaluator.mark_supported(&centre);
    }
  }
  EXPECT_EQ(region->fully_supported(), 1);
}

// The gussets alone hold a region where every corner of its boxes (kept
// within the outline) lies within a box's diagonal of a gusset's top line,
// measured from the line whichever way it points and wherever its end falls
// on the box grid.
TEST_F(SurfaceRegionTest, HeldEverywhereMeasuresFromTheGussetsTopLines) {
  // The surface spans x 0..190 (boxes of 50); evaluator boxes of 100 reach
  // 141 from a line. A top line along y = 25 and one along y = 115 cover the
  // width; where the lines end decides.
  const struct {
    int from, to;
    int held;
  } cases[] = {// The far corners lie 25 off the lines: held up to 139.2 beyond an end.
               {0, 190, 1},   {0, 51, 1},    {0, 50, 0},    {190, 0, 1},
               {190, 139, 1}, {190, 140, 0}, {-200, -10, 0}};
  // The far corners are at x 190 for a line starting at 0. Ending at 51 leaves 139, within the
  // 139.2 allowed, and ending at 50 leaves 140, just beyond it. The lines starting at 190 mirror
  // this towards x 0, and the one ending at -10 stays 200 short of the far side.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    auto region = FlatRegion(0, 0, 190, 140, 300);
    // The evaluator is set up before the gussets get their final lines, so held_everywhere has to
    // read those lines when it is called.
    region->initialize_evaluator(100);
    for (const int y : {25, 115}) {
      AddGusset(*region, {c.from, y, 300});
      auto* base = static_cast<GUSSET_BASE*>(region->gusset_bases.last->data);
      // Whatever top line the base already has is discarded and replaced by exactly two vertices,
      // in the order from, to, so that the direction of the line is under test too.
      base->gline.wipe_out();
      for (const Point& p : {Point{c.from, y, 300}, Point{c.to, y, 300}})
        base->gline.vertices.append(new_N2_VERTEX(p.x, p.y, p.z));
    }
    EXPECT_EQ(region->held_everywhere(), c.held);
  }
  // Without gussets nothing holds it.
  auto bare = FlatRegion(0, 0, 190, 140, 300);
  bare->initialize_evaluator(100);
  EXPECT_EQ(bare->held_everywhere(), 0);
}

// The outline's own points need support even where no box corner of the
// surface reaches their evaluator box.
TEST_F(SurfaceRegionTest, TheEvaluatorCountsTheOutlineAsFootprint) {
  // The outline reaches x 250, the surface's heights only x 199: the
  // evaluator box of 100 from x 200 holds no box corner of the surface, only
  // the outline's corners.
  auto region = std::make_unique<SURFACE_REGION>(
      Outline({{0, 0, 300}, {250, 0, 300}, {250, 140, 300}, {0, 140, 300}}));
  for (int i = 0; i < region->x_num; ++i) {
    for (int j = 0; j < region->y_num; ++j) {
      // Box centres run 25, 75, 125 and so on, so columns 0 to 3 get a height and those from x 200
      // on keep the empty state a new region starts with.
      if (region->x_center(i) < 200) region->set_height(i, j, 300);
    }
  }
  region->initialize_evaluator(100);
  EXPECT_EQ(region->evaluator.supported(240, 10, 300), 0) << "the outline's edge needs support";
  EXPECT_EQ(region->evaluator.supported(150, 10, 300), 0);
}

// Line vertices where the surface has no height take the height of the
// vertex before them that has one, and the leading ones that of the first
// that has one, not the middle of the region's height range.
TEST_F(SurfaceRegionTest, FixHeightFillsVerticesOffTheSurfaceFromTheirNeighbours) {
  auto region = FlatRegion(0, 0, 190, 40, 300);  // boxes of 50 along x
  region->set_height(0, 0, kEmptyHeight);
  region->set_height(1, 0, kEmptyHeight);
  region->set_height(2, 0, 310);
  region->set_height(3, 0, kEmptyHeight);
  // The vertices at 10, 60 and 160 lie over empty boxes and the one at 500 lies outside the grid
  // altogether. Both kinds of miss are filled, and x and y stay as they were.
  auto line = Line({{10, 25, 0}, {60, 25, 0}, {110, 25, 0}, {160, 25, 0}, {500, 25, 0}});
  region->fix_height(line.get());
  EXPECT_EQ(Points(*line),
            (std::vector<Point>{
                {10, 25, 310}, {60, 25, 310}, {110, 25, 310}, {160, 25, 310}, {500, 25, 310}}));
}

// ------------------------------------------------------------ culling

TEST_F(SurfaceRegionTest, RemoveSupportedClearsBoxesTheSolidHolds) {
  // Two boxes at height 300: columns 0 and 1 of a region over x 0..90.
  auto region = FlatRegion(0, 0, 90, 40, 300);
  ASSERT_EQ(region->x_num, 2);
  ASSERT_EQ(region->y_num, 1);
  SOLID_REP solid;
  // The solid's grid extends far past the region on all sides, so the boxes next to the region's
  // edge, including column -1, exist in it.
  solid.initialize(50, -500, -500, 1000, 1000);
  // Region and solid number their boxes from different origins. Adding these shifts to a region
  // index gives the solid's index for the same place.
  const int shift_x = region->x_ind_offset(solid), shift_y = region->y_ind_offset(solid);

  // The part's own underside at the surface holds nothing.
  solid.add_pt(0 + shift_x, shift_y, 300, 1);
  // The two points form a pair, marking where the solid begins in this column at 300 and where it
  // ends at 800.
  solid.add_pt(0 + shift_x, shift_y, 800, -1);
  EXPECT_EQ(region->remove_supported(&solid), 0);
  EXPECT_EQ(region->height(0, 0), 300);

  // A solid reaching more than 50 below the surface in a neighbour of
  // box 1 (two boxes off box 0) clears box 1 only.
  solid.add_pt(2 + shift_x, 1 + shift_y, 100, 1);
  solid.add_pt(2 + shift_x, 1 + shift_y, 900, -1);
  EXPECT_EQ(region->remove_supported(&solid), 0);
  EXPECT_EQ(region->height(0, 0), 300);
  // Solid box (2, 1) touches region box (1, 0) diagonally, which is enough to clear it, while box
  // (0, 0) is two columns away and keeps its height.
  EXPECT_EQ(region->height(1, 0), kEmptyHeight);

  // Column -1 is the direct neighbour of box 0, the last box left. The return value turns to 1
  // once no covered box remains, and until then it is 0 even if boxes were cleared.
  solid.add_pt(shift_x - 1, shift_y, 100, 1);
  solid.add_pt(shift_x - 1, shift_y, 900, -1);
  EXPECT_EQ(region->remove_supported(&solid), 1) << "nothing left";
}

// ------------------------------------------------------------ trimming

TEST_F(SurfaceRegionTest, TrimCutsLinesBackToTheSurface) {
  struct Case {
    const char* name;
    float trimback;  // inches
    std::vector<std::vector<int>> kept;
  };
  // Box 1 (x 50 .. 99) is empty, so the line at y 20 splits at x 75 into
  // two pieces of five vertices, 35 and 40 long. The trim-back is a length:
  // a piece keeps what lies that far along it from both its ends.
  const Case cases[] = {
      {"t = 0 keeps the pieces whole", 0.0f, {{10, 20, 30, 40, 45}, {100, 110, 120, 130, 140}}},
      {"t = 10 cuts 10 off both ends", 0.01f, {{20, 30}, {110, 120, 130}}},
      {"pieces of fewer than two vertices vanish", 0.02f, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto region = FlatRegion(0, 0, 190, 40, 300);
    region->set_height(1, 0, kEmptyHeight);
    // The parameter is in inches and the lines are in thousandths, so 0.01 cuts 10 units. The
    // piece from 10 to 45 then keeps 20 to 35, which leaves vertices 20 and 30. At 20 units the
    // piece from 100 to 140 keeps the single vertex 120 and is dropped, as one vertex makes no
    // line.
    region->params.set("Intersection_Trimback", c.trimback);
    N_POLYLIST lines;
    // The two best-fit lines are placed before and after the hatch line, so the check that both
    // end up in front also shows that the list is rebuilt in a different order.
    lines.polylines.append(Line({{500, 500, 0}, {600, 500, 0}}, kLineBestFit).release());
    lines.polylines.append(Line({{10, 20, 0},
                                 {20, 20, 0},
                                 {30, 20, 0},
                                 {40, 20, 0},
                                 {45, 20, 0},
                                 {75, 20, 0},
                                 {100, 20, 0},
                                 {110, 20, 0},
                                 {120, 20, 0},
                                 {130, 20, 0},
                                 {140, 20, 0}},
                                kLineHatch)
                               .release());
    lines.polylines.append(Line({{500, 20, 0}, {600, 20, 0}}, kLineBestFit).release());
    region->trim(&lines);
    // The hatch line is replaced by its pieces, and the 2 stands for the best-fit lines, which are
    // present in each case.
    ASSERT_EQ(lines.polylines.count, static_cast<int>(c.kept.size()) + 2);
    // Best-fit lines stay whole, off the surface too, and come first.
    EXPECT_EQ(Xs(At(lines, 0)), (std::vector<int>{500, 600}));
    EXPECT_EQ(At(lines, 1)->type, kLineBestFit);
    for (std::size_t i = 0; i < c.kept.size(); ++i) {
      const N_POLYLINE* piece = At(lines, static_cast<int>(i) + 2);
      EXPECT_EQ(Xs(piece), c.kept[i]);
      EXPECT_EQ(piece->type, kLineHatch);
    }
  }
}

TEST_F(SurfaceRegionTest, TrimOfOneLineDropsItsTailOffTheSurface) {
  auto region = FlatRegion(0, 0, 190, 40, 300);
  // Vertices 10 and 60 lie over covered boxes and the last two lie off the grid. This overload
  // shortens the line in place and does not split it into pieces.
  auto line = Line({{10, 20, 0}, {60, 20, 0}, {500, 20, 0}, {600, 20, 0}});
  region->trim(line.get());
  EXPECT_EQ(Xs(line.get()), (std::vector<int>{10, 60}));

  // The debug switch belongs to the shared mesh state. It is on here so that the early exit for a
  // line that starts off the surface can be seen on stdout.
  korvoit::mesh::state().debug = 1;
  auto off = Line({{500, 20, 0}, {600, 20, 0}});
  CaptureStdout();
  region->trim(off.get());
  EXPECT_EQ(GetCapturedStdout(), "bail\n");
  EXPECT_EQ(Xs(off.get()), (std::vector<int>{500})) << "the first vertex always stays";
}

}  // namespace

// ------------------------------------------------------------ merging

namespace {

// Up-facing surfaces for a region to stand on, kept alive by the test.
struct Upfacing {
  // The list holds bare pointers while the grids are owned by the vector below. Growing the vector
  // moves the unique_ptrs and not the grids, so the addresses in the list stay valid.
  LIST list;
  std::vector<std::unique_ptr<SURFACE_GRID>> grids;
  // Members are destroyed in reverse order, grids before list, so the list is emptied first and is
  // not left pointing at freed grids.
  ~Upfacing() { list.clear(); }
  void Add(int x0, int y0, int x1, int y1, int z) {
    grids.push_back(std::make_unique<SURFACE_GRID>(Rectangle(x0, y0, x1, y1, z)));
    SURFACE_GRID& grid = *grids.back();
    for (int i = 0; i < grid.x_num; ++i)
      for (int j = 0; j < grid.y_num; ++j) grid.set_height(i, j, static_cast<std::uint16_t>(z));
    list.append(&grid);
  }
};

// Counts the boxes that still have a height, so a test can tell how many were cleared without
// naming them.
int CoveredCells(const SURFACE_REGION& region) {
  int n = 0;
  for (int i = 0; i < region.x_num; ++i)
    for (int j = 0; j < region.y_num; ++j) n += region.height(i, j) != kEmptyHeight ? 1 : 0;
  return n;
}

TEST_F(SurfaceRegionTest, TouchesUpfacingOnlyWhenEveryBoxLiesOnTheFirstBoxsSurface) {
  struct Case {
    const char* what;
    int surface_x1, surface_z, tolerance, raised_box_z;
    int expected;
  };
  // Region: 4 x 3 boxes of 50 at 300 over 0..190 x 0..140.
  const Case cases[] = {
      {"flush on one surface", 190, 300, 20, 300, 1},
      {"within tolerance below", 190, 290, 20, 300, 1},
      {"first box just outside (strict)", 190, 280, 20, 300, 0},
      {"a later box exactly at the tolerance", 190, 300, 20, 320, 1},
      {"a later box beyond the tolerance", 190, 300, 20, 321, 0},
      {"surface under half the region only", 90, 300, 20, 300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Upfacing up;
    up.Add(0, 0, c.surface_x1, 140, c.surface_z);
    auto region = FlatRegion(0, 0, 190, 140, 300);
    // Box (3, 2) is the last one in the grid, so the surface has already been chosen by the first
    // box when this height is compared. A difference of 20 passes there, although the same
    // difference fails for the first box.
    region->set_height(3, 2, static_cast<std::uint16_t>(c.raised_box_z));
    // This is a bare pointer into the list, so the surfaces are declared before the region and
    // outlive it.
    region->upfacing_start = up.list.first;
    EXPECT_EQ(region->touches_upfacing(c.tolerance), c.expected);
  }
  auto empty = FlatRegion(0, 0, 190, 140, 300);
  // With the heights cleared no box can fail the test, so the answer is yes even though no
  // up-facing surface was attached.
  empty->clear_heights();
  EXPECT_EQ(empty->touches_upfacing(20), 1) << "no box to test";
}

TEST_F(SurfaceRegionTest, IncorporateALineOnlyWhenEveryVertexLiesOnTheSurface) {
  auto region = FlatRegion(0, 0, 190, 140, 300);
  struct Case {
    const char* what;
    std::vector<Point> line;
    int expected;
  };
  const Case cases[] = {
      {"on the surface", {{10, 10, 300}, {180, 130, 310}}, 1},
      {"one vertex at the tolerance (strict)", {{10, 10, 300}, {180, 130, 320}}, 0},
      {"one vertex off the surface", {{10, 10, 300}, {400, 130, 300}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The line region is built on a bare pointer to this point, so the point is declared first and
    // is destroyed last.
    auto point = std::make_unique<POINT_REGION>(0, 0, 0);
    LINE_REGION line(point.get());
    line.line = Line(c.line);
    // The polyline was just swapped in, so its extents are computed before the region is asked to
    // take the line.
    line.line->calculate_extents();
    EXPECT_EQ(region->incorporate(&line, 20), c.expected);
    EXPECT_EQ(line.line->vertices.count, static_cast<int>(c.line.size())) << "nothing moves";
  }
  // The grid still has its 4 x 3 boxes covered, so accepting a line adds no heights and refusing
  // one removes none.
  EXPECT_EQ(CoveredCells(*region), 12);
}

TEST_F(SurfaceRegionTest, IncorporateASurfaceJoinsGridsAndGussetsWhereTheyMeet) {
  auto region = FlatRegion(0, 0, 190, 140, 300);
  auto far_apart = FlatRegion(150, 0, 340, 140, 400);
  EXPECT_EQ(region->incorporate(far_apart.get(), 20), 0) << "overlapping boxes 100 apart";

  // This region starts at x 150, exactly where column 3 of the first begins, so the two grids
  // share that column. The heights there differ by 10, within the tolerance of 20.
  auto other = FlatRegion(150, 0, 340, 140, 310);
  AddGusset(*other, {300, 70, 310});
  ASSERT_EQ(region->incorporate(other.get(), 20), 1);
  EXPECT_EQ(region->x_num, 7) << "0..340 in boxes of 50";
  EXPECT_EQ(region->gusset_bases.count, 1);
  // Gusset bases are moved and not copied. The absorbed region ends up without any, so no base
  // belongs to two regions.
  EXPECT_EQ(other->gusset_bases.count, 0);
  int z = 0;
  // The point at x 320 lies over the absorbed region alone and reads its 310, while x 170 lies in
  // the shared column, where 300 wins over 310.
  const N2_VERTEX right(320, 70, 0), shared(170, 70, 0);
  EXPECT_EQ(region->z_value(&right, &z), 1);
  EXPECT_EQ(z, 310);
  EXPECT_EQ(region->z_value(&shared, &z), 1);
  EXPECT_EQ(z, 300) << "the lower height where both cover a box";
}

TEST_F(SurfaceRegionTest, SubtractClearsBoxesAboveAnotherRegionOverTheirFloor) {
  struct Case {
    const char* what;
    int upper_z, lower_z, floor_z;  // floor_z < 0: no up-facing surface
    int expected_cleared;
  };
  // Upper region 0..190 x 0..140 (4 x 3 boxes), lower region 100..290 x
  // 0..140: they share columns 2 and 3, 6 boxes.
  const Case cases[] = {
      {"lower region between the box and the platform", 500, 300, -1, 6},
      {"lower region above the box", 300, 500, -1, 0},
      {"same height", 300, 300, -1, 0},
      {"floor above the lower region", 500, 300, 400, 0},
      {"floor below the lower region", 500, 300, 200, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Upfacing up;
    auto upper = FlatRegion(0, 0, 190, 140, c.upper_z);
    upper->params.set("Support Bottom", 0);
    // A negative floor leaves the region without up-facing surfaces, so its supports go down to
    // the platform.
    if (c.floor_z >= 0) {
      up.Add(0, 0, 190, 140, c.floor_z);
      upper->upfacing_start = up.list.first;
    }
    auto lower = FlatRegion(100, 0, 290, 140, c.lower_z);
    // The array holds one floor height for each box of the upper region, 4 x 3 = 12, and has to be
    // taken after the up-facing list is attached or that floor would be missing from it.
    const std::vector<int> floors = upper->get_upfacing_array();
    ASSERT_EQ(floors.size(), 12u);
    // A box is cleared when the lower region lies strictly between it and its floor. With the box
    // at 500 and the lower region at 300, a floor at 200 clears the 2 x 3 shared boxes, while a
    // floor at 400 stops the supports before they get there. The return value is the number of
    // boxes cleared.
    EXPECT_EQ(upper->subtract(*lower, floors), c.expected_cleared);
    EXPECT_EQ(CoveredCells(*upper), 12 - c.expected_cleared);
    // Just the region the call is made on loses boxes, and the one passed in keeps its full grid.
    EXPECT_EQ(CoveredCells(*lower), 12);
  }
  auto upper = FlatRegion(0, 0, 190, 140, 500);
  auto beside = FlatRegion(400, 0, 590, 140, 300);
  // The heights alone would allow clearing here, 300 under 500, but the regions share no column,
  // so nothing happens.
  EXPECT_EQ(upper->subtract(*beside, upper->get_upfacing_array()), 0);
}

}  // namespace

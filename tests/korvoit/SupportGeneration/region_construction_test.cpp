/*
 * Grows the up-facing and down-facing regions of small made-up meshes and checks the records
 * written for them. Most mesh tests send a mesh through Passes, which builds the edge model, runs
 * find_regions for both directions into one file and reads that file back as Record objects, so
 * growing, writing and reading are tested together. Settings live in process-wide state, so the
 * order is reset, stage settings, a case's own change, then the passes. The later fixtures skip
 * the mesh and hand segments, outlines and boundaries straight to the chaining, direction,
 * overlap, thin-region and overhang routines. Mesh coordinates are inches, while records hold
 * whole thousandths of an inch, so 1.2 reads back as 1200.
 */
#include "korvoit/SupportGeneration/region_construction.h"

#include "korvoit/SupportGeneration/gusset_base.h"
#include "korvoit/SupportGeneration/line2d.h"
#include "korvoit/SupportGeneration/master_grid.h"
#include "korvoit/SupportGeneration/mesh_edges.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/o_polylist.h"
#include "korvoit/SupportGeneration/odf.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/region_manager.h"
#include "korvoit/SupportGeneration/region_settings.h"
#include "korvoit/SupportGeneration/surface_grid.h"
#include "korvoit/SupportGeneration/thin_overhang.h"
#include "korvoit/SupportGeneration/units.h"
#include "korvoit/base/list.h"
#include "tests/korvoit/SupportGeneration/support_state.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/korvoit/SupportGeneration/support_fixture.h"
#include "tests/korvoit/SupportGeneration/synthetic_meshes.h"
#include "tests/korvoit/SupportGeneration/work_stl_fixture.h"

namespace {

using synthetic_meshes::BuildEdgeModel;
using synthetic_meshes::EdgeModel;
using work_stl_fixture::Mesh;

// The thin-region and overhang settings the stage gives an inch part
// (threshold 2 mm).
void StageSettingsForInches() {
  // 1 mm in part units, about 0.0394 inch; IsThinRegion is tested against this same factor further
  // down.
  korvoit::regionfinding::state().ThinRegionFactor = 1.0 / 25.4;
  korvoit::regionfinding::state().OverhangRegionThresholdMM = 2.0;
  // The same 2 mm as the line above, in part units: 2 / 25.4 is about 0.0787 inch. A test that
  // changes this field alone leaves the millimetre one at 2.
  korvoit::regionfinding::state().OverhangRegionThreshold = 2.0 / 25.4;
  korvoit::regionfinding::state().TriDownwardSlopingTol = 0.0;
}

// One record read back with the readers support generation uses.
struct Record {
  // Decides the layout that follows: a SURFACE record has a marker and two integers before its
  // grid and a counted list of vertical lines after it, an UPFACING record has the grid alone.
  std::string tag;
  // Owns the grid, and the pointers outlines() returns lead into it, so they are good only while
  // the Record lives.
  std::unique_ptr<SURFACE_GRID> grid;
  std::vector<std::unique_ptr<GUSSET_BASE>> vlines;

  // Lowest z of the grid in thousandths of an inch; the x and y that get_min also fills in are
  // dropped.
  int min_z() const {
    int x, y, z;
    grid->get_min(&x, &y, &z);
    return z;
  }
  // The outlines in the order the file holds them, which the table test relies on when it takes
  // the exterior as the first and the hole as the second.
  std::vector<N_POLYLINE*> outlines() const {
    std::vector<N_POLYLINE*> lines;
    LIST& list = grid->outline->polylines;
    LIST_ITEM* it = list.first;
    // Bounded by the count instead of a null next pointer, because a LIST can be closed into a
    // ring, as the vertex lists of outlines are.
    for (int k = 0; k < list.count; ++k, it = it->next)
      lines.push_back(static_cast<N_POLYLINE*>(it->data));
    return lines;
  }
};

class RegionConstructionTest : public support_fixture::GlobalsTempDirTest {
 protected:
  // Builds the edge model, runs both surface passes as the stage does and
  // reads the records back. `tune` may change the settings before the passes.
  std::vector<Record> Passes(const Mesh& mesh, const std::function<void()>& tune = {}) {
    model_.reset();  // its destructor empties the process-wide vertex view
    model_ = BuildEdgeModel(mesh);
    // EXPECT and not ASSERT here and in Read: the ASSERT macros return without a value, so they do
    // not compile in a function that returns records.
    EXPECT_EQ(model_->status, 0);
    StageSettingsForInches();
    // Runs after the stage settings so that a case can override them. The other way round, the 6
    // mm threshold of the bridge test would be put back to 2 mm before the passes saw it.
    if (tune) tune();
    // Both passes share this one grid. Its size is read after tune, so a change made there counts.
    MASTER_GRID master(model_->list, korvoit::mesh::state().grid_size);
    const std::string path = Path("part.odf");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    // The up-facing pass goes first, so its records stand ahead of the SURFACE records in the
    // file.
    EXPECT_EQ(find_regions(file, kOdfTagUpfacing, model_->triangles, model_->triangle_count,
                           upfacing, korvoit::regionfinding::state().area, master, 0.0f),
              0);
    EXPECT_EQ(find_regions(file, kOdfTagRegion, model_->triangles, model_->triangle_count,
                           downfacing, korvoit::regionfinding::state().area, master, 0.0f),
              0);
    // Closing flushes the buffered records; Read opens the same path again and would otherwise see
    // a file cut short.
    std::fclose(file);
    return Read(path);
  }

  // Walks the file record by record with the reading constructors of the grid and the vertical
  // lines. No record is searched for: a reader that takes one byte too many or too few leaves the
  // next tag unreadable and fails the test.
  static std::vector<Record> Read(const std::string& path) {
    std::vector<Record> records;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr);
    char word[32];
    while (std::fscanf(file, "%31s", word) == 1) {
      // The scan stops right after the tag, and exactly one space parts it from the binary data.
      // Skipping white space in general could swallow data bytes that happen to look like it.
      EXPECT_EQ(std::fgetc(file), ' ');
      Record record;
      record.tag = word;
      if (record.tag == "SURFACE") {
        char marker[sizeof kSupportLinesMarker];
        std::int32_t empty[2];
        EXPECT_EQ(std::fread(marker, 1, sizeof marker, file), sizeof marker);
        EXPECT_EQ(std::memcmp(marker, kSupportLinesMarker, sizeof marker), 0);
        EXPECT_EQ(std::fread(empty, sizeof empty[0], 2, file), 2u);
        // The two integers between marker and grid are expected as 1 and 0 in every SURFACE
        // record.
        EXPECT_EQ(empty[0], 1);
        EXPECT_EQ(empty[1], 0);
      } else if (record.tag != "UPFACING") {
        ADD_FAILURE() << "unexpected record " << record.tag;
        break;
      }
      record.grid = std::make_unique<SURFACE_GRID>(file);
      EXPECT_EQ(record.grid->read_status, 0);
      // After a failed read the position in the file means nothing, so reading stops here; the
      // end-of-file check below then fails as well.
      if (record.grid->read_status != 0) break;
      if (record.tag == "SURFACE") {
        // Starts at -1 so that a failed read leaves the loop below with nothing to do.
        std::int32_t count = -1;
        EXPECT_EQ(std::fread(&count, sizeof count, 1, file), 1u);
        for (int k = 0; k < count; ++k) {
          record.vlines.push_back(std::make_unique<GUSSET_BASE>(file));
          EXPECT_EQ(record.vlines.back()->read_status, 0);
        }
      }
      records.push_back(std::move(record));
    }
    // True only when the scan for another tag ran into the end. Leaving the loop early by a break
    // shows up here too.
    EXPECT_TRUE(std::feof(file)) << "the file ends after its last record";
    std::fclose(file);
    return records;
  }

  // The records with the tag whose outline's lowest point lies at z.
  static std::vector<const Record*> At(const std::vector<Record>& records, const char* tag, int z) {
    // The pointers lead into the caller's vector, so the caller has to keep the records in a
    // variable of its own and leave them unchanged while it uses the result.
    std::vector<const Record*> found;
    for (const Record& r : records)
      if (r.tag == tag && r.min_z() == z) found.push_back(&r);
    return found;
  }

  // Every segment whose ends both lie at height z (part units) is taken.
  bool SegmentsAtHeightTaken(float z) {
    // Stays false when no segment lies at the height, so a mistyped height cannot pass as "all
    // taken".
    bool any = false;
    for (int i = 0; i < model_->segment_count; ++i) {
      const N_SEGMENT& s = model_->segment(i);
      // Compared exactly, without a tolerance: pass the same float literal the mesh was made with,
      // such as 0.3f and not 0.3.
      if (s.ends[0]->z != z || s.ends[1]->z != z) continue;
      any = true;
      if (!s.is_it(kSegTaken)) return false;
    }
    return any;
  }

  // Kept after Passes returns because the taken flags sit on its segments, where
  // SegmentsAtHeightTaken reads them.
  std::unique_ptr<EdgeModel> model_;
};

TEST_F(RegionConstructionTest, TableUndersideIsOneSurfaceWithTheOuterOutlineAndThePostAsHole) {
  const std::vector<Record> records = Passes(synthetic_meshes::Table());

  // Heights asked for are in file units: the table's top is 1.2 inch up and its underside 1.0
  // inch.
  const auto top = At(records, "UPFACING", 1200);
  ASSERT_EQ(top.size(), 1u);
  ASSERT_EQ(top[0]->outlines().size(), 1u);
  // The sign of the area gives the direction of travel: positive for counter-clockwise seen from
  // above, negative for clockwise.
  EXPECT_GT(top[0]->outlines()[0]->calculate_area(), 0.0);
  int z = 0;
  const N2_VERTEX middle(500, 500, 0);
  EXPECT_EQ(top[0]->grid->z_value(&middle, &z), 1);
  EXPECT_EQ(z, 1200);

  const auto under = At(records, "SURFACE", 1000);
  ASSERT_EQ(under.size(), 1u);
  const auto outlines = under[0]->outlines();
  ASSERT_EQ(outlines.size(), 2u);
  N_POLYLINE* outer = outlines[0];
  N_POLYLINE* hole = outlines[1];
  outer->calculate_extents();
  hole->calculate_extents();
  EXPECT_EQ(outer->vertices.count, 4);
  EXPECT_GT(outer->calculate_area(), 0.0) << "exterior counter-clockwise from above";
  EXPECT_EQ(outer->min[0], 0);
  EXPECT_EQ(outer->max[0], 1000);
  EXPECT_EQ(hole->vertices.count, 4);
  EXPECT_LT(hole->calculate_area(), 0.0) << "the post's footprint clockwise";
  EXPECT_EQ(hole->min[0], 400);
  EXPECT_EQ(hole->max[1], 600);

  // Heights of the underside where it is, none over the post.
  const N2_VERTEX ring(125, 125, 0);
  // The hole runs from 400 to 600, so (500, 500) is over the post, while (125, 125) lies in the
  // ring between the hole and the outer edge at 0. z_value returns 0 where the surface has no
  // height.
  const N2_VERTEX post(500, 500, 0);
  EXPECT_EQ(under[0]->grid->z_value(&ring, &z), 1);
  EXPECT_EQ(z, 1000);
  EXPECT_EQ(under[0]->grid->z_value(&post, &z), 0);

  // The post's own bottom is the only other surface.
  EXPECT_EQ(At(records, "SURFACE", 0).size(), 1u);
  EXPECT_EQ(records.size(), 3u);
  EXPECT_TRUE(SegmentsAtHeightTaken(1.0f));
}

TEST_F(RegionConstructionTest, BoxGivesOneUpfacingTopAndOneCounterClockwiseBottom) {
  const std::vector<Record> records = Passes(synthetic_meshes::Block(0, 0, 0, 1, 1, 1));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(At(records, "UPFACING", 1000).size(), 1u);
  const auto bottom = At(records, "SURFACE", 0);
  ASSERT_EQ(bottom.size(), 1u);
  ASSERT_EQ(bottom[0]->outlines().size(), 1u);
  EXPECT_EQ(bottom[0]->outlines()[0]->vertices.count, 4);
  EXPECT_GT(bottom[0]->outlines()[0]->calculate_area(), 0.0);
  EXPECT_TRUE(bottom[0]->vlines.empty()) << "no wall below a bottom face";
  EXPECT_TRUE(SegmentsAtHeightTaken(0.0f));
}

// Underside of the bridge between the posts: 0.3 inch up. T' is 2 mm plus
// 0.001 inch (0.0797 inch).
TEST_F(RegionConstructionTest, BridgeUndersideIsWrittenOnlyWhenWiderThanTheOverhangThreshold) {
  struct Case {
    const char* name;
    float gap;
    std::function<void()> tune;
    std::size_t written;
  };
  // A region is dropped when no point of it is further than T'/2 from a wall. With the default,
  // T'/2 is about 0.04 inch: the middle of the 0.06 gap is 0.03 away and goes, the middle of the
  // 0.2 gap is 0.1 away and stays. At 6 mm, T' is about 0.237 and T'/2 about 0.119, so the 0.2 gap
  // goes too.
  const Case cases[] = {
      {"narrower than T'", 0.06f, {}, 0},
      {"wider than 2 T'", 0.5f, {}, 1},
      {"narrow, overhang test off", 0.06f,
       [] { korvoit::regionfinding::state().Enbl_RemoveOverhangRegions = false; }, 1},
      // 0.2 inch is within 6 mm: every point lies within T'/2 of a wall.
      {"wider gap, larger threshold", 0.2f,
       [] { korvoit::regionfinding::state().OverhangRegionThreshold = 6.0 / 25.4; }, 0},
      {"wider gap, default threshold", 0.2f, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Record> records =
        Passes(synthetic_meshes::Bridge(0.2f, c.gap, 0.3f, 0.5f, 0.4f), c.tune);
    EXPECT_EQ(At(records, "SURFACE", 300).size(), c.written);
    EXPECT_EQ(At(records, "SURFACE", 0).size(), 2u) << "the two post bottoms";
    EXPECT_TRUE(SegmentsAtHeightTaken(0.3f)) << "the underside is marked, written or not";
    // Passes sets four settings anew but not Enbl_RemoveOverhangRegions. Without this reset the
    // case that switches the test off would also keep the region of the case after it, which
    // expects none.
    ResetSupportState();
  }
}

TEST_F(RegionConstructionTest, LedgeUndersideCarriesTheVerticalLinesDownTheWall) {
  const std::vector<Record> records = Passes(synthetic_meshes::LedgeOnWall());
  const auto under = At(records, "SURFACE", 800);
  ASSERT_EQ(under.size(), 1u);
  ASSERT_FALSE(under[0]->vlines.empty());
  for (const auto& base : under[0]->vlines) {
    // A vertical line runs downwards: its first vertex is on the outline and its last is further
    // down the wall.
    const auto* top = static_cast<const N2_VERTEX*>(base->vline.vertices.first->data);
    const auto* bottom = static_cast<const N2_VERTEX*>(base->vline.vertices.last->data);
    EXPECT_EQ(top->z, 800);
    EXPECT_EQ(top->x, 200) << "starts on the outline edge above the wall";
    EXPECT_LT(bottom->z, top->z);
    EXPECT_NEAR(base->direction[0], 1.0f, 1e-6f) << "left of the edge, into the ledge";
  }
}

TEST_F(RegionConstructionTest, SettingsThatLimitOrStopThePasses) {
  struct Case {
    const char* name;
    std::function<void()> tune;
    std::size_t upfacing;
    std::size_t surfaces;
  };
  // Untouched, the table gives one up-facing record and two surfaces, the underside and the post's
  // bottom. The last case expects these same counts, so switching the overlap check off must not
  // change a plain part.
  const Case cases[] = {
      // Only the post bottom reaches down to 0.1 inch.
      {"lowest perimeter only",
       [] {
         korvoit::regionfinding::state().SupportLowestPerimeterOnly = 1.0f;
         korvoit::regionfinding::state().LowestPerimeterSupportTolerance = 0.1f;
       },
       0, 1},
      {"surface regions switched off",
       [] { korvoit::regionfinding::state().SupportLowestPerimeterOnly = 2.0f; }, 0, 0},
      {"abort", [] { korvoit::regionfinding::state().abortCtl2odf = true; }, 0, 0},
      {"overlap check off", [] { korvoit::regionfinding::state().dont_check_overlap = 1; }, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Record> records = Passes(synthetic_meshes::Table(), c.tune);
    std::size_t up = 0, down = 0;
    // Whatever is not UPFACING counts as a surface; Read has already reported any third kind of
    // tag.
    for (const Record& r : records) (r.tag == "UPFACING" ? up : down) += 1;
    EXPECT_EQ(up, c.upfacing);
    EXPECT_EQ(down, c.surfaces);
    ResetSupportState();
  }
}

// Three like balls one above another, each shifted a little in XY so that
// its edges cross the edges of the one before in plan: each region is grown
// as if it were the first of the pass, whatever the regions before it left.
TEST_F(RegionConstructionTest, BallsAboveOneAnotherGiveAlikeRegions) {
  constexpr int kRows = 12;
  constexpr int kAround = 48;
  constexpr float kRadius = 0.4f;
  // Each ball is 0.8 high, so they span 0.2 to 1.0, 1.2 to 2.0 and 2.2 to 3.0 and leave gaps of
  // 0.2: they overlap in plan but do not touch.
  const float bottoms[3] = {0.2f, 1.2f, 2.2f};
  const float shifts[3][2] = {{0.5f, 0.5f}, {0.513f, 0.507f}, {0.491f, 0.516f}};
  Mesh mesh;
  for (int b = 0; b < 3; ++b) {
    std::vector<synthetic_meshes::P2> profile;
    for (int k = 0; k <= kRows; ++k) {
      const double angle = M_PI * k / kRows;  // from the bottom pole up
      const bool pole = k == 0 || k == kRows;
      // The poles get a radius of exactly 0. The sine of M_PI is not quite zero in floating point,
      // and the top pole would become a tiny ring instead of a point.
      profile.push_back({pole ? 0.0f : static_cast<float>(kRadius * std::sin(angle)),
                         static_cast<float>(bottoms[b] + kRadius * (1.0 - std::cos(angle)))});
    }
    const Mesh ball = synthetic_meshes::Lathe(profile, kAround, shifts[b][0], shifts[b][1]);
    mesh.insert(mesh.end(), ball.begin(), ball.end());
  }
  const std::vector<Record> records = Passes(mesh);

  std::vector<int> vertex_counts[3];
  double areas[3] = {};
  for (int b = 0; b < 3; ++b) {
    SCOPED_TRACE(b);
    // The ball's lower half, up from its bottom (thousandths of an inch).
    const int z0 = static_cast<int>(std::lround(bottoms[b] * 1000));
    std::vector<const Record*> under;
    // A range and not a single height, because the outline of a curved region need not start at
    // the ball's bottom. The ranges 200 to 600, 1200 to 1600 and 2200 to 2600 do not meet, so no
    // underside is counted for two balls.
    for (const Record& r : records)
      if (r.tag == "SURFACE" && r.min_z() >= z0 && r.min_z() < z0 + 400) under.push_back(&r);
    ASSERT_EQ(under.size(), 1u);
    for (N_POLYLINE* outline : under[0]->outlines()) {
      vertex_counts[b].push_back(outline->vertices.count);
      areas[b] += outline->calculate_area();
    }
    EXPECT_GT(areas[b], 0.0);
  }
  EXPECT_EQ(records.size(), 6u) << "one top and one underside a ball";
  for (int b = 1; b < 3; ++b) {
    // The count of vertices in each outline has to match exactly, in order; only the areas get a
    // tolerance, of one per cent.
    EXPECT_EQ(vertex_counts[b], vertex_counts[0]) << "ball " << b;
    EXPECT_NEAR(areas[b], areas[0], 0.01 * areas[0]) << "ball " << b;
  }
}

// A small underside (below the minimum area, border shorter than t_len) is
// dropped when the part falls away lower right beside it, kept otherwise;
// only kept regions are marked.
TEST_F(RegionConstructionTest, SmallUndersideIsDroppedOnlyBesideLowerNeighbours) {
  // A tiny slot ceiling: the slot walls drop away from its border.
  Passes(synthetic_meshes::Bridge(0.2f, 0.02f, 0.3f, 0.5f, 0.02f));
  // The marks are checked and not the records, because a ceiling 0.02 wide is also below the
  // overhang threshold and would be missing from the file either way. The overhang test leaves a
  // dropped underside marked, as the bridge test shows, so unmarked segments point to the
  // small-region rule.
  EXPECT_FALSE(SegmentsAtHeightTaken(0.3f));
  // A tiny block's bottom: every neighbour rises.
  Passes(synthetic_meshes::Block(0, 0, 0.5f, 0.02f, 0.02f, 0.52f));
  EXPECT_TRUE(SegmentsAtHeightTaken(0.5f));
}

// The file as region finding writes it (header, then the passes' records)
// is what the region manager reads, and its records come back out of the
// manager byte for byte (regions first, up-facing surfaces last).
TEST_F(RegionConstructionTest, TableFileReadsBackIntoTheRegionManagerUnchanged) {
  model_ = BuildEdgeModel(synthetic_meshes::Table());
  StageSettingsForInches();
  ODF odf;
  std::FILE* file = odf.open_odf(Path("part.ctl"));
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(odf.write_version(file, Ctl2OdfreleaseNumValue, korvoit::mesh::state().grid_size), 0);
  ASSERT_EQ(odf.write_component(file, Path("part.ctl")), 0);
  odf.write_units(file);
  odf.write_global_params(file);
  // Everything up to here is header; the offsets taken from here on cut the file into header,
  // up-facing part and surface part.
  const long header = std::ftell(file);
  MASTER_GRID master(model_->list, korvoit::mesh::state().grid_size);
  const long upfacing_start = std::ftell(file);
  ASSERT_EQ(find_regions(file, kOdfTagUpfacing, model_->triangles, model_->triangle_count, upfacing,
                         korvoit::regionfinding::state().area, master, 0.0f),
            0);
  const long surfaces_start = std::ftell(file);
  ASSERT_EQ(find_regions(file, kOdfTagRegion, model_->triangles, model_->triangle_count, downfacing,
                         korvoit::regionfinding::state().area, master, 0.0f),
            0);
  std::fclose(file);
  ASSERT_EQ(header, upfacing_start);

  REGION_MANAGER manager;
  file = std::fopen(odf.path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // The two regions are the underside and the post's bottom; the top is counted apart, as an
  // up-facing surface.
  EXPECT_EQ(manager.read_odf(odf.path, file, false), 2);
  std::fclose(file);
  EXPECT_EQ(manager.num_upfaces(), 1);

  const std::string dumped = Path("dumped.odf");
  ASSERT_EQ(manager.dump_odf(dumped), 0);
  const auto written = work_stl_fixture::ReadBytes(odf.path);
  const auto again = work_stl_fixture::ReadBytes(dumped);
  const std::string ours(written.begin() + header, written.end());
  const std::string theirs(again.begin(), again.end());
  const std::string upfacing_record(written.begin() + upfacing_start,
                                    written.begin() + surfaces_start);
  const std::string surface_records(written.begin() + surfaces_start, written.end());
  // Only the tail of the dump is compared, since what it writes ahead of the records may differ
  // from this header. The size is tested first because the subtraction is unsigned and would wrap
  // round for a shorter dump.
  EXPECT_TRUE(theirs.size() > ours.size() &&
              theirs.compare(theirs.size() - ours.size(), ours.size(),
                             surface_records + upfacing_record) == 0);
}

TEST_F(RegionConstructionTest, OverhangDiagnosticsGoToTheCallersPath) {
  model_ = BuildEdgeModel(synthetic_meshes::Bridge(0.2f, 0.06f, 0.3f, 0.5f, 0.4f));
  StageSettingsForInches();
  LIST underside;  // the slot ceiling's edges
  for (int i = 0; i < model_->segment_count; ++i) {
    N_SEGMENT& s = model_->segment(i);
    if (s.ends[0]->z == 0.3f && s.ends[1]->z == 0.3f) underside.append(&s);
  }
  ASSERT_GT(underside.count, 0);
  OverhangRgn overhang;
  const std::string path = Path("overhang.csv");
  overhang.WriteExcel(&underside, path);
  const std::string text = [&] {
    const auto bytes = work_stl_fixture::ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
  }();
  EXPECT_EQ(text.rfind("Seg_Vtx0X, Seg_Vtx0Y, Seg_Vtx0Z, Seg_Vtx1X,", 0), 0u);
  // The leading line break matters: without it the search would also match inside UNSUPPORTED
  // VERTICES.
  EXPECT_NE(text.find("\nSUPPORTED VERTICES\nX, Y, Z\n"), std::string::npos);
  EXPECT_NE(text.find("\nUNSUPPORTED VERTICES\nX, Y, Z\n"), std::string::npos);
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  // Header, one line per segment, then two empty tables (no chains or
  // vertices before the test has run).
  EXPECT_EQ(lines, 1u + static_cast<std::size_t>(underside.count) + 6u);

  // With its folder missing the file cannot be opened; the call has to come back without creating
  // the folder.
  overhang.WriteExcel_SprtVtxUnsprtVtxDist(Path("missing/dist.csv"));
  EXPECT_FALSE(std::filesystem::exists(Path("missing")));
  overhang.WriteExcel_SprtVtxUnsprtVtxDist(Path("dist.csv"));
  EXPECT_TRUE(std::filesystem::exists(Path("dist.csv")));
}

// Unit-level pieces on hand-made segments: a square 0..2 in XY with a square
// hole 0.5..1.5, at z 0.
class OutlineTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetSupportState();
    const float outer[4][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    const float inner[4][2] = {{0.5f, 0.5f}, {1.5f, 0.5f}, {1.5f, 1.5f}, {0.5f, 1.5f}};
    // Numbers 0 to 3 are the outer corners and 4 to 7 the hole's, both counter-clockwise from the
    // lower left. The tests below name segments by these numbers.
    for (int k = 0; k < 4; ++k) {
      vertices_[k] = O_VERTEX{outer[k][0], outer[k][1], 0};
      vertices_[4 + k] = O_VERTEX{inner[k][0], inner[k][1], 0};
    }
  }
  void TearDown() override { ResetSupportState(); }

  // Makes a segment running from vertex a to vertex b. Neighbouring segments point to the same
  // vertex objects, so the tests can check that they join by comparing pointers.
  N_SEGMENT* Segment(int a, int b) {
    auto s = std::make_unique<N_SEGMENT>();
    s->ends[0] = &vertices_[a];
    s->ends[1] = &vertices_[b];
    segments_.push_back(std::move(s));
    return segments_.back().get();
  }

  O_VERTEX vertices_[8];
  // Holds pointers instead of segments so that the addresses handed out stay good when the vector
  // grows.
  std::vector<std::unique_ptr<N_SEGMENT>> segments_;
};

TEST_F(OutlineTest, ChainingFollowsEndsSwapsBackwardSegmentsAndDropsShortChains) {
  LIST segments;
  // Outer square clockwise (0 3 2 1), listed out of order, one segment backwards;
  // then a chain of two segments that closes nothing.
  N_SEGMENT* backwards = Segment(2, 3);
  for (N_SEGMENT* s :
       {Segment(0, 3), Segment(1, 0), Segment(5, 6), backwards, Segment(2, 1), Segment(6, 7)})
    segments.append(s);
  LIST polygons;
  SeperateSegmentsIntoPolygons(&segments, &polygons);
  // The input list is used up: the segments of the dropped chain 5, 6, 7 are gone from it too.
  EXPECT_EQ(segments.count, 0);
  ASSERT_EQ(polygons.count, 1);
  LIST& square = *static_cast<LIST*>(polygons.first->data);
  ASSERT_EQ(square.count, 4);
  LIST_ITEM* it = square.first;
  for (int k = 0; k < 4; ++k, it = it->next) {
    const auto* s = static_cast<N_SEGMENT*>(it->data);
    const auto* next = static_cast<N_SEGMENT*>((k == 3 ? square.first : it->next)->data);
    EXPECT_EQ(s->ends[1], next->ends[0]) << "segment " << k << " runs into the next";
  }
  EXPECT_EQ(backwards->ends[0], &vertices_[3]) << "the backward segment was turned round";

  O_POLYLIST polylist;
  Segments2Polylist(&polygons, &polylist);
  ASSERT_EQ(polylist.polygons.count, 1);
  auto* line = static_cast<O_POLYLINE*>(polylist.polygons.first->data);
  // Four vertices for four segments: the ring is closed through the list's links and not by
  // repeating the first vertex.
  EXPECT_EQ(line->vertices.count, 4);
  EXPECT_TRUE(line->vertices.circular());
  ClearPList(&polylist);
  ClearListList(&polygons);
  EXPECT_EQ(polygons.count, 0);
}

TEST_F(OutlineTest, DirectionMakesTheLargestOutlineCounterClockwiseAndFirst) {
  LIST hole;  // counter-clockwise: must turn clockwise
  for (N_SEGMENT* s : {Segment(4, 5), Segment(5, 6), Segment(6, 7), Segment(7, 4)}) hole.append(s);
  LIST outer;  // clockwise: must turn counter-clockwise
  for (N_SEGMENT* s : {Segment(0, 3), Segment(3, 2), Segment(2, 1), Segment(1, 0)}) outer.append(s);
  LIST polygons;
  // The hole goes in first on purpose, so that finding the exterior in front proves it was moved.
  polygons.append(&hole);
  polygons.append(&outer);
  O_POLYLIST polylist;
  Segments2Polylist(&polygons, &polylist);

  FixPolygonDirection(&polygons, &polylist);
  auto* first = static_cast<O_POLYLINE*>(polylist.polygons.first->data);
  auto* second = static_cast<O_POLYLINE*>(polylist.polygons.last->data);
  // calculate_area returns twice the enclosed area: 8 for the 2 by 2 square, and -2 for the 1 by 1
  // hole because it runs clockwise.
  EXPECT_DOUBLE_EQ(first->calculate_area(), 8.0) << "the exterior, counter-clockwise, in front";
  EXPECT_DOUBLE_EQ(second->calculate_area(), -2.0) << "the hole, clockwise";
  // The flag tells the exterior's segment list, 1, from a hole's, 0.
  EXPECT_EQ(outer.flag, 1);
  EXPECT_EQ(hole.flag, 0);
  // The segments turned with their outlines and still run end to end.
  for (LIST* loop : {&outer, &hole}) {
    LIST_ITEM* it = loop->first;
    for (int k = 0; k < loop->count; ++k, it = it->next) {
      const auto* s = static_cast<N_SEGMENT*>(it->data);
      const auto* next =
          static_cast<N_SEGMENT*>((k + 1 == loop->count ? loop->first : it->next)->data);
      EXPECT_EQ(s->ends[1], next->ends[0]);
    }
  }
  // Turning a loop reverses the order of its segments and swaps the ends of each: the last one, 1
  // to 0, becomes the first and now runs from 0 to 1.
  EXPECT_EQ(static_cast<N_SEGMENT*>(outer.first->data)->ends[0], &vertices_[0]);
  EXPECT_EQ(static_cast<N_SEGMENT*>(outer.first->data)->ends[1], &vertices_[1]);
  ClearPList(&polylist);
  // hole and outer are locals of this test, so the list is just emptied and not handed to
  // ClearListList as in the test above.
  polygons.clear();
}

TEST_F(OutlineTest, OverlapCountsOnlyProperCrossings) {
  // The candidate's first edge runs from (0, 0) to (2, 2).
  N_TRIANGLE candidate;
  candidate.segments[0] = Segment(0, 2);
  candidate.segments[1] = Segment(1, 3);  // used when the first is the entry segment
  struct Case {
    const char* name;
    int a, b;
    int expected;
  };
  // A result of 1 means no overlap. Shared ends and edges on the same line pass, but an end that
  // lands inside the candidate's edge does not: segment 5 to 6 stops at (1.5, 1.5), in the middle
  // of the diagonal, and gives 0.
  const Case cases[] = {
      {"crossing diagonal", 1, 3, 0}, {"touching at an end", 2, 6, 1},
      {"parallel", 4, 6, 1},  // (0.5,0.5)-(1.5,1.5) lies on the same line
      {"passing by", 5, 1, 1},        {"meeting the hole's corner", 5, 6, 0},
  };
  for (const Case& c : cases) {
    LIST list;
    list.append(Segment(c.a, c.b));
    EXPECT_EQ(doesnt_overlap(&candidate, nullptr, &list), c.expected) << c.name;
  }
  LIST crossing;
  crossing.append(Segment(1, 3));
  // Had the first edge been tested, the answer would be 0 as in the first case, since the listed
  // diagonal crosses it at (1, 1).
  EXPECT_EQ(doesnt_overlap(&candidate, candidate.segments[0], &crossing), 1)
      << "entered through the first edge: the second is tested, and it is the listed one";
  korvoit::regionfinding::state().dont_check_overlap = 1;
  EXPECT_EQ(doesnt_overlap(&candidate, nullptr, &crossing), 1);
}

TEST_F(OutlineTest, ThinRegionWidthAcrossTheLongestChord) {
  struct Case {
    float width;  // part units (inches)
    int thin;
  };
  // 1 mm is 0.03937 inch.
  const Case cases[] = {{0.015f, 1}, {0.05f, 0}, {1.0f, 0}};
  // The width measured across the diagonal is nearly twice the strip's own: 0.015 gives about
  // 0.03, below 0.0394 and so thin, while 0.05 gives about 0.1 and is not.
  for (const Case& c : cases) {
    korvoit::regionfinding::state().ThinRegionFactor = 1.0 / 25.4;
    O_VERTEX strip[4] = {{0, 0, 0}, {2, 0, 0}, {2, c.width, 0}, {0, c.width, 0}};
    O_POLYLINE line;
    for (O_VERTEX& v : strip) line.vertices.append(&v);
    line.close();
    O_POLYLIST polylist;
    polylist.polygons.append(&line);
    OverhangRgn overhang;
    EXPECT_EQ(IsThinRegion(&polylist, &overhang), c.thin) << c.width;
    // Across the diagonal the strip's corners lie w·2/√(4 + w²) on each side.
    const double across = 2.0 * 2.0 * c.width / std::sqrt(4.0 + c.width * c.width);
    EXPECT_NEAR(overhang.rect_envelope_width, across, 1e-6) << c.width;
  }
  O_POLYLIST single;
  O_POLYLINE dot;
  dot.vertices.append(&vertices_[0]);
  single.polygons.append(&dot);
  OverhangRgn untouched;
  EXPECT_EQ(IsThinRegion(&single, &untouched), 1) << "no chord: thin";
  // The width keeps its starting value of -1 when there is no chord to measure across.
  EXPECT_EQ(untouched.rect_envelope_width, -1.0);
}

// The thin-overhang distances and grid lines on a hand-made boundary, with the
// default threshold of 2 part units (T' = 2.001).
class OverhangTest : public testing::Test {
 protected:
  void SetUp() override { ResetSupportState(); }
  void TearDown() override { ResetSupportState(); }

  static O_VERTEX P(float x, float y) { return O_VERTEX{x, y, 0}; }
};

TEST_F(OverhangTest, DistancesToChainsAndBoundary) {
  OverhangRgn region;
  O_VERTEX p = P(5, 5);
  // The two distances report "nothing to measure to" differently: the largest double without any
  // chains, and -1 without any vertices.
  EXPECT_EQ(region.GetClosestDistance_VtxUnsprt_SupportedSide(&p), DBL_MAX);
  EXPECT_EQ(region.GetClosestDistance_AllVtx(&p), -1.0);

  O_VERTEX a = P(0, 0), b = P(10, 0);
  region.chains.push_back(std::make_unique<std::vector<O_VERTEX*>>(std::vector<O_VERTEX*>{&a, &b}));
  struct Case {
    float x, y;
    double distance;
  };
  const Case cases[] = {
      {5, 1.5f, 1.5},           // projects onto the chain
      {5, 3, 3},                // too far: the smallest value
      {-3, 4, 5},               // before its start: distance to the first vertex
      {12, 1, std::sqrt(5.0)},  // past its end: the last vertex counts
  };
  for (const Case& c : cases) {
    O_VERTEX q = P(c.x, c.y);
    EXPECT_NEAR(region.GetClosestDistance_VtxUnsprt_SupportedSide(&q), c.distance, 1e-6)
        << c.x << "," << c.y;
  }
  O_VERTEX lone = P(20, 20);
  region.chains.push_back(std::make_unique<std::vector<O_VERTEX*>>(std::vector<O_VERTEX*>{&lone}));
  // The nearest chain wins: the lone vertex is 1 away, while the first chain's closest point, (10,
  // 0), is about 23 away. A chain of one vertex has no segment to project onto, so the distance to
  // the vertex itself counts.
  O_VERTEX near_lone = P(20, 21);
  EXPECT_NEAR(region.GetClosestDistance_VtxUnsprt_SupportedSide(&near_lone), 1.0, 1e-6);
}

TEST_F(OverhangTest, GridLineThroughAVertexOfAStraightSideCountsTwice) {
  // A 4 x 4 square with an extra vertex in the middle of its right side.
  O_VERTEX v[5] = {P(0, 0), P(4, 0), P(4, 2), P(4, 4), P(0, 4)};
  OverhangRgn region;
  for (O_VERTEX& vertex : v) region.boundary.push_back(&vertex);
  // The boundary is closed by repeating its first vertex; without it the left side, from (0, 4)
  // back to (0, 0), would be missing and grid lines would cross once too few.
  region.boundary.push_back(&v[0]);
  region.CalculateExtents();
  EXPECT_EQ(region.max_x, 4.0);

  Line2D through_vertex;
  through_vertex.CreateSegmnt(-1.0, 2.0, 5.0, 2.0);
  std::vector<dPOINT> crossings;
  // The line y = 2 meets the left side at x = 0 and the right side at (4, 2), where two edges end,
  // and both report it: 0, 4, 4. Such a line is refused, whereas y = 1 gives the clean pair 0 and
  // 4.
  EXPECT_FALSE(region.GetGridYIntersctns(through_vertex, crossings)) << "three crossings";
  ASSERT_EQ(crossings.size(), 3u);
  EXPECT_EQ(crossings[0].x, 0.0);
  EXPECT_EQ(crossings[2].x, 4.0);

  Line2D clear;
  clear.CreateSegmnt(-1.0, 1.0, 5.0, 1.0);
  // Emptied so that the count of two below cannot include crossings of the line before.
  crossings.clear();
  EXPECT_TRUE(region.GetGridYIntersctns(clear, crossings));
  EXPECT_EQ(crossings.size(), 2u);
  EXPECT_TRUE(region.TestYGridLine(crossings, 1.0) == false) << "no chain holds the inside";
}

TEST_F(OverhangTest, RegionWithoutSupportedSegmentNeverQualifies) {
  OverhangRgn region;
  // A newly made region has neither boundary nor chains, and the answer for it has to be no.
  EXPECT_FALSE(region.QualifyOverhangRegion());
}

}  // namespace

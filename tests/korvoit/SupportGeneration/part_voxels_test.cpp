// The part's voxels and the interference detector's queries and checks on
// small generated parts written as triangle list files, as a run reads them.
#include "korvoit/SupportGeneration/part_voxels.h"

#include "korvoit/SupportGeneration/ctl.h"
#include "korvoit/SupportGeneration/interfere_detector.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/supports_state.h"
#include "korvoit/SupportGeneration/surface_region.h"
#include "tests/korvoit/SupportGeneration/support_fixture.h"
#include "tests/korvoit/SupportGeneration/synthetic_meshes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using work_stl_fixture::Mesh;

class PartVoxelsTest : public support_fixture::GlobalsTempDirTest {
 protected:
  // The mesh saved as a triangle list file in the given units (0 inches,
  // 1 millimetres) and voxelised from it.
  std::unique_ptr<CPartVoxels> Voxelise(const Mesh& mesh, int units = 0,
                                        int* set_result = nullptr) {
    CTL ctl(0, 0);
    support_fixture::FillCtl(ctl, mesh, false);
    const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const std::string path = Path("part.ctl");
    EXPECT_EQ(ctl.SaveCTLModel(path, identity, units), 0);
    auto voxels = std::make_unique<CPartVoxels>();
    const int set = voxels->SetCTL(path.c_str());
    if (set_result != nullptr) *set_result = set;
    if (set == 0) {
      EXPECT_EQ(voxels->UpdateVoxels(), 0);
    }
    voxels->deleteCTL();
    return voxels;
  }

  static N2_VERTEX At(int x, int y, int z) { return N2_VERTEX(x, y, z); }
};

// Flips every triangle: the mesh then faces inward.
Mesh Inverted(Mesh mesh) {
  for (auto& t : mesh) std::swap(t.v[1], t.v[2]);
  return mesh;
}

TEST_F(PartVoxelsTest, InchBoxGivesItsGridAndMinusOneInsideZeroOutside) {
  const auto voxels = Voxelise(work_stl_fixture::Box(1.0f));
  EXPECT_DOUBLE_EQ(voxels->voxel_size, 0.003);
  EXPECT_EQ(voxels->nx, 336);
  EXPECT_EQ(voxels->ny, 336);
  EXPECT_EQ(voxels->nz, 336);
  EXPECT_FLOAT_EQ(voxels->min_x, -0.003f);
  // Every cell, sampled on a stride: solid exactly when its centre lies in
  // the box (no centre falls on a face at this grid).
  for (int i = 0; i < voxels->nx; i += 5)
    for (int j = 0; j < voxels->ny; j += 7)
      for (int k = 0; k < voxels->nz; k += 3) {
        double x, y, z;
        voxels->ijk2XYZ(i, j, k, &x, &y, &z);
        const bool inside = x > 0 && x < 1 && y > 0 && y < 1 && z > 0 && z < 1;
        ASSERT_EQ(voxels->voxel(i, j, k), inside ? 255 : 0) << i << " " << j << " " << k;
      }
}

TEST_F(PartVoxelsTest, VoxelSizeFollowsThePartsVolumeInInches) {
  struct Case {
    const char* what;
    Mesh mesh;
    int units;
    double size;
  };
  const Case cases[] = {
      {"25.4 mm box like a 1-inch box", work_stl_fixture::Box(25.4f), 1, 0.003},
      {"flat part: the smallest size", synthetic_meshes::Block(0, 0, 0, 1, 1, 0), 0, 0.001},
      {"4-inch cube", work_stl_fixture::Box(4.0f), 0, 0.012},
  };
  for (const Case& c : cases) {
    const auto voxels = Voxelise(c.mesh, c.units);
    EXPECT_DOUBLE_EQ(voxels->voxel_size, c.size) << c.what;
  }
}

TEST_F(PartVoxelsTest, InwardMeshIsNotSolid) {
  const auto voxels = Voxelise(Inverted(work_stl_fixture::Box(0.2f)));
  int i, j, k;
  voxels->XYZ2ijk(0.1, 0.1, 0.1, &i, &j, &k);
  EXPECT_EQ(voxels->voxel(i, j, k), 1);
  EXPECT_FALSE(voxels->solid(i, j, k));
}

TEST_F(PartVoxelsTest, PartsTooLargeAreRefused) {
  int set = 0;
  // Coarser than the voxel size limit.
  Voxelise(work_stl_fixture::Box(10.0f), 0, &set);
  EXPECT_EQ(set, -1);
  // A flat plate at the smallest size: more cells than 2^31, refused with a
  // message instead of a wrapped count.
  testing::internal::CaptureStdout();
  const auto plate = Voxelise(synthetic_meshes::Block(0, 0, 0, 40, 40, 0), 0, &set);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(set, -1);
  EXPECT_GT(plate->cell_count, std::int64_t{1} << 31);
  EXPECT_NE(out.find("Memory exhausted"), std::string::npos) << out;
  EXPECT_FALSE(plate->has_cells());
  EXPECT_FALSE(plate->has_mesh());
  // A missing file.
  CPartVoxels missing;
  EXPECT_EQ(missing.SetCTL(Path("none.ctl").c_str()), -1);
  EXPECT_EQ(missing.UpdateVoxels(), -1);
}

// A shelf 0.4 x 0.4 inch from z 0.5 to 0.6 over empty space; voxel size
// 0.001 inch.
class DetectorTest : public PartVoxelsTest {
 protected:
  void SetUp() override {
    PartVoxelsTest::SetUp();
    voxels_ = Voxelise(synthetic_meshes::Block(0, 0, 0.5f, 0.4f, 0.4f, 0.6f));
    ASSERT_DOUBLE_EQ(voxels_->voxel_size, 0.001);
    detector_ = std::make_unique<CInterfereDetector>(voxels_.get());
  }
  std::unique_ptr<CPartVoxels> voxels_;
  std::unique_ptr<CInterfereDetector> detector_;
};

TEST_F(DetectorTest, QueriesFindTheShelf) {
  CInterfereDetector& d = *detector_;
  EXPECT_TRUE(d.ifInside(PbVec3f{0.2f, 0.2f, 0.55f}));
  EXPECT_FALSE(d.ifInside(PbVec3f{0.2f, 0.2f, 0.45f}));
  // Upper bound of the box counts as inside the box.
  EXPECT_TRUE(d.ifInsideBoundingBox(PbVec3f{voxels_->max_x, voxels_->max_y, voxels_->max_z}));
  EXPECT_FALSE(d.ifInside(PbVec3f{voxels_->max_x, voxels_->max_y, voxels_->max_z}));
  // A segment inside solid but shorter than a cell holds no row centre.
  EXPECT_FALSE(d.ifInside(PbVec3f{0.2f, 0.2f, 0.5502f}, PbVec3f{0.2f, 0.2f, 0.5504f}));
  // The same segment either way; descending, the touching cell is the one
  // nearest the top.
  d.ascending = false;
  const PbVec3f high{0.2f, 0.2f, 0.7f}, low{0.2f, 0.2f, 0.3f};
  ASSERT_TRUE(d.ifInside(high, low));
  EXPECT_NEAR(d.GetTouchingPoint().z, 0.5995, 1e-4);
  ASSERT_TRUE(d.ifInside(low, high));
  EXPECT_NEAR(d.GetTouchingPoint().z, 0.5995, 1e-4);
  d.ascending = true;
  ASSERT_TRUE(d.ifInside(low, high));
  EXPECT_NEAR(d.GetTouchingPoint().z, 0.5005, 1e-4);
  // A slanted triangle through the shelf, one beside it.
  R_TRIANGLE t{};
  t.vertex[0] = {0.1f, 0.1f, 0.3f};
  t.vertex[1] = {0.3f, 0.1f, 0.3f};
  t.vertex[2] = {0.2f, 0.3f, 0.8f};
  EXPECT_TRUE(d.ifInside(t));
  for (auto& v : t.vertex) v.x += 0.5f;
  EXPECT_FALSE(d.ifInside(t));
  // No cells: nothing is found.
  CPartVoxels empty;
  CInterfereDetector none(&empty);
  EXPECT_FALSE(none.ifInside(PbVec3f{0.2f, 0.2f, 0.55f}));
  N2_VERTEX top = At(200, 200, 900), bottom = At(200, 200, 0);
  EXPECT_FALSE(none.CheckStrand(&top, &bottom, 0, 0, 1000.0f, false));
}

TEST_F(DetectorTest, StrandThresholds) {
  struct Case {
    const char* what;
    int top_z, bottom_z, exposed;
    bool collapse;
    bool answer;
    int new_bottom;
  };
  const Case cases[] = {
      {"73 long: not checked", 640, 567, 0, false, false, 567},
      {"74 long: stands on the shelf", 640, 566, 0, false, true, 600},
      {"through the shelf: one cell above its highest solid cell", 900, 0, 0, false, true, 600},
      {"through empty space", 450, 0, 0, false, false, 0},
      {"56 deep, exposed 30: kept", 555, 0, 30, true, false, 0},
      {"66 deep: collapses", 565, 0, 30, true, true, 565},
      {"46 deep, more than 3 x exposed 10: collapses", 545, 0, 10, true, true, 545},
  };
  for (const Case& c : cases) {
    N2_VERTEX top = At(200, 200, c.top_z), bottom = At(200, 200, c.bottom_z);
    EXPECT_EQ(detector_->CheckStrand(&top, &bottom, 0, c.exposed, 1000.0f, c.collapse), c.answer)
        << c.what;
    EXPECT_NEAR(bottom.z, c.new_bottom, 1) << c.what;
    EXPECT_EQ(top.z, c.top_z) << c.what;
  }
}

TEST_F(DetectorTest, BraceThresholdsAndTheTopPulledToThePart) {
  // Under the shelf, 74 long: not checked, both ends kept.
  N2_VERTEX top = At(200, 200, 450), bottom = At(200, 200, 376);
  top.aux_z = 560;
  EXPECT_FALSE(detector_->CheckBrace(&top, &bottom, 0, 5, 1000.0f));
  EXPECT_EQ(top.z, 450);
  EXPECT_EQ(bottom.z, 376);
  // 75 long: the top rises to the shelf's underside, less twice the
  // exposed height.
  bottom.z = 375;
  EXPECT_TRUE(detector_->CheckBrace(&top, &bottom, 0, 5, 1000.0f));
  EXPECT_NEAR(top.z, 499 - 10, 2);
  EXPECT_EQ(bottom.z, 375);
  // A top inside the shelf drops to its underside.
  top = At(200, 200, 550);
  bottom = At(200, 200, 0);
  EXPECT_TRUE(detector_->CheckBrace(&top, &bottom, 0, 0, 1000.0f));
  EXPECT_NEAR(top.z, 499, 2);
}

TEST_F(DetectorTest, ProjectionsThroughThePartAreFoundEitherWay) {
  struct Case {
    const char* what;
    N2_VERTEX a, b;
    bool meets;
  };
  const Case cases[] = {
      {"+x band into the shelf's side", At(300, 200, 540), At(500, 200, 540), true},
      {"-x band into the shelf's side", At(500, 200, 540), At(300, 200, 540), true},
      {"band in the air beside the shelf", At(450, 200, 540), At(700, 250, 580), false},
      {"band wholly beside the box", At(500, 200, 540), At(700, 200, 540), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(detector_->CheckProjection(&c.a, &c.b, 30, 1000.0f), c.meets) << c.what;
}

TEST_F(DetectorTest, ColumnEndsAreMovedIntoThePart) {
  CInterfereDetector& d = *detector_;
  // Already in the part: nothing moves.
  N2_VERTEX v = At(200, 200, 550);
  EXPECT_FALSE(d.GetVertexInsidePart(&v, 20, 1000.0f));
  EXPECT_EQ(v.x, 200);
  // Solid to the east and the north-east alike: east wins.
  v = At(-10, 200, 550);
  ASSERT_TRUE(d.GetVertexInsidePart(&v, 20, 1000.0f));
  EXPECT_NEAR(v.x, 11, 1);
  EXPECT_NEAR(v.y, 200, 1);
  EXPECT_NEAR(v.z, 550, 1);
  // West of the vertex only.
  v = At(410, 200, 550);
  ASSERT_TRUE(d.GetVertexInsidePart(&v, 20, 1000.0f));
  EXPECT_LT(v.x, 400);
  // A negative depth changes nothing; a top peak under the shelf stays
  // where it is told when no solid lies below it.
  v = At(200, 200, 450);
  EXPECT_TRUE(d.CheckTopPeak(&v, -1.0f, 1000.0f, true));
  EXPECT_EQ(v.z, 450);
  // A bottom peak just under the shelf rises into it.
  v = At(200, 200, 490);
  EXPECT_TRUE(d.CheckBottomPeak(&v, 20.0f, 1000.0f));
  EXPECT_NEAR(v.z, 500, 1);
  // Interior points: in solid code 1, at the grid's first layer code 2.
  int code = 0;
  v = At(200, 200, 550);
  EXPECT_TRUE(d.CheckInternalPoint(true, true, false, &v, 1000.0f, &code));
  EXPECT_EQ(code, 1);
  v = At(200, 200, 499);
  EXPECT_FALSE(d.CheckInternalPoint(true, true, false, &v, 1000.0f, &code));
  EXPECT_EQ(code, 2);
}

}  // namespace

namespace {

// A surface region over [x0, x1] x [y0, y1] (thousandths of an inch), flat
// at z.
std::unique_ptr<SURFACE_REGION> FlatSurface(int x0, int y0, int x1, int y1, int z) {
  auto outline = std::make_unique<N_POLYLIST>();
  auto ring = std::make_unique<N_POLYLINE>();
  const int corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (const auto& c : corners) ring->vertices.append(new_N2_VERTEX(c[0], c[1], z));
  ring->close();
  outline->polylines.append(ring.release());
  auto region = std::make_unique<SURFACE_REGION>(std::move(outline));
  for (int i = 0; i < region->x_num; ++i)
    for (int j = 0; j < region->y_num; ++j) region->set_height(i, j, static_cast<std::uint16_t>(z));
  return region;
}

TEST_F(PartVoxelsTest, OnlyACavitysCeilingCountsAsEnclosed) {
  // A 1-inch cube with a closed cavity from 0.3 to 0.7 inch.
  Mesh part = work_stl_fixture::Box(1.0f);
  const Mesh cavity = Inverted(synthetic_meshes::Block(0.3f, 0.3f, 0.3f, 0.7f, 0.7f, 0.7f));
  part.insert(part.end(), cavity.begin(), cavity.end());
  const auto ceiling = FlatSurface(350, 350, 650, 650, 700);
  const auto above = FlatSurface(350, 350, 650, 650, 1200);
  EXPECT_EQ(ceiling->DetermineIfInternalRegion(), 0) << "no detector, no answer";

  CVoxelManApi& api = korvoit::supports::state().pvmApi;
  api.voxels = Voxelise(part);
  api.detector = std::make_unique<CInterfereDetector>(api.voxels.get());
  EXPECT_EQ(ceiling->DetermineIfInternalRegion(), 1);
  EXPECT_EQ(above->DetermineIfInternalRegion(), 0);
}

}  // namespace

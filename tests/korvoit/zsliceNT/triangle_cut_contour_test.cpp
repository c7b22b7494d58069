// From mesh facets to a layer contour: triangles are read from STL facet
// records, cut at one height, and their pieces go through the segment list
// into contours. The cuts at a plane through an edge or a vertex must give
// exactly the pieces that close into one contour.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "korvoit/zsliceNT/polyline.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/seglist.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/triangle.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

using korvoit::slicer::state;

namespace {

struct P3 {
  float x, y, z;
};
using CutFacet = std::array<P3, 3>;

// Orders the facet's vertices so that its normal points away from the inside
// point of a convex solid, as a valid STL has them.
CutFacet Outward(CutFacet f, P3 inside) {
  const double e1[3] = {f[1].x - f[0].x, f[1].y - f[0].y, f[1].z - f[0].z};
  const double e2[3] = {f[2].x - f[0].x, f[2].y - f[0].y, f[2].z - f[0].z};
  const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                       e1[0] * e2[1] - e1[1] * e2[0]};
  const double away[3] = {f[0].x - inside.x, f[0].y - inside.y, f[0].z - inside.z};
  if (n[0] * away[0] + n[1] * away[1] + n[2] * away[2] < 0) std::swap(f[1], f[2]);
  return f;
}

std::array<unsigned char, STL_FACET_BYTES> PackCut(const CutFacet& f) {
  std::array<unsigned char, STL_FACET_BYTES> r{};
  for (int i = 0; i < 3; ++i) {
    const float v[3] = {f[i].x, f[i].y, f[i].z};
    std::memcpy(r.data() + 12 + 12 * i, v, sizeof v);  // the test host is little-endian
  }
  return r;
}

// Quad a-b-c-d as two facets.
void AddQuad(std::vector<CutFacet>& mesh, P3 a, P3 b, P3 c, P3 d, P3 inside) {
  mesh.push_back(Outward({a, b, c}, inside));
  mesh.push_back(Outward({a, c, d}, inside));
}

// The box [10, 20]^3; with split_z inside, every wall is two quads, one
// below and one above that height.
std::vector<CutFacet> CutBox(float split_z = 0) {
  const float lo = 10, hi = 20;
  const P3 inside = {15, 15, 15};
  std::vector<CutFacet> mesh;
  AddQuad(mesh, {lo, lo, lo}, {hi, lo, lo}, {hi, hi, lo}, {lo, hi, lo}, inside);
  AddQuad(mesh, {lo, lo, hi}, {hi, lo, hi}, {hi, hi, hi}, {lo, hi, hi}, inside);
  const float x[4] = {lo, hi, hi, lo};
  const float y[4] = {lo, lo, hi, hi};
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    if (split_z > lo && split_z < hi) {
      AddQuad(mesh, {x[i], y[i], lo}, {x[j], y[j], lo}, {x[j], y[j], split_z},
              {x[i], y[i], split_z}, inside);
      AddQuad(mesh, {x[i], y[i], split_z}, {x[j], y[j], split_z}, {x[j], y[j], hi},
              {x[i], y[i], hi}, inside);
    } else {
      AddQuad(mesh, {x[i], y[i], lo}, {x[j], y[j], lo}, {x[j], y[j], hi}, {x[i], y[i], hi}, inside);
    }
  }
  return mesh;
}

// Two pyramids on a skew equator: E0 and E2 at z 5, E1 at 6, E3 at 4.
std::vector<CutFacet> SkewOctahedron() {
  const P3 bottom = {10, 10, 0}, top = {10, 10, 10};
  const P3 e[4] = {{20, 10, 5}, {10, 20, 6}, {0, 10, 5}, {10, 0, 4}};
  const P3 inside = {10, 10, 5};
  std::vector<CutFacet> mesh;
  for (int i = 0; i < 4; ++i) {
    mesh.push_back(Outward({bottom, e[i], e[(i + 1) % 4]}, inside));
    mesh.push_back(Outward({top, e[i], e[(i + 1) % 4]}, inside));
  }
  return mesh;
}

class TriangleCutContourTest : public slice_test::SlicerTest {
 protected:
  void SetUp() override {
    SlicerTest::SetUp();
    state().ui->zSmooth = 0;
  }

  // Cuts every facet for the layer bottom..top in the style and joins the
  // pieces into contours, as a part's layer is sliced.
  std::unique_ptr<POLYLIST> Slice(const std::vector<CutFacet>& mesh, double bottom, double top,
                                  int style) {
    auto* list = new SEGLIST(1, bottom, top);
    for (const CutFacet& f : mesh) {
      const auto record = PackCut(f);
      TRIANGLE::read_triangle(record.data())->single_slice_triangle(bottom, top, list, style);
    }
    list->sort_seglist();
    list->condense_seglist();
    misoriented_ = 0;
    return std::make_unique<POLYLIST>(list, 1, &misoriented_, 0);
  }

  // The single closed contour's vertices, from its first one.
  static std::vector<DPOINT> Ring(const POLYLIST& contours) {
    std::vector<DPOINT> ring;
    if (contours.head == nullptr || contours.head->next != nullptr) return ring;
    const POLYLINE* p = contours.head;
    if (!p->is_closed()) return ring;
    const VERTEX* v = p->first;
    do {
      ring.push_back(v->point());
      v = v->next;
    } while (v != p->first);
    return ring;
  }

  // True when ring runs through exactly the expected points in this order,
  // starting anywhere.
  static bool SameRing(const std::vector<DPOINT>& ring, const std::vector<DPOINT>& expected) {
    if (ring.size() != expected.size()) return false;
    for (std::size_t shift = 0; shift < ring.size(); ++shift) {
      bool same = true;
      for (std::size_t i = 0; i < ring.size() && same; ++i) {
        same = ring[(i + shift) % ring.size()] == expected[i];
      }
      if (same) return true;
    }
    return false;
  }

  static std::string Text(const std::vector<DPOINT>& ring) {
    std::string s;
    for (const DPOINT& p : ring) {
      s += '(';
      s += std::to_string(p.x);
      s += ", ";
      s += std::to_string(p.y);
      s += ") ";
    }
    return s;
  }

  int misoriented_ = 0;
};

TEST_F(TriangleCutContourTest, BoxCutAtMidHeightGivesOneCounterClockwiseSquare) {
  const auto contours = Slice(CutBox(), 14, 16, 0);  // midcut at 15
  const std::vector<DPOINT> ring = Ring(*contours);
  // Each wall's diagonal crosses the plane at the wall's middle, so every
  // side carries one straight-through vertex besides the four corners.
  const std::vector<DPOINT> expected = {{10, 10}, {15, 10}, {20, 10}, {20, 15},
                                        {20, 20}, {15, 20}, {10, 20}, {10, 15}};
  EXPECT_TRUE(SameRing(ring, expected)) << Text(ring);
  EXPECT_EQ(misoriented_, 0);
  EXPECT_DOUBLE_EQ(contours->head->calcPolyArea(), 100.0);  // counter-clockwise
}

TEST_F(TriangleCutContourTest, PlaneThroughEdgesOrFlatFacesTakesOneSideOnly) {
  const std::vector<DPOINT> square = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
  struct Case {
    const char* name;
    float split_z;
    double bottom, top;
    int style;
  };
  const Case cases[] = {
      // The walls' horizontal edges at 15: only the facets above them
      // count at a lower boundary, only those below at an upper one.
      {"edges, lower boundary", 15, 15, 17, -1},
      {"edges, upper boundary", 15, 13, 15, 1},
      // At the box's top and bottom the flat faces add nothing.
      {"top face, upper boundary", 15, 18, 20, 1},
      {"bottom face, lower boundary", 15, 10, 12, -1},
      {"unsplit walls at the top", 0, 18, 20, 1},
  };
  for (const Case& c : cases) {
    const auto contours = Slice(CutBox(c.split_z), c.bottom, c.top, c.style);
    const std::vector<DPOINT> ring = Ring(*contours);
    EXPECT_TRUE(SameRing(ring, square)) << c.name << ": " << Text(ring);
    EXPECT_EQ(misoriented_, 0) << c.name;
  }
  // Above the top and below the bottom boundary nothing is cut.
  EXPECT_EQ(Slice(CutBox(15), 20, 22, -1)->head, nullptr);
  EXPECT_EQ(Slice(CutBox(15), 8, 10, 1)->head, nullptr);
}

TEST_F(TriangleCutContourTest, PlaneThroughVerticesEndsPiecesExactlyThere) {
  // At z 5 the plane runs through E0 (20, 10) and E2 (0, 10) and crosses the
  // edges up to E1 and from E3: four pieces, two of them ending in each
  // vertex, one contour. The same at either boundary.
  const std::vector<DPOINT> expected = {{20, 10}, {10, 10 + 10.0 * 5 / 6}, {0, 10}, {10, 10.0 / 6}};
  for (int style : {-1, 1}) {
    const auto contours =
        style < 0 ? Slice(SkewOctahedron(), 5, 6, style) : Slice(SkewOctahedron(), 4, 5, style);
    const std::vector<DPOINT> ring = Ring(*contours);
    ASSERT_EQ(ring.size(), 4u) << "style " << style << ": " << Text(ring);
    // The points on the crossed edges are computed in float-widened doubles;
    // compare them within a hair, the vertex ends exactly.
    std::size_t at = 0;
    while (at < 4 && !(ring[at] == expected[0])) ++at;
    ASSERT_LT(at, 4u) << Text(ring);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(ring[(at + i) % 4].x, expected[i].x, 1e-12) << i;
      EXPECT_NEAR(ring[(at + i) % 4].y, expected[i].y, 1e-5) << i;
    }
    EXPECT_EQ(ring[(at + 2) % 4], expected[2]);
    EXPECT_GT(contours->head->calcPolyArea(), 0.0);
    EXPECT_EQ(misoriented_, 0);
  }
}

}  // namespace

#include "korvoit/SupportGeneration/vertical_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/gusset_base.h"
#include "korvoit/SupportGeneration/mesh_edges.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/base/list.h"
#include "tests/korvoit/SupportGeneration/support_state.h"
#include "tests/korvoit/SupportGeneration/synthetic_meshes.h"

namespace {

using synthetic_meshes::AddQuad;
using synthetic_meshes::BuildEdgeModel;
using synthetic_meshes::EdgeModel;
using synthetic_meshes::ExtrudeXZ;
using synthetic_meshes::Mesh;
using synthetic_meshes::P2;
using synthetic_meshes::P3;

std::vector<int> g_messages;
void RecordMessage(AsgError code, const std::string&) { g_messages.push_back(code); }

class VerticalLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSupportState();
    g_messages.clear();
    RegisterSuplimentalErrorHandler(&RecordMessage);
  }
  void TearDown() override { ResetSupportState(); }
};

// The outline polygons of a region and the lines traced from them; releases
// the polygon lists and the gusset bases.
struct Outline {
  LIST polygons;
  LIST vlines;
  Outline() = default;
  Outline(const Outline&) = delete;
  Outline& operator=(const Outline&) = delete;
  ~Outline() {
    for (LIST_ITEM* it = polygons.first; it; it = it->next) delete static_cast<LIST*>(it->data);
    for (LIST_ITEM* it = vlines.first; it; it = it->next)
      delete static_cast<GUSSET_BASE*>(it->data);
  }
  std::vector<GUSSET_BASE*> lines() const {
    std::vector<GUSSET_BASE*> out;
    for (LIST_ITEM* it = vlines.first; it; it = it->next)
      out.push_back(static_cast<GUSSET_BASE*>(it->data));
    return out;
  }
};

N2_VERTEX First(GUSSET_BASE* base) {
  return *static_cast<N2_VERTEX*>(base->vline.vertices.first->data);
}
N2_VERTEX Last(GUSSET_BASE* base) {
  return *static_cast<N2_VERTEX*>(base->vline.vertices.last->data);
}

bool Near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

// The boundary of the down-facing triangles as one chain per loop, each
// segment turned so that the region lies to its left (as region
// construction leaves them). Chains start at the first boundary segment met.
void DownFacingOutline(EdgeModel& model, LIST& polygons) {
  std::vector<N_SEGMENT*> boundary;
  for (int i = 0; i < model.segment_count; ++i) {
    N_SEGMENT* s = &model.segment(i);
    const bool in0 = s->triangles[0] && s->triangles[0]->is_it(kTriDownFacing);
    const bool in1 = s->triangles[1] && s->triangles[1]->is_it(kTriDownFacing);
    if (in0 == in1) continue;
    const N_TRIANGLE* region = in0 ? s->triangles[0] : s->triangles[1];
    const O_VERTEX* a = s->ends[0];
    const O_VERTEX* b = s->ends[1];
    const O_VERTEX* off = other_vertex(region, s);
    const double cross = (double{b->x} - a->x) * (double{off->y} - a->y) -
                         (double{b->y} - a->y) * (double{off->x} - a->x);
    if (cross < 0) std::swap(s->ends[0], s->ends[1]);
    boundary.push_back(s);
  }
  while (!boundary.empty()) {
    auto* polygon = new LIST;
    polygons.append(polygon);
    N_SEGMENT* current = boundary.front();
    boundary.erase(boundary.begin());
    polygon->append(current);
    for (;;) {
      auto next = std::find_if(boundary.begin(), boundary.end(),
                               [&](N_SEGMENT* s) { return s->ends[0] == current->ends[1]; });
      if (next == boundary.end()) break;
      current = *next;
      boundary.erase(next);
      polygon->append(current);
    }
  }
}

// The outline segment along the wall under the ledge: x = wall, both ends at
// the height of the underside.
N_SEGMENT* WallEdge(EdgeModel& model, float wall, float under) {
  for (int i = 0; i < model.segment_count; ++i) {
    N_SEGMENT* s = &model.segment(i);
    const O_VERTEX* a = s->ends[0];
    const O_VERTEX* b = s->ends[1];
    if (Near(a->x, wall) && Near(b->x, wall) && Near(a->z, under) && Near(b->z, under) &&
        !Near(a->y, b->y))
      return s;
  }
  return nullptr;
}

// A ledge reaching from x = 0.2 out to 0.6 with its underside at `under`,
// the top at 1, along Y from 0 to 1. Below the underside's inner edge the
// wall first leans in by `lean` over a drop of `lean_drop`, then runs
// straight down to the ground.
Mesh Ledge(float under, float lean = 0.0f, float lean_drop = 0.0f) {
  std::vector<P2> profile{{0, 0}, {0.2f - lean, 0}};
  if (lean > 0) profile.push_back({0.2f - lean, under - lean_drop});
  profile.insert(profile.end(), {{0.2f, under}, {0.6f, under}, {0.6f, 1}, {0, 1}});
  return ExtrudeXZ(profile, 0, 1);
}

// An open piece of a ledge: its underside at z = 0.8 (x from 0.2 to 0.6) and
// the wall below it (x = 0.2), both split along Y at `ys` and the wall split
// at the heights `zs` (from 0.8 down).
Mesh OpenWall(const std::vector<float>& ys, const std::vector<float>& zs) {
  Mesh mesh;
  for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
    const float y0 = ys[i], y1 = ys[i + 1];
    AddQuad(mesh, P3{0.2f, y0, 0.8f}, P3{0.2f, y1, 0.8f}, P3{0.6f, y1, 0.8f}, P3{0.6f, y0, 0.8f});
    for (std::size_t k = 0; k + 1 < zs.size(); ++k) {
      const float top = zs[k], bottom = zs[k + 1];
      AddQuad(mesh, P3{0.2f, y0, top}, P3{0.2f, y0, bottom}, P3{0.2f, y1, bottom},
              P3{0.2f, y1, top});
    }
  }
  return mesh;
}

TEST_F(VerticalLinesTest, WallUnderALedgeGetsALineEveryGridSize) {
  struct Case {
    short grid;
    std::size_t lines;
  };
  for (const Case& c : {Case{50, 21}, Case{100, 11}}) {
    SCOPED_TRACE(c.grid);
    auto model = BuildEdgeModel(Ledge(0.8f));
    ASSERT_EQ(model->status, 0);
    korvoit::mesh::state().grid_size = c.grid;
    Outline outline;
    DownFacingOutline(*model, outline.polygons);
    MakeVlines(&outline.polygons, &outline.vlines);

    // Only the wall edge has a wall below it; the front and the end caps
    // rise from the underside.
    std::vector<int> starts;
    for (GUSSET_BASE* line : outline.lines()) {
      const N2_VERTEX top = First(line);
      const N2_VERTEX bottom = Last(line);
      EXPECT_EQ(top.x, 200);
      EXPECT_EQ(top.z, 800);
      EXPECT_EQ(bottom.x, 200);
      EXPECT_EQ(bottom.y, top.y);
      // Down to the ground (points closer than 20 are merged, so the last
      // one may stand a little above it).
      EXPECT_GE(bottom.z, 0);
      EXPECT_LE(bottom.z, 20);
      // Into the region, square to the edge.
      EXPECT_FLOAT_EQ(line->direction[0], 1.0f);
      EXPECT_FLOAT_EQ(line->direction[1], 0.0f);
      starts.push_back(top.y);
    }
    ASSERT_EQ(starts.size(), c.lines);
    std::sort(starts.begin(), starts.end());
    // The end lines start 5 units in from the corners.
    EXPECT_NEAR(starts.front(), 5, 1);
    EXPECT_NEAR(starts.back(), 995, 1);
    for (std::size_t i = 2; i < starts.size() - 1; ++i)
      EXPECT_NEAR(starts[i] - starts[i - 1], c.grid, 1);
  }
}

TEST_F(VerticalLinesTest, SpacingCarriesOverFromOneSegmentToTheNext) {
  // The wall edge is two segments, from y = 1 to 0.625 (375 units) and on to
  // 0 (625 units).
  auto model = BuildEdgeModel(OpenWall({0.0f, 0.625f, 1.0f}, {0.8f, 0.0f}));
  ASSERT_EQ(model->status, 0);
  Outline outline;
  auto* polygon = new LIST;
  outline.polygons.append(polygon);
  const float pieces[2][2] = {{1.0f, 0.625f}, {0.625f, 0.0f}};
  for (const auto& piece : pieces) {
    for (int i = 0; i < model->segment_count; ++i) {
      N_SEGMENT* s = &model->segment(i);
      if (!Near(s->ends[0]->x, 0.2f) || !Near(s->ends[1]->x, 0.2f) || !Near(s->ends[0]->z, 0.8f) ||
          !Near(s->ends[1]->z, 0.8f))
        continue;
      if (Near(s->ends[1]->y, piece[0]) && Near(s->ends[0]->y, piece[1]))
        std::swap(s->ends[0], s->ends[1]);
      if (Near(s->ends[0]->y, piece[0]) && Near(s->ends[1]->y, piece[1])) polygon->append(s);
    }
  }
  ASSERT_EQ(polygon->count, 2);
  MakeVlines(&outline.polygons, &outline.vlines);

  // First segment: 5 in from its start, then every 50 up to 350. The last
  // kept line lies 25 before the segment's end, so the second segment is
  // tried from 25 on (not from its start, which would put two lines 30
  // apart), up to 5 before its end.
  std::vector<int> expected{1000 - 5};
  for (int d = 50; d <= 350; d += 50) expected.push_back(1000 - d);
  for (int d = 25; d < 625; d += 50) expected.push_back(625 - d);
  expected.push_back(625 - 620);
  const auto lines = outline.lines();
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_NEAR(First(lines[i]).y, expected[i], 1);
}

TEST_F(VerticalLinesTest, OneLineByDropAndDrift) {
  struct Case {
    const char* name;
    float under, lean, lean_drop, angle;
    int result;
  };
  const Case cases[] = {
      {"tall wall: full line", 0.8f, 0, 0, 25, kVlineFull},
      {"40 units: short steep line", 0.04f, 0, 0, 25, kVlineShort},
      {"15 units: too short", 0.015f, 0, 0, 25, kVlineNone},
      // 75 sideways by the time the line is 50 down: beyond sqrt(2) * 50.
      {"drifts too far", 0.8f, 0.075f, 0.05f, 20, kVlineNone},
      {"drifts within reach", 0.8f, 0.06f, 0.05f, 20, kVlineFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto model = BuildEdgeModel(Ledge(c.under, c.lean, c.lean_drop), c.angle);
    ASSERT_EQ(model->status, 0);
    N_SEGMENT* edge = WallEdge(*model, 0.2f, c.under);
    ASSERT_NE(edge, nullptr);
    if (edge->ends[0]->y < edge->ends[1]->y) std::swap(edge->ends[0], edge->ends[1]);
    const float normal[2] = {1.0f, 0.0f};
    N_POLYLINE line;
    EXPECT_EQ(MakeAvLine(edge, 500, normal, kVlineMaxDrop, line), c.result);
    if (c.result == kVlineFull) {
      EXPECT_EQ(static_cast<N2_VERTEX*>(line.vertices.last->data)->z, 0);
    }
  }
}

TEST_F(VerticalLinesTest, NoLineWithoutAWallFace) {
  // An edge with no triangle beyond it, and a knife edge whose upper face
  // looks up: neither has a wall to follow; message 39 says so when verbose.
  Mesh open;
  for (const auto& t : Ledge(0.8f)) {
    const bool wall = Near(t.v[0][0], 0.2f) && Near(t.v[1][0], 0.2f) && Near(t.v[2][0], 0.2f);
    if (!wall) open.push_back(t);
  }
  const Mesh knife = ExtrudeXZ({{0, 0}, {1, 0.1f}, {0, 0.3f}}, 0, 1);
  struct Case {
    const char* name;
    const Mesh* mesh;
    float x, z;
  };
  for (const Case& c :
       {Case{"open edge", &open, 0.2f, 0.8f}, Case{"knife edge", &knife, 1, 0.1f}}) {
    for (int verbose : {0, 1}) {
      SCOPED_TRACE(std::string(c.name) + (verbose ? " verbose" : ""));
      g_messages.clear();
      korvoit::mesh::state().verbose = verbose;
      auto model = BuildEdgeModel(*c.mesh);
      ASSERT_EQ(model->status, 0);
      N_SEGMENT* edge = WallEdge(*model, c.x, c.z);
      ASSERT_NE(edge, nullptr);
      const float normal[2] = {c.x > 0.5f ? -1.0f : 1.0f, 0.0f};
      N_POLYLINE line;
      EXPECT_EQ(MakeAvLine(edge, 300, normal, kVlineMaxDrop, line), kVlineNone);
      EXPECT_EQ(g_messages, verbose ? std::vector<int>{39} : std::vector<int>{});
    }
  }
}

TEST_F(VerticalLinesTest, ALineVisitsAtMostAThousandTriangles) {
  // A wall of 600 thin strips: more triangles than a line may visit before
  // it reaches the ground.
  std::vector<float> zs;
  for (int k = 0; k <= 600; ++k) zs.push_back(static_cast<float>(0.8 - 0.8 * k / 600));
  auto model = BuildEdgeModel(OpenWall({0.0f, 0.1f}, zs));
  ASSERT_EQ(model->status, 0);
  N_SEGMENT* edge = WallEdge(*model, 0.2f, 0.8f);
  ASSERT_NE(edge, nullptr);
  korvoit::mesh::state().verbose = 1;
  const float normal[2] = {1.0f, 0.0f};
  N_POLYLINE line;
  EXPECT_EQ(MakeAvLine(edge, 37, normal, kVlineMaxDrop, line), kVlineFull);
  EXPECT_EQ(g_messages, std::vector<int>{40});
  const int bottom = static_cast<N2_VERTEX*>(line.vertices.last->data)->z;
  EXPECT_GT(bottom, 0);
  EXPECT_LT(bottom, 800 - 60);
}

TEST_F(VerticalLinesTest, StartPointAlongTheSegment) {
  O_VERTEX a{0.0f, 0.0f, 0.0f};
  O_VERTEX b{0.05f, 0.0f, 0.1f};  // 50 units long, rising 100
  O_VERTEX c{0.05f, 0.0f, 0.5f};
  N_SEGMENT s;
  s.ends[0] = &a;
  s.ends[1] = &b;
  struct Case {
    int position, x, z;
  };
  // In from the ends by 5; past the end, the midpoint.
  for (const Case& k :
       {Case{0, 5, 10}, Case{4, 5, 10}, Case{20, 20, 40}, Case{50, 45, 90}, Case{60, 25, 50}}) {
    SCOPED_TRACE(k.position);
    int x = -1, y = -1, z = -1;
    ASSERT_EQ(get_vline_start_point(&s, k.position, &x, &y, &z), 0);
    EXPECT_EQ(x, k.x);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(z, k.z);
  }
  s.ends[0] = &b;
  s.ends[1] = &c;  // vertical: no XY length
  int x, y, z;
  EXPECT_EQ(get_vline_start_point(&s, 0, &x, &y, &z), kVlineNone);
}

}  // namespace

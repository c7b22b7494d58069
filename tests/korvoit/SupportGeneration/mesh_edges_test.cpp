#include "korvoit/SupportGeneration/mesh_edges.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/region_settings.h"
#include "tests/korvoit/SupportGeneration/support_state.h"
#include "tests/korvoit/SupportGeneration/synthetic_meshes.h"
#include "tests/korvoit/scoped_thread_count.h"

namespace {

using synthetic_meshes::BuildEdgeModel;
using synthetic_meshes::EdgeModel;
using synthetic_meshes::HandTriangle;
using synthetic_meshes::Mesh;
using synthetic_meshes::P3;

class MeshEdgesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetRegionFindingState(); }
  void TearDown() override { ResetRegionFindingState(); }
};

// A fine ball: over 10,000 vertices (several blocks of the vertex array)
// and 24,000 triangles.
Mesh FineBall() {
  std::vector<synthetic_meshes::P2> profile;
  constexpr int kRows = 48;
  for (int k = 0; k <= kRows; ++k) {
    const double angle = M_PI * k / kRows;
    profile.push_back({k == 0 || k == kRows ? 0.0f : static_cast<float>(std::sin(angle)),
                       static_cast<float>(1.0 - std::cos(angle))});
  }
  return synthetic_meshes::Lathe(profile, 256, 2.0f, 2.0f);
}

// Every triangle's flags, then every vertex's.
std::vector<int> AllFlags(EdgeModel& model) {
  std::vector<int> flags;
  for (int i = 0; i < model.triangle_count; ++i) flags.push_back(model.triangle(i).flags);
  LinkedArray<unsigned char>& vertex_flags = korvoit::regionfinding::state().Flags_array;
  for (int i = 0; i < model.list.num_vertices(); ++i)
    flags.push_back(vertex_flags[static_cast<std::uint32_t>(i)]);
  return flags;
}

struct MeshCase {
  std::string name;
  std::function<Mesh()> make;
  double volume;
};

// Every shared test part is a closed, consistently oriented mesh with the
// volume its dimensions give, and the edge model pairs every edge.
TEST_F(MeshEdgesTest, SyntheticMeshesAreClosedAndOutwardOriented) {
  const MeshCase cases[] = {
      {"block", [] { return synthetic_meshes::Block(0, 0, 0, 1, 2, 0.5f); }, 1.0},
      {"table", [] { return synthetic_meshes::Table(); }, 0.2 * 0.2 * 1.0 + 1.0 * 1.0 * 0.2},
      {"pyramid", [] { return synthetic_meshes::InvertedPyramid(); }, 1.0 / 3.0},
      {"roof", [] { return synthetic_meshes::InvertedRoof(); }, 0.6 * 1.0 / 2 * 1.0},
      {"bridge", [] { return synthetic_meshes::Bridge(); }, (0.46 * 0.5 - 0.06 * 0.3) * 0.4},
      {"ledge", [] { return synthetic_meshes::LedgeOnWall(); }, (0.2 * 1.0 + 0.4 * 0.2) * 1.0},
  };
  for (const MeshCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh mesh = c.make();
    ASSERT_FALSE(mesh.empty());
    // Each directed edge once, and its reverse once: closed and oriented.
    std::map<std::array<float, 6>, int> directed;
    for (const auto& t : mesh) {
      for (int k = 0; k < 3; ++k) {
        const float* p = t.v[k];
        const float* q = t.v[(k + 1) % 3];
        ++directed[{p[0], p[1], p[2], q[0], q[1], q[2]}];
      }
    }
    for (const auto& [edge, count] : directed) {
      EXPECT_EQ(count, 1);
      const std::array<float, 6> reverse{edge[3], edge[4], edge[5], edge[0], edge[1], edge[2]};
      EXPECT_EQ(directed.count(reverse), 1u);
    }

    auto model = BuildEdgeModel(mesh);
    ASSERT_EQ(model->status, 0);
    EXPECT_EQ(model->triangle_count, static_cast<int>(mesh.size()));
    EXPECT_EQ(model->segment_count * 2, model->triangle_count * 3);
    EXPECT_NEAR(model->list.volume(), c.volume, 1e-5);
    for (int i = 0; i < model->segment_count; ++i) {
      const N_SEGMENT& s = model->segment(i);
      ASSERT_NE(s.triangles[1], nullptr);
      EXPECT_EQ(s.ends[0]->compare_never_same(s.ends[1]), 1);
    }
  }
}

// The triangles keep the list's numbering and vertex order, and every
// triangle's vertex off one of its segments is its third vertex.
TEST_F(MeshEdgesTest, TrianglesKeepTheListOrder) {
  auto model = BuildEdgeModel(synthetic_meshes::Table());
  ASSERT_EQ(model->status, 0);
  for (int i = 0; i < model->triangle_count; ++i) {
    const N_TRIANGLE& t = model->triangle(i);
    EXPECT_EQ(t.GetNo(), i);
    O_VERTEX* v[3];
    t.vertices(&v[0], &v[1], &v[2]);
    const R_INT4* record = model->list.nth(i);
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(korvoit::regionfinding::state().Vertex_array.getIndex(v[k]), record->v[k]);
    }
    for (int k = 0; k < 3; ++k) {
      const N_SEGMENT* s = t.segments[k];
      O_VERTEX* off = other_vertex(&t, s);
      ASSERT_NE(off, nullptr);
      EXPECT_NE(off, s->ends[0]);
      EXPECT_NE(off, s->ends[1]);
    }
  }
}

// A third and fourth triangle on one edge share a second segment; a mesh
// whose triangles share no edge is refused.
TEST_F(MeshEdgesTest, EdgeSharingAndMeshesWithoutSharedEdges) {
  const P3 a{0, 0, 0}, b{1, 0, 0};
  Mesh fins;
  const P3 tips[4] = {{0.5f, 1, 0}, {0.5f, -1, 0}, {0.5f, 0, 1}, {0.5f, 0, -1}};
  for (const P3& tip : tips) synthetic_meshes::AddTriangle(fins, a, b, tip);
  auto model = BuildEdgeModel(fins);
  ASSERT_EQ(model->status, 0);
  EXPECT_EQ(model->segment_count, 2 + 4 * 2);
  const N_SEGMENT* first = model->triangle(0).segments[0];
  const N_SEGMENT* second = model->triangle(2).segments[0];
  EXPECT_NE(first, second);
  EXPECT_EQ(first->triangles[1], &model->triangle(1));
  EXPECT_EQ(second->triangles[0], &model->triangle(2));
  EXPECT_EQ(second->triangles[1], &model->triangle(3));

  Mesh apart;
  synthetic_meshes::AddTriangle(apart, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  synthetic_meshes::AddTriangle(apart, {5, 0, 0}, {6, 0, 0}, {5, 1, 0});
  testing::internal::CaptureStdout();
  EXPECT_EQ(BuildEdgeModel(apart)->status, 1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Too many segments"), std::string::npos);
  EXPECT_NE(out.find("Fix file using trevisk."), std::string::npos);
}

// Classification of the faces of a block and an inverted pyramid at the
// default support angle of 25 degrees.
TEST_F(MeshEdgesTest, ClassifiesTrianglesByTheirNormal) {
  auto block = BuildEdgeModel(synthetic_meshes::Block(0, 0, 0, 1, 1, 1));
  ASSERT_EQ(block->status, 0);
  for (int i = 0; i < block->triangle_count; ++i) {
    const N_TRIANGLE& t = block->triangle(i);
    O_VERTEX n;
    ASSERT_EQ(t.GetNormal(&n, korvoit::regionfinding::state().min_triangle_width_sq), 1);
    if (n.z < -0.5f) {
      EXPECT_EQ(t.flags, kTriDownFacing | kTriNearlyDownFacing | kTriFacesDown);
    } else if (n.z > 0.5f) {
      EXPECT_EQ(t.flags, kTriUpFacing);
    } else {
      EXPECT_EQ(t.flags, kTriVertical | kTriNearVertical | kTriInUdRange);
    }
  }
  // Pyramid sides face down at about 63 degrees from straight down: steeper
  // than the support angle, so not down-facing.
  auto pyramid = BuildEdgeModel(synthetic_meshes::InvertedPyramid());
  ASSERT_EQ(pyramid->status, 0);
  int sides = 0;
  for (int i = 0; i < pyramid->triangle_count; ++i) {
    const N_TRIANGLE& t = pyramid->triangle(i);
    if (t.is_it(kTriUpFacing)) continue;
    ++sides;
    EXPECT_EQ(t.flags, kTriFacesDown | kTriInUdRange);
    EXPECT_EQ(downfacing(&t), 0);
  }
  EXPECT_EQ(sides, 4);
}

// Only the lowest vertices stay unsupported; vertices of down-facing
// triangles are marked so.
TEST_F(MeshEdgesTest, MarksVertices) {
  auto pyramid = BuildEdgeModel(synthetic_meshes::InvertedPyramid());
  ASSERT_EQ(pyramid->status, 0);
  for (int i = 0; i < pyramid->list.num_vertices(); ++i) {
    const O_VERTEX* v =
        korvoit::regionfinding::state().Vertex_array.getPointer(static_cast<std::uint32_t>(i));
    SCOPED_TRACE(i);
    EXPECT_EQ(is_it(v, kVtxOnDownFacing), 1);
    EXPECT_EQ(is_it(v, kVtxSupported), v->z > 0 ? 1 : 0);
  }
  auto block = BuildEdgeModel(synthetic_meshes::Block(0, 0, 0.5f, 1, 1, 1));
  ASSERT_EQ(block->status, 0);
  for (int i = 0; i < block->list.num_vertices(); ++i) {
    const O_VERTEX* v =
        korvoit::regionfinding::state().Vertex_array.getPointer(static_cast<std::uint32_t>(i));
    EXPECT_EQ(is_it(v, kVtxSupported), v->z > 0.75f ? 1 : 0);
    EXPECT_EQ(is_it(v, kVtxOnDownFacing), v->z < 0.75f ? 1 : 0);
  }
  // A vertex that is not in the vertex array has no flags.
  O_VERTEX stray{0, 0, 0};
  set(&stray, kVtxSupported);
  EXPECT_EQ(is_it(&stray, kVtxSupported), 0);
}

// A vertex's flags are its own wherever it lies in a vertex array of
// several blocks, in whatever order the vertices are marked, and a new
// model's vertices are looked up in its own array.
TEST_F(MeshEdgesTest, VertexFlagsLandOnTheirOwnVertexInEveryBlock) {
  auto check = [](int vertex_count) {
    LinkedArray<O_VERTEX>& vertices = korvoit::regionfinding::state().Vertex_array;
    LinkedArray<unsigned char>& flags = korvoit::regionfinding::state().Flags_array;
    for (int i = 0; i < vertex_count; ++i) flags[static_cast<std::uint32_t>(i)] = 0;
    // Back and forth between far apart vertices, every third one marked.
    std::vector<bool> marked(static_cast<std::size_t>(vertex_count), false);
    for (int k = 0; k < vertex_count; k += 3) {
      const int i = k % 2 == 0 ? k : vertex_count - 1 - k;
      set(vertices.getPointer(static_cast<std::uint32_t>(i)), kVtxInLine);
      marked[static_cast<std::size_t>(i)] = true;
    }
    int wrong = 0;
    for (int i = 0; i < vertex_count; ++i) {
      const O_VERTEX* v = vertices.getPointer(static_cast<std::uint32_t>(i));
      const int expected = marked[static_cast<std::size_t>(i)] ? 1 : 0;
      if (is_it(v, kVtxInLine) != expected) ++wrong;
      if ((flags[static_cast<std::uint32_t>(i)] == kVtxInLine ? 1 : 0) != expected) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  };
  auto ball = BuildEdgeModel(FineBall());
  ASSERT_EQ(ball->status, 0);
  ASSERT_GT(korvoit::regionfinding::state().Vertex_array.blockCount(), 2u);
  check(ball->list.num_vertices());
  ball.reset();
  auto block = BuildEdgeModel(synthetic_meshes::Block(0, 0, 0, 1, 1, 1));
  ASSERT_EQ(block->status, 0);
  check(block->list.num_vertices());
}

// Triangles classified on several threads get the flags of a plain loop,
// also when the run has a record of its own (the pool's threads read its
// settings, not the process's).
TEST_F(MeshEdgesTest, ClassificationOnThreadsIsThatOfOneThread) {
  const Mesh ball = FineBall();
  std::vector<int> plain;
  {
    const korvoit_test::ScopedThreadCount one("1");
    auto model = BuildEdgeModel(ball, 40.0f);
    ASSERT_EQ(model->status, 0);
    plain = AllFlags(*model);
  }
  {
    const korvoit_test::ScopedThreadCount four("4");
    auto model = BuildEdgeModel(ball, 40.0f);
    ASSERT_EQ(model->status, 0);
    EXPECT_EQ(AllFlags(*model), plain);
  }
  synthetic_meshes::SetRunSettings(15.0f);
  {
    const korvoit_test::ScopedThreadCount four("4");
    const korvoit::mesh::TaskRecord mesh;
    const korvoit::regionfinding::TaskRecord regions;
    auto model = BuildEdgeModel(ball, 40.0f);
    ASSERT_EQ(model->status, 0);
    EXPECT_EQ(AllFlags(*model), plain);
  }
}

// The edge model as numbers: the segment count, then every triangle's
// segments (indices), then every segment's ends (vertex indices) and
// triangles (numbers, -1 for none).
std::vector<long> EdgeModelNumbers(EdgeModel& model) {
  std::vector<long> numbers{model.segment_count};
  LinkedArray<O_VERTEX>& vertices = korvoit::regionfinding::state().Vertex_array;
  for (int i = 0; i < model.triangle_count; ++i) {
    numbers.push_back(model.triangle(i).GetNo());
    for (const N_SEGMENT* s : model.triangle(i).segments)
      numbers.push_back(s != nullptr ? model.segments.getIndex(s) : -1);
  }
  for (int i = 0; i < model.segment_count; ++i) {
    const N_SEGMENT& s = model.segment(i);
    for (const O_VERTEX* end : s.ends) numbers.push_back(vertices.getIndex(end));
    for (const N_TRIANGLE* t : s.triangles) numbers.push_back(t != nullptr ? t->GetNo() : -1);
  }
  return numbers;
}

// The segment table made on several threads is the one made edge by edge:
// on a fine ball over several blocks of every array, and on fins where four
// triangles share an edge, two of them running along it the other way.
TEST_F(MeshEdgesTest, SegmentTableOnThreadsIsThatOfOneThread) {
  Mesh fins = synthetic_meshes::Block(0, 0, 0, 1, 1, 1);
  const P3 a{3, 0, 0}, b{4, 0, 0};
  synthetic_meshes::AddTriangle(fins, a, b, {3.5f, 1, 0});
  synthetic_meshes::AddTriangle(fins, b, a, {3.5f, -1, 0});
  synthetic_meshes::AddTriangle(fins, a, b, {3.5f, 0, 1});
  synthetic_meshes::AddTriangle(fins, b, a, {3.5f, 0, -1});
  for (const Mesh& mesh : {FineBall(), fins}) {
    std::vector<long> plain;
    {
      const korvoit_test::ScopedThreadCount one("1");
      auto model = BuildEdgeModel(mesh);
      ASSERT_EQ(model->status, 0);
      plain = EdgeModelNumbers(*model);
    }
    const korvoit_test::ScopedThreadCount four("4");
    auto model = BuildEdgeModel(mesh);
    ASSERT_EQ(model->status, 0);
    EXPECT_EQ(EdgeModelNumbers(*model), plain);
  }
}

// A sliver takes the normal of its wide neighbour; slivers without one are
// narrow, and only 0x080, 0x100 and 0x200 can go with that.
TEST_F(MeshEdgesTest, NarrowTrianglesBorrowTheNeighboursNormal) {
  const P3 a{0, 0, 0}, b{1, 0, 0};
  const P3 sliver_tip{0.5f, -0.0002f, 0.0003f};  // 0.00036 inch from a-b
  Mesh wide;
  synthetic_meshes::AddTriangle(wide, a, {0.5f, 1, 0}, b);  // faces straight down
  synthetic_meshes::AddTriangle(wide, a, b, sliver_tip);
  auto model = BuildEdgeModel(wide);
  ASSERT_EQ(model->status, 0);
  EXPECT_EQ(model->triangle(1).flags, kTriDownFacing | kTriNearlyDownFacing | kTriFacesDown);
  O_VERTEX n;
  float width = 0;
  EXPECT_EQ(model->triangle(1).GetNormal(&n, korvoit::regionfinding::state().min_triangle_width_sq,
                                         &width),
            1);
  EXPECT_FLOAT_EQ(n.z, -1.0f);
  EXPECT_NEAR(width, 0.8f, 1e-6);  // (1, 0, 0) from the line through a and (0.5, 1, 0)

  Mesh slivers;
  synthetic_meshes::AddTriangle(slivers, a, b, sliver_tip);
  synthetic_meshes::AddTriangle(slivers, b, a, {0.5f, 0.0002f, 0.0003f});
  auto narrow = BuildEdgeModel(slivers);
  ASSERT_EQ(narrow->status, 0);
  for (int i = 0; i < 2; ++i) {
    const std::uint16_t flags = narrow->triangle(i).flags;
    EXPECT_TRUE(flags & kTriNarrow);
    EXPECT_TRUE(flags & kTriNarrowShallow);  // the longest edge a-b is level
    EXPECT_EQ(flags & ~(kTriNarrow | kTriFacesDown | kTriVertical | kTriNarrowShallow), 0);
  }
}

TEST_F(MeshEdgesTest, TriangleWidth) {
  struct Case {
    P3 a, b, c;
    float minimum;
    float expected;
  };
  const Case cases[] = {
      {{0, 0, 0}, {4, 0, 0}, {2, 3, 0}, 0.0f, 9.0f},      // height over the longest side a-b
      {{0, 0, 0}, {2, 3, 0}, {4, 0, 0}, 0.0f, 9.0f},      // longest a-c
      {{2, 3, 0}, {0, 0, 0}, {4, 0, 0}, 0.0f, 9.0f},      // longest b-c
      {{0, 0, 0}, {4, 0, 0}, {0.1f, 0, 0}, 0.5f, 0.01f},  // a short side below the minimum
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0.0f, 0.0f},      // a point
  };
  for (const Case& c : cases) {
    HandTriangle t(c.a, c.b, c.c);
    EXPECT_NEAR(triangle_width_sq(&t.v[0], &t.v[1], &t.v[2], c.minimum), c.expected, 1e-5);
  }
  O_VERTEX n;
  HandTriangle flat({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  ComputeNormal(&flat.v[0], &flat.v[1], &flat.v[2], &n);
  EXPECT_FLOAT_EQ(n.z, 1.0f);
  HandTriangle line({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
  ComputeNormal(&line.v[0], &line.v[1], &line.v[2], &n);
  EXPECT_EQ(n.x, 0.0f);
  EXPECT_EQ(n.y, 0.0f);
  EXPECT_EQ(n.z, 0.0f);
}

// Shallow: |dz| / XY length below tan(0.85 x 25 degrees) = 0.389; never for
// an edge without XY length.
TEST_F(MeshEdgesTest, ShallowEdges) {
  synthetic_meshes::SetRunSettings();
  struct Case {
    P3 a, b;
    int shallow;
  };
  const Case cases[] = {
      {{0, 0, 0}, {1, 0, 0}, 1}, {{0, 0, 0}, {1, 0, 0.38f}, 1}, {{0, 0, 0}, {1, 0, 0.4f}, 0},
      {{0, 0, 0}, {0, 0, 1}, 0}, {{0, 0, 0}, {0, 0, 0}, 0},     {{0, 0, 0}, {3e-7f, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    HandTriangle t(c.a, c.b, {5, 5, 5});
    EXPECT_EQ(t.s[0].shallow_enough(), c.shallow);
  }
  EXPECT_FLOAT_EQ(HandTriangle({0, 0, 0}, {3, 4, 7}, {0, 0, 1}).s[0].Length2d(), 5.0f);
}

// Marking a shallow edge supported also supports its ends; a steep one does
// not.
TEST_F(MeshEdgesTest, SupportedShallowEdgeSupportsItsEnds) {
  auto roof = BuildEdgeModel(synthetic_meshes::InvertedRoof());
  ASSERT_EQ(roof->status, 0);
  N_SEGMENT* ridge = nullptr;
  N_SEGMENT* slope = nullptr;
  for (int i = 0; i < roof->segment_count; ++i) {
    N_SEGMENT& s = roof->segment(i);
    if (s.ends[0]->z == 0 && s.ends[1]->z == 0) ridge = &s;
    if (s.ends[0]->z != s.ends[1]->z && s.ends[0]->y == s.ends[1]->y) slope = &s;
  }
  ASSERT_NE(ridge, nullptr);
  ASSERT_NE(slope, nullptr);
  for (O_VERTEX* end : ridge->ends) EXPECT_EQ(is_it(end, kVtxSupported), 0);
  O_VERTEX* low = slope->ends[0]->z < slope->ends[1]->z ? slope->ends[0] : slope->ends[1];
  ASSERT_EQ(low->z, 0.0f);
  slope->set(kSegSupported);
  EXPECT_EQ(slope->is_it(kSegSupported), 1);
  EXPECT_EQ(is_it(low, kVtxSupported), 0);
  ridge->set(kSegSupported | kSegTaken);  // not exactly "supported"
  for (O_VERTEX* end : ridge->ends) EXPECT_EQ(is_it(end, kVtxSupported), 0);
  ridge->set(kSegSupported);
  for (O_VERTEX* end : ridge->ends) EXPECT_EQ(is_it(end, kVtxSupported), 1);
}

// Walking round a vertex with next_segment visits every triangle of its fan.
TEST_F(MeshEdgesTest, NextSegmentWalksRoundAVertex) {
  auto pyramid = BuildEdgeModel(synthetic_meshes::InvertedPyramid());
  ASSERT_EQ(pyramid->status, 0);
  N_SEGMENT* start = nullptr;
  for (int i = 0; i < pyramid->segment_count && start == nullptr; ++i) {
    N_SEGMENT& s = pyramid->segment(i);
    if (s.ends[1]->z == 0) start = &s;  // a slanted edge down to the tip
  }
  ASSERT_NE(start, nullptr);
  const O_VERTEX* tip = start->ends[1];
  N_TRIANGLE* triangle = start->triangles[1];
  N_SEGMENT* s = start;
  std::map<const N_TRIANGLE*, int> seen;
  for (int step = 0; step < 4; ++step) {
    s = s->next_segment(tip, &triangle);
    ASSERT_NE(s, nullptr);
    ++seen[triangle];
  }
  EXPECT_EQ(s, start);
  EXPECT_EQ(seen.size(), 4u);
  HandTriangle open({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  N_TRIANGLE* from = &open.t;
  EXPECT_EQ(open.s[0].next_segment(&open.v[0], &from), nullptr);
}

// accept_anyway: a nearly down-facing (or narrow, shallow) triangle is taken
// when at least two of its neighbours are down-facing or narrow.
TEST_F(MeshEdgesTest, AcceptAnyway) {
  struct Case {
    std::uint16_t self;
    std::uint16_t neighbours[3];
    int accepted;
  };
  const Case cases[] = {
      {kTriNearlyDownFacing, {kTriDownFacing, kTriNarrow, 0}, 1},
      {kTriNearlyDownFacing, {kTriDownFacing, 0, 0}, 0},
      {kTriNarrow | kTriNarrowShallow, {kTriDownFacing, kTriDownFacing, kTriDownFacing}, 1},
      {kTriNarrow, {kTriDownFacing, kTriDownFacing, kTriDownFacing}, 0},
      {0, {kTriDownFacing, kTriDownFacing, kTriDownFacing}, 0},
  };
  for (const Case& c : cases) {
    HandTriangle centre({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    N_TRIANGLE neighbours[3];
    centre.t.flags = c.self;
    for (int k = 0; k < 3; ++k) {
      neighbours[k].flags = c.neighbours[k];
      centre.s[k].triangles[1] = &neighbours[k];
    }
    EXPECT_EQ(accept_anyway(&centre.t), c.accepted);
  }
}

TEST_F(MeshEdgesTest, HeightAlongAnEdge) {
  const O_VERTEX a{0, 0, 0}, b{4, 1, 8}, c{1, 4, 8};
  const O_VERTEX p{2, 3, 0};
  EXPECT_DOUBLE_EQ(z_interp(&a, &b, &p), 4.0);  // along x
  EXPECT_DOUBLE_EQ(z_interp(&a, &c, &p), 6.0);  // along y
  const O_VERTEX same{0, 0, 5};
  EXPECT_DOUBLE_EQ(z_interp(&a, &same, &p), 0.0);
}

}  // namespace

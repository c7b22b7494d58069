#include "korvoit/SupportGeneration/edge_point_regions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "korvoit/SupportGeneration/mesh_edges.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "tests/korvoit/SupportGeneration/support_state.h"
#include "tests/korvoit/SupportGeneration/synthetic_meshes.h"
#include "tests/korvoit/scoped_thread_count.h"

namespace {

using synthetic_meshes::AddTriangle;
using synthetic_meshes::BuildEdgeModel;
using synthetic_meshes::EdgeModel;
using synthetic_meshes::Mesh;
using synthetic_meshes::P3;

struct Xyz {
  std::int32_t x, y, z;
  bool operator==(const Xyz& o) const { return x == o.x && y == o.y && z == o.z; }
};

// What one pass wrote: its bytes, and the records read back from them.
struct Written {
  std::vector<unsigned char> bytes;
  std::vector<std::vector<Xyz>> lines;
  std::vector<Xyz> points;
  bool parsed = true;
};

// Reads LINE and POINT_RGN records as region finding writes them: tag, the
// empty region block, then the polyline or the point.
Written Parse(std::vector<unsigned char> bytes) {
  Written out;
  out.bytes = std::move(bytes);
  const std::vector<unsigned char>& b = out.bytes;
  // "SUPPORT_LINES " and its zero byte, then an empty polyline list: int32 1
  // (closed flag), int32 0 (count).
  static const unsigned char kEmptyBlock[23] = {'S', 'U', 'P', 'P', 'O', 'R', 'T', '_',
                                                'L', 'I', 'N', 'E', 'S', ' ', 0,   1,
                                                0,   0,   0,   0,   0,   0,   0};
  std::size_t at = 0;
  auto take = [&](void* to, std::size_t n) {
    if (at + n > b.size()) return false;
    std::memcpy(to, b.data() + at, n);
    at += n;
    return true;
  };
  auto tag = [&](const char* text) {
    const std::size_t n = std::strlen(text);
    if (at + n > b.size() || std::memcmp(b.data() + at, text, n) != 0) return false;
    at += n;
    return true;
  };
  while (at < b.size()) {
    const bool line = tag("LINE ");
    if (!line && !tag("POINT_RGN ")) return out.parsed = false, out;
    if (at + sizeof kEmptyBlock > b.size() ||
        std::memcmp(b.data() + at, kEmptyBlock, sizeof kEmptyBlock) != 0)
      return out.parsed = false, out;
    at += sizeof kEmptyBlock;
    if (line) {
      std::int32_t n = 0;
      if (!take(&n, 4) || n < 0) return out.parsed = false, out;
      std::vector<Xyz> vertices;
      for (std::int32_t i = 0; i < n; ++i) {
        unsigned char v[24];
        if (!take(v, sizeof v)) return out.parsed = false, out;
        Xyz p;
        std::memcpy(&p, v, sizeof p);
        vertices.push_back(p);
      }
      out.lines.push_back(vertices);
    } else {
      Xyz p;
      if (!take(&p, sizeof p)) return out.parsed = false, out;
      out.points.push_back(p);
    }
  }
  return out;
}

using PassFn = int (*)(FILE*, EdgeModel&);

Written RunPass(EdgeModel& model, PassFn pass) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::tmpfile(), &std::fclose);
  EXPECT_NE(file, nullptr);
  if (!file) return {};
  EXPECT_EQ(pass(file.get(), model), 0);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(std::ftell(file.get())));
  std::rewind(file.get());
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
  return Parse(std::move(bytes));
}

int EdgePass(FILE* file, EdgeModel& model) {
  return find_line_regions(file, model.triangles, model.triangle_count);
}
int PointPass(FILE* file, EdgeModel& model) {
  return find_point_regions(file, model.list.num_vertices());
}

class EdgePointRegionsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSupportState(); }
  void TearDown() override { ResetSupportState(); }

  // Both passes in their order over one mesh.
  void Run(const Mesh& mesh) {
    // The old model empties the process-wide vertex view when it goes.
    model_.reset();
    model_ = BuildEdgeModel(mesh);
    ASSERT_EQ(model_->status, 0);
    edges_ = RunPass(*model_, &EdgePass);
    points_ = RunPass(*model_, &PointPass);
    ASSERT_TRUE(edges_.parsed);
    ASSERT_TRUE(points_.parsed);
    ASSERT_TRUE(edges_.points.empty());
    ASSERT_TRUE(points_.lines.empty());
  }

  std::unique_ptr<EdgeModel> model_;
  Written edges_;
  Written points_;
};

// The edge pass on several threads writes what it writes on one: a row of
// inverted roofs, more triangles than one piece of the pool takes.
TEST_F(EdgePointRegionsTest, EdgePassOnThreadsWritesWhatOneThreadWrites) {
  const Mesh roof = synthetic_meshes::InvertedRoof();
  Mesh roofs;
  constexpr int kRoofs = 1200;
  for (int k = 0; k < kRoofs; ++k) {
    for (auto t : roof) {
      for (auto& corner : t.v) corner[0] += 2.0f * static_cast<float>(k);
      roofs.push_back(t);
    }
  }
  ASSERT_GT(roofs.size(), 8192u);
  std::vector<unsigned char> plain;
  for (const char* threads : {"1", "4"}) {
    const korvoit_test::ScopedThreadCount count(threads);
    model_.reset();
    ResetSupportState();
    Run(roofs);
    ASSERT_EQ(edges_.lines.size(), static_cast<std::size_t>(kRoofs)) << threads;
    if (plain.empty())
      plain = edges_.bytes;
    else
      EXPECT_EQ(edges_.bytes, plain);
  }
}

TEST_F(EdgePointRegionsTest, InvertedRoofGivesOneLineAlongItsRidge) {
  Run(synthetic_meshes::InvertedRoof());
  ASSERT_EQ(edges_.lines.size(), 1u);
  // Tag, empty region block, count and two 24-byte vertices.
  EXPECT_EQ(edges_.bytes.size(), 5u + 15 + 8 + 4 + 2 * 24);
  const std::vector<Xyz>& ridge = edges_.lines[0];
  ASSERT_EQ(ridge.size(), 2u);
  EXPECT_TRUE((ridge[0] == Xyz{300, 0, 0} && ridge[1] == Xyz{300, 1000, 0}) ||
              (ridge[0] == Xyz{300, 1000, 0} && ridge[1] == Xyz{300, 0, 0}));
  // The ridge's ends lie on the edge region: no point regions.
  EXPECT_TRUE(points_.bytes.empty());
}

TEST_F(EdgePointRegionsTest, InvertedPyramidGivesOnePointAtItsTip) {
  Run(synthetic_meshes::InvertedPyramid());
  EXPECT_TRUE(edges_.bytes.empty());
  ASSERT_EQ(points_.points.size(), 1u);
  EXPECT_EQ(points_.bytes.size(), 45u);
  EXPECT_EQ(points_.points[0], (Xyz{500, 500, 0}));
}

// A V-shaped trough open at both ends, standing on a ridge along Y at x =
// 0.3 through (y 0, z 0.1), (y 0.1, z 0.1) and (y 0.2, z end_z); its faces
// rise steeply to rails at z = 1.
Mesh KinkedTrough(float end_z) {
  const float ys[3] = {0.0f, 0.1f, 0.2f};
  const float zs[3] = {0.1f, 0.1f, end_z};
  Mesh mesh;
  for (int i = 0; i < 2; ++i) {
    const P3 r0{0.3f, ys[i], zs[i]}, r1{0.3f, ys[i + 1], zs[i + 1]};
    const P3 l0{0.0f, ys[i], 1.0f}, l1{0.0f, ys[i + 1], 1.0f};
    const P3 q0{0.6f, ys[i], 1.0f}, q1{0.6f, ys[i + 1], 1.0f};
    AddTriangle(mesh, r0, l0, l1);
    AddTriangle(mesh, r0, l1, r1);
    AddTriangle(mesh, r0, r1, q1);
    AddTriangle(mesh, r0, q1, q0);
  }
  return mesh;
}

TEST_F(EdgePointRegionsTest, RidgeContinuesUnlessItsShortEdgeEndsAboveALowerVertex) {
  // Level: the two ridge edges form one edge region. Dropping at the end:
  // the first edge (100 units long) has a clearly lower neighbour at its
  // lower end and the second is too steep, so no edge region; the two low
  // ends become points.
  Run(KinkedTrough(0.1f));
  ASSERT_EQ(edges_.lines.size(), 1u);
  const std::vector<Xyz>& ridge = edges_.lines[0];
  ASSERT_EQ(ridge.size(), 3u);
  EXPECT_EQ(ridge[1], (Xyz{300, 100, 100}));
  EXPECT_EQ(ridge[0].y + ridge[2].y, 200);
  EXPECT_TRUE(points_.points.empty());

  Run(KinkedTrough(0.0f));
  EXPECT_TRUE(edges_.lines.empty());
  ASSERT_EQ(points_.points.size(), 2u);
  EXPECT_EQ(points_.points[0].y + points_.points[1].y, 200);
}

// A block whose underside is a square ring ridge at z = 0 (0.4 to 0.6 in X
// and Y): outside it the faces rise to the top square [0, 1]^2 at z = 1,
// inside to an apex at z = 0.3.
Mesh RingRidge() {
  const P3 top[4] = {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const P3 ring[4] = {{0.4f, 0.4f, 0}, {0.6f, 0.4f, 0}, {0.6f, 0.6f, 0}, {0.4f, 0.6f, 0}};
  const P3 apex{0.5f, 0.5f, 0.3f};
  Mesh mesh;
  synthetic_meshes::AddQuad(mesh, top[0], top[1], top[2], top[3]);
  for (int k = 0; k < 4; ++k) {
    const int n = (k + 1) % 4;
    synthetic_meshes::AddQuad(mesh, ring[k], ring[n], top[n], top[k]);
    AddTriangle(mesh, ring[n], ring[k], apex);
  }
  return mesh;
}

TEST_F(EdgePointRegionsTest, ClosedRidgeEndsAtItsOwnTakenEdges) {
  Run(RingRidge());
  ASSERT_EQ(edges_.lines.size(), 1u);
  const std::vector<Xyz>& loop = edges_.lines[0];
  // Once round: four corners and the first again.
  ASSERT_EQ(loop.size(), 5u);
  EXPECT_EQ(loop.front(), loop.back());
  for (const Xyz& v : loop) {
    EXPECT_TRUE(v.x == 400 || v.x == 600);
    EXPECT_TRUE(v.y == 400 || v.y == 600);
    EXPECT_EQ(v.z, 0);
  }
  EXPECT_TRUE(points_.points.empty());
}

TEST_F(EdgePointRegionsTest, SupportAnswerIsComputedOnceAndKept) {
  model_ = BuildEdgeModel(synthetic_meshes::InvertedRoof());
  ASSERT_EQ(model_->status, 0);
  for (int i = 0; i < model_->segment_count; ++i) {
    N_SEGMENT& s = model_->segment(i);
    const int first = s.supported();
    EXPECT_TRUE(s.is_it(kSegTested));
    // Vertical edges need no edge region.
    if (s.Length2d() < 1e-6f) {
      EXPECT_EQ(first, 1);
    }
    // The stored answer wins over a later change of the settings.
    const float saved = korvoit::regionfinding::state().sin_ang_sq;
    korvoit::regionfinding::state().sin_ang_sq = first ? 0.0f : 100.0f;
    EXPECT_EQ(s.supported(), first);
    korvoit::regionfinding::state().sin_ang_sq = saved;
  }
}

}  // namespace

// Web supports checked against the part's voxels, end to end through both
// stages: with the check on, no support strand or brace runs into the part;
// without it the same model gets supports that do.
#include "korvoit/SupportGeneration/ctl2odf.h"
#include "korvoit/SupportGeneration/generate_defaults.h"
#include "korvoit/SupportGeneration/supports_state.h"
#include "tests/korvoit/SupportGeneration/support_fixture.h"
#include "tests/korvoit/SupportGeneration/synthetic_meshes.h"
#include "tests/korvoit/SupportGeneration/work_stl_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using synthetic_meshes::P2;
using work_stl_fixture::Mesh;

const std::string kSupportParameters = std::string(KORVOIT_CONFIG_DIR) + "/velmora.srg";

struct Box3 {
  float x0, y0, z0, x1, y1, z1;
  // How deep p lies inside the box (negative outside).
  float depth(const float p[3]) const {
    return std::min({p[0] - x0, x1 - p[0], p[1] - y0, y1 - p[1], p[2] - z0, z1 - p[2]});
  }
};

// A C-shaped part lying along y: a base, a post at x 0..0.3 and a slab that
// overhangs the base; the base holds a closed cavity under the overhang.
const Box3 kBase{0.0f, 0.0f, 0.0f, 1.5f, 1.0f, 0.4f};
const Box3 kPostBox{0.0f, 0.0f, 0.4f, 0.3f, 1.0f, 1.0f};
const Box3 kSlab{0.0f, 0.0f, 1.0f, 1.5f, 1.0f, 1.2f};
const Box3 kCavity{0.6f, 0.3f, 0.1f, 1.2f, 0.7f, 0.3f};
constexpr float kPlace = 0.5f;  // moved off the platform's corner

// A block on the base under the overhang. The supports are designed from
// the regions of the part without it, while the voxels hold the whole part:
// the detector is then the only one that knows the block is there, as it is
// for any part material the region data misses.
const Box3 kBlock{0.6f, -0.2f, 0.4f, 1.2f, 0.3f, 0.7f};

Mesh Part(bool with_block) {
  Mesh mesh = synthetic_meshes::ExtrudeXZ({{0.0f, 0.0f},
                                           {1.5f, 0.0f},
                                           {1.5f, 0.4f},
                                           {0.3f, 0.4f},
                                           {0.3f, 1.0f},
                                           {1.5f, 1.0f},
                                           {1.5f, 1.2f},
                                           {0.0f, 1.2f}},
                                          0.0f, 1.0f);
  if (with_block) {
    Mesh block =
        synthetic_meshes::Block(kBlock.x0, kBlock.y0, kBlock.z0, kBlock.x1, kBlock.y1, kBlock.z1);
    mesh.insert(mesh.end(), block.begin(), block.end());
  }
  Mesh cavity = synthetic_meshes::Block(kCavity.x0, kCavity.y0, kCavity.z0, kCavity.x1, kCavity.y1,
                                        kCavity.z1);
  for (auto& t : cavity) std::swap(t.v[1], t.v[2]);  // facing into the cavity
  mesh.insert(mesh.end(), cavity.begin(), cavity.end());
  return support_fixture::Placed(mesh, 1.0f, kPlace, kPlace);
}

// How deep a point (part frame) lies in the part's material, by the part's
// own boxes; negative outside.
float DepthInPart(float x, float y, float z) {
  const float p[3] = {x - kPlace, y - kPlace, z};
  const float in_solid =
      std::max({kBase.depth(p), kPostBox.depth(p), kSlab.depth(p), kBlock.depth(p)});
  return std::min(in_solid, -kCavity.depth(p));
}

class WebInterferenceTest : public support_fixture::GlobalsTempDirTest {
 protected:
  // Region finding on the mesh: <stem>.ctl and <stem>.odf.
  void FindRegions(const Mesh& mesh, const std::string& stem) {
    const std::string work = Path(stem + "_velmora.stl");
    work_stl_fixture::WriteWorkStl(work, mesh);
    const std::string ctl = Path(stem + ".ctl");
    const char* argv[] = {"ctl2odfMain", ctl.c_str(), "-p", kSupportParameters.c_str(),
                          work.c_str()};
    const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    SetSupportGenerationParams(false, 0.0);
    EXPECT_EQ(ctl2odf(5, argv, 45, 50, 0, 1, 0.0f, 0.0f, 0.0, 0.0f, 1, 0, true, identity), 0);
  }

  // Both stages on the part, web supports with the given mode (1 checks
  // against the part, 2 does not); the support STL's body vertices.
  std::vector<std::array<float, 3>> BodyVertices(int web_mode) {
    FindRegions(Part(true), "whole");
    FindRegions(Part(false), "part");
    std::filesystem::copy_file(Path("whole.ctl"), Path("part.ctl"),
                               std::filesystem::copy_options::overwrite_existing);
    const std::string odf = Path("part.odf");
    const char* gen[] = {"GenerateDefaultsMain", odf.c_str(), "-p", kSupportParameters.c_str()};
    EXPECT_EQ(
        GenerateDefaults(4, gen, web_mode, 23, 0, 1, 5.5f, 5.5f, 5.5f, 0.0f, 0.0f, 0.0f, 1, 1), 0);
    EXPECT_EQ(korvoit::supports::state().pvmApi.detector, nullptr) << "discarded at the end";
    const auto bytes = work_stl_fixture::ReadBytes(Path("part_s.stl"));
    codes[0] = codes[1] = codes[2] = 0;
    std::vector<std::array<float, 3>> vertices;
    if (bytes.size() < 84) return vertices;
    std::uint32_t count;
    std::memcpy(&count, bytes.data() + 80, 4);
    for (std::uint32_t i = 0; i < count && 84 + 50 * (i + 1) <= bytes.size(); ++i) {
      const unsigned char* record = bytes.data() + 84 + 50 * i;
      std::uint16_t code;
      std::memcpy(&code, record + 48, 2);
      if (code <= 2) ++codes[code];
      if (code != 0) continue;  // tips bond into the part on purpose
      for (int v = 0; v < 3; ++v) {
        std::array<float, 3> p;
        std::memcpy(p.data(), record + 12 + 12 * v, 12);
        vertices.push_back(p);
      }
    }
    return vertices;
  }
  // Triangles of the last support STL by facing code: body, top peak,
  // bottom peak.
  int codes[3] = {0, 0, 0};
};

// Deeper than a tip's bond plus a voxel: the support runs into the part.
constexpr float kIntoThePart = 0.03f;

// Separator walls stand along the platform, where the checks do not look;
// they are not strands, braces or projections.
constexpr float kPlatformBand = 0.15f;

// Points of the support body's triangles (sampled on a barycentric grid,
// corners included) that lie deeper in the part than a tip's bond.
int CountInside(const std::vector<std::array<float, 3>>& vertices) {
  constexpr int kSteps = 8;
  int inside = 0;
  for (std::size_t t = 0; t + 2 < vertices.size(); t += 3) {
    const auto &a = vertices[t], &b = vertices[t + 1], &c = vertices[t + 2];
    if (std::max({a[2], b[2], c[2]}) <= kPlatformBand) continue;
    for (int i = 0; i <= kSteps; ++i)
      for (int j = 0; i + j <= kSteps; ++j) {
        const float u = static_cast<float>(i) / kSteps, v = static_cast<float>(j) / kSteps;
        float p[3];
        for (int k = 0; k < 3; ++k) p[k] = a[k] + u * (b[k] - a[k]) + v * (c[k] - a[k]);
        if (DepthInPart(p[0], p[1], p[2]) > kIntoThePart) ++inside;
      }
  }
  return inside;
}

TEST_F(WebInterferenceTest, CheckedStrandsStayOutOfThePart) {
  const auto unchecked = BodyVertices(2);
  ASSERT_FALSE(unchecked.empty());
  const auto checked = BodyVertices(1);
  ASSERT_FALSE(checked.empty());
  // Strands with both their peaks.
  EXPECT_GT(codes[1], 0);
  EXPECT_GT(codes[2], 0);
  EXPECT_GT(CountInside(unchecked), 0) << "the model must show the fault without the check";
  EXPECT_EQ(CountInside(checked), 0);
}

}  // namespace

// Helpers of the support generation tests: a real-looking part with a curved
// overhang (an arch), placing a test part, building a triangle mesh from a
// test mesh, a temporary folder with the tools'
// process-wide values reset, and the default parameter lines.
#pragma once

#include "korvoit/SupportGeneration/ctl.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/parameters.h"
#include "korvoit/SupportGeneration/triangle_bag.h"
#include "tests/korvoit/SupportGeneration/support_state.h"
#include "tests/korvoit/SupportGeneration/synthetic_meshes.h"
#include "tests/korvoit/SupportGeneration/work_stl_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace support_fixture {

using work_stl_fixture::Mesh;
using work_stl_fixture::Triangle;

// An arch along Y, in inches, 2 wide, 1 deep and 1.3 high: two legs under a
// roof whose underside is a half ellipse.
inline Mesh Arch() {
  std::vector<synthetic_meshes::P2> profile = {{0.0f, 0.0f}, {0.3f, 0.0f}, {0.3f, 0.6f}};
  constexpr int kSteps = 12;
  for (int k = 1; k < kSteps; ++k) {
    const double angle = M_PI * (1.0 - static_cast<double>(k) / kSteps);
    profile.push_back({static_cast<float>(1.0 + 0.7 * std::cos(angle)),
                       static_cast<float>(0.6 + 0.5 * std::sin(angle))});
  }
  for (const auto& p :
       {synthetic_meshes::P2{1.7f, 0.6f}, {1.7f, 0.0f}, {2.0f, 0.0f}, {2.0f, 1.3f}, {0.0f, 1.3f}}) {
    profile.push_back(p);
  }
  return synthetic_meshes::ExtrudeXZ(profile, 0.0f, 1.0f);
}

// The mesh scaled about the origin, then moved by (dx, dy).
inline Mesh Placed(Mesh mesh, float scale, float dx = 0.0f, float dy = 0.0f) {
  for (Triangle& t : mesh) {
    for (auto& v : t.v) {
      for (float& c : v) c *= scale;
      v[0] += dx;
      v[1] += dy;
    }
  }
  return mesh;
}

// Builds the triangle mesh from the test mesh as the ASCII reader builds one;
// without keep_attributes every triangle's attribute is 0.
inline void FillCtl(CTL& mesh, const Mesh& source, bool keep_attributes = true) {
  TriangleBAG bag(4, 16);
  for (const Triangle& t : source) {
    R_TRIANGLE r{};
    for (int k = 0; k < 3; ++k) r.vertex[k] = {t.v[k][0], t.v[k][1], t.v[k][2]};
    if (keep_attributes) r.attribute = static_cast<short>(t.attribute);
    bag.append(r);
  }
  ASSERT_EQ(mesh.create(bag, kDefaultMinDistance, 0, 0), 0);
}

// A fresh folder per test, with the process-wide values of the tools at
// their start before the test and put back after it: Reset resets the
// records of the library under test and those it stands on.
template <void (*Reset)()>
class StateTempDirTest : public work_stl_fixture::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Reset();
  }
  void TearDown() override {
    Reset();
    TempDirTest::TearDown();
  }

  // Writes the bytes to the file of that name in the folder (making any
  // folders it names) and returns its path.
  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = dir_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

using MeshTempDirTest = StateTempDirTest<ResetMeshState>;
using RegionsTempDirTest = StateTempDirTest<ResetRegionFindingState>;
using GlobalsTempDirTest = StateTempDirTest<ResetSupportState>;

// The parameter lines a default parameter set writes.
inline std::string DefaultParameterLines() {
  PARAMETERS params;
  std::FILE* file = std::tmpfile();
  params.ascii_dump_all(file);
  std::string text(static_cast<std::size_t>(std::ftell(file)), '\0');
  std::rewind(file);
  text.resize(std::fread(text.data(), 1, text.size(), file));
  std::fclose(file);
  return text;
}

}  // namespace support_fixture

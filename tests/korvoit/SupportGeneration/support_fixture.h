// Helpers of the support generation tests: a real-looking part with a curved
// overhang (an arch) and placing a test part.
#pragma once

#include "korvoit/SupportGeneration/synthetic_meshes.h"
#include "korvoit/SupportGeneration/work_stl_fixture.h"

#include <cmath>
#include <cstdlib>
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
  for (const auto& p : {synthetic_meshes::P2{1.7f, 0.6f}, {1.7f, 0.0f}, {2.0f, 0.0f},
                        {2.0f, 1.3f}, {0.0f, 1.3f}}) {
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


}  // namespace support_fixture

// Small meshes the tests of the value types and of the model framework share.
#pragma once

#include "platform/opennurbs/opennurbs.h"

namespace mesh_fixtures {

// The unit cube from (0, 0, 0) to (1, 1, 1): eight shared corners, twelve
// triangles.
inline ON_Mesh UnitCube() {
  ON_Mesh mesh;
  for (int i = 0; i < 8; ++i) mesh.m_V.Append({float(i & 1), float(i >> 1 & 1), float(i >> 2 & 1)});
  const int t[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                        {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
  for (const auto& f : t) mesh.m_F.Append({{f[0], f[1], f[2], f[2]}});
  return mesh;
}

}  // namespace mesh_fixtures

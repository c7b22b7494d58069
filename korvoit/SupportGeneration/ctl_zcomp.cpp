// Z compensation of a mesh: the down-facing triangles raised by the
// compensation, written as a separate STL.
#include "korvoit/SupportGeneration/ctl.h"

#include <cstdint>
#include <vector>

#include "korvoit/SupportGeneration/z_compensation.h"

int CTL::ShiftTrianglesInZForZComp(float dz, const std::string& path) {
  if (large_mode) return 0;
  const int count = header.num_triangles;
  std::vector<TheTriangle> all(static_cast<std::size_t>(count));
  // Every corner of a down-facing triangle rises, in every triangle that
  // shares it: raising only the down-facing triangles' own corners would tear
  // them away from the walls around them.
  std::vector<bool> raised(static_cast<std::size_t>(header.num_vertices), false);
  for (int t = 0; t < count; ++t) {
    const R_INT4& tri = triangle_array[static_cast<std::uint32_t>(t)];
    const VECTOR n = normal_of(t);
    TheTriangle& copy = all[static_cast<std::size_t>(t)];
    for (int k = 0; k < 3; ++k) {
      const PbVec3f& p = vertex_array[static_cast<std::uint32_t>(tri.v[k])];
      copy.SetVertexValue(k + 1, {p.x, p.y, p.z});
    }
    const float normal[3] = {n.x, n.y, n.z};
    copy.SetNormalValue(normal);
    copy.index = t;
    if (n.z < 0.0f) {
      for (int k = 0; k < 3; ++k) raised[static_cast<std::size_t>(tri.v[k])] = true;
    }
  }
  for (int t = 0; t < count; ++t) {
    const R_INT4& tri = triangle_array[static_cast<std::uint32_t>(t)];
    TheTriangle& copy = all[static_cast<std::size_t>(t)];
    for (int k = 0; k < 3; ++k) {
      if (!raised[static_cast<std::size_t>(tri.v[k])]) continue;
      TheVertex v = copy.GetVertexValue(k + 1);
      v.z += dz;
      copy.SetVertexValue(k + 1, v);
    }
  }
  return DumpZCompedSTL(all, path);
}

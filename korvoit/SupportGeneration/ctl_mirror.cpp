// Mirrored copies of a placed part's mesh.
#include "korvoit/SupportGeneration/ctl.h"

#include <cstdint>

#include "korvoit/SupportGeneration/file_utils.h"
#include "korvoit/SupportGeneration/part_placement.h"

namespace {

// Produces a mirrored copy of a placed part in another CTL and fills in the target's placement to
// match. Both entry points turn the axis code into a coordinate index, add the offset to the
// source's fourth triple to get one shift, and pass it to PlaceTarget. mirror reworks the vertices
// and triangles in memory, while mirror_large folds the reflection into the placement matrix and
// leaves the geometry to the STL writer. Each refuses the mode that the other handles, and a
// target that is the source itself.
constexpr float kMillimetresPerInch = 25.4f;

// Coordinate index of an axis code (2 x, 1 y, 0 z); -1 for other codes.
int CoordinateOf(int axis) { return axis == 2 ? 0 : axis == 1 ? 1 : axis == 0 ? 2 : -1; }

// Any coordinate other than 0 or 1 yields z, so a caller has to rule out -1 first.
float& Component(PbVec3f& p, int coordinate) {
  return coordinate == 0 ? p.x : coordinate == 1 ? p.y : p.z;
}

// The target's placement: counts, flags and values copied, the first three
// triples moved along the axis by shift, the fourth copied.
void PlaceTarget(const PartInfo& source, PartInfo& target, int coordinate, float shift) {
  target.triangle_count = source.triangle_count;
  for (int k = 0; k < 2; ++k) {
    target.counts[k] = source.counts[k];
    target.flags[k] = source.flags[k];
    target.placement.values[k] = source.placement.values[k];
  }
  target.further_flag = 0;
  for (int t = 0; t < 4; ++t) {
    for (int c = 0; c < 3; ++c) {
      const float value = source.placement.triples[t][c];
      target.placement.triples[t][c] = t < 3 && c == coordinate ? value + shift : value;
    }
  }
}

}  // namespace

void CTL::mirror(CTL& other, int axis, int units_in, float offset, const PartInfo& sourceInfo,
                 PartInfo& targetInfo) {
  // For the same object copy would do nothing, and the loop below would then transform the source
  // in place.
  if (large_mode || &other == this) return;
  copy(other);
  other.SetUnits(units_in);
  other.header.units = units_in;
  const int coordinate = CoordinateOf(axis);
  const float shift = coordinate < 0 ? 0.0f : offset + sourceInfo.placement.triples[3][coordinate];
  PlaceTarget(sourceInfo, targetInfo, coordinate, shift);
  // Taking plane - x sends the source's third triple to its shifted place in the target: with 20
  // there and a shift of 15 the plane is 55, and 55 - 20 = 35 = 20 + 15.
  const float plane =
      coordinate < 0 ? 0.0f : 2.0f * sourceInfo.placement.triples[2][coordinate] + shift;
  const bool millimetres = units_in == 1;
  for (int v = 0; v < other.header.num_vertices; ++v) {
    PbVec3f& p = other.vertex_array[static_cast<std::uint32_t>(v)];
    float in[4] = {p.x, p.y, p.z, 1.0f};
    // The matrix is applied in inches, so millimetre vertices are scaled down before it and back
    // up after it.
    if (millimetres) {
      for (int k = 0; k < 3; ++k) in[k] /= kMillimetresPerInch;
    }
    float out[4];
    MATRICES::MatVecMult(out, sourceInfo.placement.matrix, in);
    if (millimetres) {
      for (int k = 0; k < 3; ++k) out[k] *= kMillimetresPerInch;
    }
    p = {out[0], out[1], out[2]};
    if (coordinate >= 0) Component(p, coordinate) = plane - Component(p, coordinate);
  }
  // A mirror turns every triangle inside out; exchanging two corners turns
  // it back.
  const int flips = sourceInfo.triangle_count < other.header.num_triangles
                        ? sourceInfo.triangle_count
                        : other.header.num_triangles;
  for (int t = 0; t < flips; ++t) {
    R_INT4& tri = other.triangle_array[static_cast<std::uint32_t>(t)];
    const int first = tri.v[0];
    tri.v[0] = tri.v[1];
    tri.v[1] = first;
  }
  // The normals brought over by copy belong to the unmirrored triangles, so they are renewed once
  // vertices and corner order are final.
  other.Calculate_normals();
  other.extents_valid = 0;
}

int CTL::mirror_large(CTL& other, int axis, int units_in, float offset, const PartInfo& sourceInfo,
                      PartInfo& targetInfo) {
  if (!large_mode || &other == this) return 0;
  other.header.num_vertices = 0;
  other.header.num_triangles = header.num_triangles;
  other.SetUnits(units_in);
  other.header.units = units_in;
  other.large_mode = 1;
  // A failed copy returns before targetInfo is given its new placement, though other's header and
  // mode are already changed.
  if (!CopyFile(sourceInfo.file_name, targetInfo.file_name, false)) return 0;
  const int coordinate = CoordinateOf(axis);
  const float shift = coordinate < 0 ? 0.0f : offset + sourceInfo.placement.triples[3][coordinate];
  PlaceTarget(sourceInfo, targetInfo, coordinate, shift);
  float mirror_matrix[4][4];
  MATRICES::InitToIdentity(mirror_matrix);
  if (coordinate >= 0) {
    const float factor = units_in == 1 ? kMillimetresPerInch : 1.0f;
    mirror_matrix[coordinate][coordinate] = -1.0f;
    // This matrix works in inches like the placement matrix, so a plane at 50.8 mm is entered as
    // 2.
    mirror_matrix[coordinate][3] =
        (2.0f * sourceInfo.placement.triples[2][coordinate] + shift) / factor;
  }
  float product[4][4];
  MATRICES::matmult(product, mirror_matrix, sourceInfo.placement.matrix);
  if (other.SaveLargeCTLasBinarySTL(targetInfo.file_name, product, units_in, 0) != 0) return 0;
  return 1;
}

// Mesh operations of CTL besides reading, writing and transforming: the
// remaining header, copy and reader entry points, sorting by height, area,
// volume, vertex clustering and the flat triangles for vents and drains.
#include "korvoit/SupportGeneration/ctl.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/base/heap_sort.h"
#include "korvoit/base/supports_hash_table.h"

namespace {

// Tolerance of the plain reader behind LoadSTLFile.
constexpr float kLoadTolerance = 1e-6f;
// A normal this close to straight up or down marks a flat triangle.
constexpr float kFlatLimit = 0.005f;

constexpr float kRoundingScale = 1000000.0f;
constexpr float kRoundingLimit = 9.0e18f;

// Six decimals as the triangle list writer stores coordinates.
float RoundToSixDecimals(float value) {
  const float scaled = value * kRoundingScale + 0.5f;
  if (!(std::fabs(scaled) < kRoundingLimit)) return value;
  return static_cast<float>(static_cast<std::int64_t>(scaled)) / kRoundingScale;
}

std::uint32_t U(int i) { return static_cast<std::uint32_t>(i); }

float HeightOf(int vertex) { return (*korvoit::mesh::state().temp_array2)[U(vertex)].z; }

// A triangle with its normal while the triangles are reordered; starts with
// the triangle so the comparisons read it as one.
struct SortEntry {
  R_INT4 triangle;
  VECTOR normal;
};

// Rotates the indices (keeping their cyclic order) so the vertex that
// `before` prefers comes first: the second when it is preferred to neither
// other, else the third likewise.
template <class Before>
void RotateToFront(R_INT4& t, Before before) {
  const float h0 = HeightOf(t.v[0]), h1 = HeightOf(t.v[1]), h2 = HeightOf(t.v[2]);
  if (!before(h0, h1) && !before(h2, h1)) {
    t = R_INT4{{t.v[1], t.v[2], t.v[0]}, t.attribute};
  } else if (!before(h0, h2) && !before(h1, h2)) {
    t = R_INT4{{t.v[2], t.v[0], t.v[1]}, t.attribute};
  }
}

}  // namespace

int CTL::get_units(std::FILE* file) {
  if (file == nullptr || !ctl_read_raw_header(file, header)) return -1;
  if (header.byte_order_marker != kCtlByteOrderMarker) {
    CTL_HEADER swapped = header;
    ctl_swap_header(swapped);
    if (swapped.byte_order_marker == kCtlByteOrderMarker) header = swapped;
  }
  std::rewind(file);
  COMPONENT::SetUnits(header.units);
  return header.units;
}

void CTL::truncateVertices() {
  if (large_mode) return;
  std::vector<bool> used(U(header.num_vertices), false);
  for (int t = 0; t < header.num_triangles; ++t) {
    const R_INT4& tri = triangle_array[U(t)];
    for (int k = 0; k < 3; ++k) {
      if (tri.v[k] >= 0 && tri.v[k] < header.num_vertices) used[U(tri.v[k])] = true;
    }
  }
  for (int v = 0; v < header.num_vertices; ++v) {
    if (!used[U(v)]) continue;
    PbVec3f& p = vertex_array[U(v)];
    p = {RoundToSixDecimals(p.x), RoundToSixDecimals(p.y), RoundToSixDecimals(p.z)};
  }
}

void CTL::copy(CTL& other) {
  if (large_mode || &other == this) return;
  other.header.num_vertices = header.num_vertices;
  other.header.num_triangles = header.num_triangles;
  other.SetUnits(units);
  other.header.units = header.units;
  other.vertex_array.copy(vertex_array);
  other.triangle_array.copy(triangle_array);
  other.normal_array.copy(normal_array);
}

void CTL::copy_large(CTL& other) {
  if (!large_mode || &other == this) return;
  other.header.num_vertices = 0;
  other.header.num_triangles = header.num_triangles;
  other.SetUnits(units);
  other.header.units = header.units;
  other.large_mode = 1;
  other.minx = minx;
  other.miny = miny;
  other.minz = minz;
  other.maxx = maxx;
  other.maxy = maxy;
  other.maxz = maxz;
}

int CTL::read_stl(std::FILE* file, int units_in, int* asciiOut, int ignored, float tolerance,
                  int /*ignored2*/) {
  return read_stl_new(file, units_in, asciiOut, ignored, tolerance);
}

int CTL::LoadSTLFile(std::FILE* file, int units_in, int* asciiOut, int ignored, float /*tolerance*/,
                     int /*ignored2*/) {
  const int result = read_stl_new(file, units_in, asciiOut, ignored, kLoadTolerance);
  if (result != 0 || large_mode) return result;
  if (asciiOut != nullptr && *asciiOut == 0) ascii_source = 1;
  return Calculate_normals();
}

int CTL::triangle_higher(void* a, void* b) {
  return HeightOf(static_cast<R_INT4*>(a)->v[0]) > HeightOf(static_cast<R_INT4*>(b)->v[0]);
}

int CTL::triangle_lower(void* a, void* b) {
  return HeightOf(static_cast<R_INT4*>(a)->v[0]) < HeightOf(static_cast<R_INT4*>(b)->v[0]);
}

namespace {

// Sorts the mesh's triangles (with their normals) by the height of the vertex
// that `before` prefers, rotated to the front, comparing with greater.
template <class Before>
void SortByHeight(CTL& mesh, Before before, int (*greater)(void*, void*)) {
  const int count = mesh.header.num_triangles;
  const bool with_normals = mesh.normal_array.numEle == count;
  korvoit::mesh::state().temp_array2 = &mesh.vertex_array;
  std::vector<SortEntry> entries(U(count));
  std::vector<void*> order(U(count));
  for (int t = 0; t < count; ++t) {
    SortEntry& e = entries[U(t)];
    e.triangle = mesh.triangle_array[U(t)];
    if (with_normals) e.normal = mesh.normal_array[U(t)];
    RotateToFront(e.triangle, before);
    order[U(t)] = &e;
  }
  UTL_heap_sort(order.data(), count, greater);
  korvoit::mesh::state().temp_array2 = nullptr;
  LinkedArray<R_INT4> sorted;
  sorted.initAllocate(count, static_cast<std::uint32_t>(mesh.block_size));
  for (int t = 0; t < count; ++t) {
    const auto* e = static_cast<const SortEntry*>(order[U(t)]);
    sorted[U(t)] = e->triangle;
    if (with_normals) mesh.normal_array[U(t)] = e->normal;
  }
  sorted.numEle = count;
  mesh.triangle_array.replace(sorted);
}

}  // namespace

void CTL::z_sort_ascending() {
  if (large_mode || header.triangle_order == kCtlSortedAscending) return;
  SortByHeight(
      *this, [](float a, float b) { return a < b; }, triangle_higher);
  header.triangle_order = kCtlSortedAscending;
}

void CTL::z_sort_descending() {
  if (large_mode || header.triangle_order == kCtlSortedDescending) return;
  SortByHeight(
      *this, [](float a, float b) { return a > b; }, triangle_lower);
  header.triangle_order = kCtlSortedDescending;
}

void CTL::eliminate_degenerates() {
  if (large_mode) return;
  const bool with_normals = normal_array.numEle == header.num_triangles;
  int count = header.num_triangles;
  for (int t = 0; t < count;) {
    const R_INT4& tri = triangle_array[U(t)];
    if (tri.v[0] != tri.v[1] && tri.v[1] != tri.v[2] && tri.v[0] != tri.v[2]) {
      ++t;
      continue;
    }
    --count;
    // The last triangle takes the place and is checked in turn.
    triangle_array[U(t)] = triangle_array[U(count)];
    if (with_normals) normal_array[U(t)] = normal_array[U(count)];
  }
  header.num_triangles = count;
  triangle_array.numEle = count;
  if (with_normals) normal_array.numEle = count;
}

float CTL::areaX2sq(const PbVec3f& p, const PbVec3f& q, const PbVec3f& r) {
  const float pq[3] = {q.x - p.x, q.y - p.y, q.z - p.z};
  const float qr[3] = {r.x - q.x, r.y - q.y, r.z - q.z};
  const float rp[3] = {p.x - r.x, p.y - r.y, p.z - r.z};
  auto dot = [](const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  const float lpq = dot(pq, pq), lqr = dot(qr, qr), lrp = dot(rp, rp);
  // The longest edge as base b and the edge c that leaves its start corner.
  const float* b = pq;
  const float* c_in = rp;  // ends at the base's start (reversed below)
  float lb = lpq, lc = lrp;
  if (lqr >= lb && lqr >= lrp) {
    b = qr, c_in = pq, lb = lqr, lc = lpq;
  } else if (lrp >= lb && lrp >= lqr) {
    b = rp, c_in = qr, lb = lrp, lc = lqr;
  }
  const float bc = -dot(b, c_in);
  return lb * lc - bc * bc;
}

float CTL::areaX2sq(int triangle) {
  const R_INT4& t = triangle_array[U(triangle)];
  return areaX2sq(vertex_array[U(t.v[0])], vertex_array[U(t.v[1])], vertex_array[U(t.v[2])]);
}

float CTL::area() {
  if (large_mode) return 0.0f;
  float sum = 0.0f;
  for (int t = 0; t < header.num_triangles; ++t) {
    const float a = areaX2sq(t);
    if (a > 0.0f) sum += std::sqrt(a);
  }
  return sum / 2.0f;
}

float CTL::volume() {
  if (large_mode) return 0.0f;
  float sum = 0.0f;
  for (int t = 0; t < header.num_triangles; ++t) {
    const R_INT4& tri = triangle_array[U(t)];
    const PbVec3f a = vertex_array[U(tri.v[0])];
    const PbVec3f b = vertex_array[U(tri.v[1])];
    const PbVec3f c = vertex_array[U(tri.v[2])];
    sum += a.x * (b.y * c.z - b.z * c.y) + a.y * (b.z * c.x - b.x * c.z) +
           a.z * (b.x * c.y - b.y * c.x);
  }
  return std::fabs(sum / 6.0f);
}

int CTL::approximate(int targetTriangles) {
  if (large_mode || targetTriangles < 1 || targetTriangles >= header.num_triangles) return 0;
  korvoit::mesh::state().MIN_DISTANCE = std::sqrt(area() / static_cast<float>(targetTriangles));
  const int count = header.num_vertices;
  // Kept vertices, each with its index in the new array (the record starts
  // with the point, so the merge hash and match read it as one).
  struct Kept {
    PbVec3f point;
    int index;
  };
  std::vector<Kept> kept;
  kept.reserve(U(count));
  std::vector<int> new_index(U(count));
  SUPPORTS_HASH_TABLE table(count, PbVec3f_index, PbVec3f_same);
  for (int v = 0; v < count; ++v) {
    PbVec3f key = vertex_array[U(v)];
    if (void* found = table.find(&key)) {
      new_index[U(v)] = static_cast<Kept*>(found)->index;
      continue;
    }
    kept.push_back({key, static_cast<int>(kept.size())});
    new_index[U(v)] = kept.back().index;
    table.add(&kept.back(), &kept.back());
  }
  LinkedArray<PbVec3f> vertices;
  vertices.initAllocate(static_cast<int>(kept.size()), static_cast<std::uint32_t>(block_size));
  for (const Kept& k : kept) vertices[U(k.index)] = k.point;
  vertices.numEle = static_cast<int>(kept.size());
  vertex_array.replace(vertices);
  header.num_vertices = static_cast<int>(kept.size());
  for (int t = 0; t < header.num_triangles; ++t) {
    R_INT4& tri = triangle_array[U(t)];
    for (int k = 0; k < 3; ++k) tri.v[k] = new_index[U(tri.v[k])];
  }
  eliminate_degenerates();
  return 1;
}

void CTL::FindVDTriangles(const float matrix[4][4]) {
  ventsAndDrains.ClearAll();
  if (large_mode) return;
  float rotation[3][3];
  MATRICES::ExtractRotationMatrix(rotation, matrix);
  for (int t = 0; t < header.num_triangles; ++t) {
    const VECTOR n = normal_of(t);
    const float in[3] = {n.x, n.y, n.z};
    float out[3];
    MATRICES::MatVecMult3x3(out, rotation, in);
    const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
    if (length == 0.0f) continue;
    const float z = out[2] / length;
    if (std::fabs(1.0f - z) < kFlatLimit) {
      ventsAndDrains.ventTriangles.push_back({t, false});
    } else if (std::fabs(-1.0f - z) < kFlatLimit) {
      ventsAndDrains.drainTriangles.push_back({t, false});
    }
  }
}

#include "korvoit/SupportGeneration/compressed.h"

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/byte_order.h"
#include "korvoit/SupportGeneration/byte_packer.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/triangle_bag.h"
#include "korvoit/base/heap_sort.h"
#include "korvoit/base/supports_hash_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Largest item byte_swap takes: the swap buffer of the file writers.
constexpr int kMaxSwapItemBytes = 1000;
// Binary STL: 80 bytes of header text, the triangle count, then records of
// normal (12 bytes), three vertices (36 bytes) and a 16-bit attribute.
constexpr std::size_t kStlHeaderBytes = 80;
constexpr std::size_t kStlRecordBytes = 50;
constexpr std::size_t kStlFirstVertexOffset = 12;
constexpr std::size_t kStlAttributeOffset = 48;
// STL records read per chunk (a 1,000,000-byte buffer).
constexpr int kStlChunkRecords = 20000;
// Mixing weights of the vertex hash.
constexpr double kHashWeightX = 31.3;
constexpr double kHashWeightY = 24343.0;
constexpr double kHashWeightZ = 68.265;
constexpr double kHashRange = 4294967296.0;  // 2^32

// Snaps a coordinate down to its merge cell (toward zero); no cells without
// a merge distance.
double snapped(double coordinate, double distance) {
  return distance > 0.0 ? std::trunc(coordinate / distance) * distance : coordinate;
}

// A stored vertex of the merge table with its index in the new vertex array.
// The vertex comes first, so the hash and match functions read a record as
// an SbVec3f.
struct MERGE_VERTEX {
  SbVec3f vertex;
  int index;
};

// Merges vertices through a SUPPORTS_HASH_TABLE keyed by SbVec3f_index and
// SbVec3f_same; records live in a block array so their addresses stay valid.
class VertexMerger {
 public:
  VertexMerger(int buckets, int capacity) : table_(buckets, SbVec3f_index, SbVec3f_same) {
    records_.init(std::max(capacity, 1));
  }

  // Index of the first stored vertex that matches v, or -1.
  int find(const SbVec3f& v) {
    MERGE_VERTEX key{v, -1};
    auto* hit = static_cast<MERGE_VERTEX*>(table_.find(&key));
    return hit ? hit->index : -1;
  }

  // The index of the matching stored vertex; when there is none, v is
  // appended to vertices at `count` (which grows) and stored.
  int find_or_add(const SbVec3f& v, LinkedArray<SbVec3f>& vertices, int& count) {
    const int found = find(v);
    if (found >= 0) return found;
    vertices[static_cast<std::uint32_t>(count)] = v;
    MERGE_VERTEX* record = records_.getPointer(static_cast<std::uint32_t>(count));
    *record = MERGE_VERTEX{v, count};
    table_.add(record, record);
    return count++;
  }

 private:
  SUPPORTS_HASH_TABLE table_;
  LinkedArray<MERGE_VERTEX> records_;
};

SbVec3f read_vertex(const unsigned char* bytes) {
  SbVec3f v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

}  // namespace

std::uint32_t SbVec3f_index(void* vertex) {
  const SbVec3f& v = *static_cast<const SbVec3f*>(vertex);
  const double d = korvoit::mesh::state().MIN_DISTANCE_DOUBLE;
  const double x = snapped(v.x, d);
  const double y = snapped(v.y, d);
  const double z = snapped(v.z, d);
  double mixed = std::fabs(std::trunc(z * kHashWeightZ + (y * kHashWeightY + x * kHashWeightX)));
  // Far-out or non-finite coordinates still hash deterministically.
  if (!(mixed < kHashRange)) mixed = std::isfinite(mixed) ? std::fmod(mixed, kHashRange) : 0.0;
  return static_cast<std::uint32_t>(mixed);
}

int SbVec3f_same(void* stored, void* key) {
  const SbVec3f& a = *static_cast<const SbVec3f*>(stored);
  const SbVec3f& b = *static_cast<const SbVec3f*>(key);
  const double d = korvoit::mesh::state().MIN_DISTANCE_DOUBLE;
  return std::fabs(double{a.x} - b.x) < d && std::fabs(double{a.y} - b.y) < d &&
                 std::fabs(double{a.z} - b.z) < d
             ? 1
             : 0;
}

COMPRESSED_STL::COMPRESSED_STL() = default;

COMPRESSED_STL::~COMPRESSED_STL() { clear(); }

void COMPRESSED_STL::clear() {
  vertex_array.clear();
  vertex_array.numEle = 0;
  triangle_array.clear();
  triangle_array.numEle = 0;
  header.num_vertices = 0;
  header.num_triangles = 0;
  reset_extents();
}

void COMPRESSED_STL::SetUnits(int new_units) {
  COMPONENT::SetUnits(new_units);
  header.units = new_units;
}

void COMPRESSED_STL::translate(float dx, float dy, float dz) {
  for (int i = 0; i < num_vertices(); ++i) {
    SbVec3f& v = vertex_array[static_cast<std::uint32_t>(i)];
    v.x += dx;
    v.y += dy;
    v.z += dz;
  }
  minx += dx;
  miny += dy;
  minz += dz;
  maxx += dx;
  maxy += dy;
  maxz += dz;
}

void COMPRESSED_STL::recalculate_extents() {
  for (int i = 0; i < num_vertices(); ++i) {
    const SbVec3f& v = vertex_array[static_cast<std::uint32_t>(i)];
    extend_extents(v.x, v.y, v.z);
  }
}

R_INT4* COMPRESSED_STL::nth(int index) {
  if (index < 0 || index >= num_triangles()) return nullptr;
  return triangle_array.getPointer(static_cast<std::uint32_t>(index));
}

int COMPRESSED_STL::byte_swap(void* data, int count, int item_size) {
  if (item_size > kMaxSwapItemBytes) {
    ErrorMsg(17, std::to_string(item_size) + " items");
    return -1;
  }
  ::byte_swap(data, item_size, count);
  return 0;
}

// ---------------------------------------------------------------------------
// The triangle list file

int COMPRESSED_STL::get_units(std::FILE* stream) {
  CTL_HEADER probe;
  if (!ctl_read_raw_header(stream, probe)) return -1;
  std::rewind(stream);
  // A file of the other byte order carries its units reversed as well.
  if (probe.byte_order_marker != kCtlByteOrderMarker) {
    CTL_HEADER swapped = probe;
    ctl_swap_header(swapped);
    if (swapped.byte_order_marker == kCtlByteOrderMarker) probe = swapped;
  }
  COMPONENT::SetUnits(probe.units);
  header.units = probe.units;
  return probe.units;
}

// Every failure returns -1. Counts only ever describe data the list holds:
// a failure in the header or the vertex section leaves the list empty; a
// failure in the triangle section (short, or a vertex index outside the
// vertex count) keeps the vertices and no triangle. Nothing is sized by a
// count before the file is known to hold that section.
int COMPRESSED_STL::fp_read(std::FILE* stream) {
  clear();
  CTL_HEADER file_header;
  bool swapped = false;
  if (stream == nullptr || ctl_read_header(stream, file_header, swapped) != CtlHeaderStatus::kOk)
    return -1;
  if (!ctl_counts_in_range(file_header)) return -1;
  const std::int64_t remaining = ctl_remaining_bytes(stream);
  const std::uint64_t vertex_bytes =
      static_cast<std::uint64_t>(file_header.num_vertices) * kCtlVertexBytes;
  if (remaining < 0 || vertex_bytes > static_cast<std::uint64_t>(remaining)) return -1;

  header = file_header;
  header.num_vertices = 0;
  header.num_triangles = 0;
  const int vertex_count = file_header.num_vertices;
  const int triangle_count = file_header.num_triangles;
  if (!ctl_read_vertices(stream, vertex_array, vertex_count, swapped)) {
    clear();
    return -1;
  }
  header.num_vertices = vertex_count;

  const auto drop_triangles = [this] {
    triangle_array.clear();
    triangle_array.numEle = 0;
    return -1;
  };
  if (ctl_triangle_section_bytes(file_header) >
      static_cast<std::uint64_t>(remaining) - vertex_bytes)
    return drop_triangles();

  if (file_header.format == kCtlFormatIndexed) {
    if (ctl_read_triangles(stream, triangle_array, triangle_count, swapped) != CtlReadStatus::kOk)
      return drop_triangles();
  } else {
    const std::size_t items = 3 * static_cast<std::size_t>(triangle_count);
    const std::size_t words = BYTE_PACKER(nullptr, 0, vertex_count).compressed_size(items);
    std::vector<std::uint32_t> buffer(std::max(items, words));
    BYTE_PACKER packer(buffer.data(), buffer.size(), vertex_count);
    if (std::fread(buffer.data(), 4, words, stream) != words) return drop_triangles();
    if (swapped) ::byte_swap(buffer.data(), 4, static_cast<int>(words));
    packer.unpack(items);
    triangle_array.init(triangle_count);
    for (int t = 0; t < triangle_count; ++t) {
      R_INT4& triangle = triangle_array[static_cast<std::uint32_t>(t)];
      for (int k = 0; k < 3; ++k) {
        triangle.v[k] = static_cast<std::int32_t>(buffer[3 * static_cast<std::size_t>(t) + k]);
      }
      triangle.attribute = 0;
    }
    triangle_array.numEle = triangle_count;
  }
  if (ctl_find_bad_index(triangle_array, triangle_count, vertex_count) >= 0)
    return drop_triangles();
  header.num_triangles = triangle_count;

  COMPONENT::SetUnits(header.units);
  recalculate_extents();
  return triangle_count;
}

int COMPRESSED_STL::write(std::FILE* stream) {
  if (stream == nullptr || num_triangles() <= 0) return 1;
  header.format = kCtlFormatIndexed;
  if (!ctl_write_header(stream, header) ||
      !ctl_write_vertices(stream, vertex_array, num_vertices()) ||
      !ctl_write_triangles(stream, triangle_array, num_triangles())) {
    return -1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Sorting and clean-ups

int COMPRESSED_STL::higher(void* a, void* b) {
  const auto* first = static_cast<const R_INT4*>(a);
  const auto* second = static_cast<const R_INT4*>(b);
  return korvoit::mesh::state().temp_array[static_cast<std::uint32_t>(first->v[0])].z >
                 korvoit::mesh::state().temp_array[static_cast<std::uint32_t>(second->v[0])].z
             ? 1
             : 0;
}

void COMPRESSED_STL::z_sort() {
  korvoit::mesh::State& mesh_state = korvoit::mesh::state();
  if (header.triangle_order != kCtlUnsorted) return;
  const int count = num_triangles();
  mesh_state.temp_array.reuseOtherTypeArray(
      vertex_array, vertex_array.elementSize(), vertex_array.elementsPerBlock(),
      vertex_array.blockCount(), vertex_array.numEle, vertex_array.tableSize());
  std::vector<void*> order(static_cast<std::size_t>(std::max(count, 0)));
  for (int t = 0; t < count; ++t) {
    R_INT4& triangle = triangle_array[static_cast<std::uint32_t>(t)];
    const int a = triangle.v[0], b = triangle.v[1], c = triangle.v[2];
    const float za = mesh_state.temp_array[static_cast<std::uint32_t>(a)].z;
    const float zb = mesh_state.temp_array[static_cast<std::uint32_t>(b)].z;
    const float zc = mesh_state.temp_array[static_cast<std::uint32_t>(c)].z;
    // Rotate (keeping the winding) so the lowest vertex comes first; among
    // equal lowest heights the second vertex wins, then the third.
    if (za >= zb && zc >= zb) {
      triangle.v[0] = b, triangle.v[1] = c, triangle.v[2] = a;
    } else if (zc <= za && zc <= zb) {
      triangle.v[0] = c, triangle.v[1] = a, triangle.v[2] = b;
    }
    order[static_cast<std::size_t>(t)] = &triangle;
  }
  UTL_heap_sort(order.data(), count, higher);
  if (count > 0) {
    LinkedArray<R_INT4> sorted;
    sorted.init(count, triangle_array.maxBlockBytes());
    for (int t = 0; t < count; ++t) {
      sorted[static_cast<std::uint32_t>(t)] =
          *static_cast<R_INT4*>(order[static_cast<std::size_t>(t)]);
    }
    sorted.numEle = count;
    triangle_array.replace(sorted);
  }
  mesh_state.temp_array.clear();  // a view: releases nothing
  mesh_state.temp_array.numEle = 0;
  header.triangle_order = kCtlSortedAscending;
}

void COMPRESSED_STL::eliminate_degenerates() {
  int count = num_triangles();
  int i = 0;
  while (i < count) {
    R_INT4& triangle = triangle_array[static_cast<std::uint32_t>(i)];
    if (triangle.v[0] == triangle.v[1] || triangle.v[0] == triangle.v[2] ||
        triangle.v[1] == triangle.v[2]) {
      triangle = triangle_array[static_cast<std::uint32_t>(count - 1)];
      --count;  // look at the same place again
    } else {
      ++i;
    }
  }
  header.num_triangles = count;
  triangle_array.numEle = count;
}

// ---------------------------------------------------------------------------
// Measurements

float COMPRESSED_STL::areaX2sq(int index) {
  const R_INT4* triangle = nth(index);
  if (triangle == nullptr) return 0.0f;
  double p[3][3];
  for (int k = 0; k < 3; ++k) {
    const SbVec3f& v = vertex_array[static_cast<std::uint32_t>(triangle->v[k])];
    p[k][0] = v.x, p[k][1] = v.y, p[k][2] = v.z;
  }
  const auto edge = [&p](int from, int to, double out[3]) {
    for (int c = 0; c < 3; ++c) out[c] = p[to][c] - p[from][c];
  };
  const auto dot = [](const double a[3], const double b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  };
  // The longest edge (from vertex k to k + 1) and the edge from k to k + 2,
  // both taken from their shared vertex k: the identity is best conditioned
  // on the longest edge.
  int longest = 0;
  double longest_sq = -1.0;
  for (int k = 0; k < 3; ++k) {
    double e[3];
    edge(k, (k + 1) % 3, e);
    const double length_sq = dot(e, e);
    if (length_sq > longest_sq) longest_sq = length_sq, longest = k;
  }
  double pv[3], qv[3];
  edge(longest, (longest + 1) % 3, pv);
  edge(longest, (longest + 2) % 3, qv);
  const double pp = dot(pv, pv);
  if (pp == 0.0) return 0.0f;
  const double pq = dot(pv, qv);
  return static_cast<float>((dot(qv, qv) - pq * pq / pp) * pp);
}

double COMPRESSED_STL::area() {
  double sum = 0.0;
  for (int t = 0; t < num_triangles(); ++t) {
    const float twice_sq = areaX2sq(t);
    if (twice_sq > 0.0f) sum += std::sqrt(static_cast<double>(twice_sq));
  }
  return sum / 2.0;
}

double COMPRESSED_STL::volume() {
  double sum = 0.0;
  for (int t = 0; t < num_triangles(); ++t) {
    const R_INT4& triangle = triangle_array[static_cast<std::uint32_t>(t)];
    const SbVec3f a = vertex_array[static_cast<std::uint32_t>(triangle.v[0])];
    const SbVec3f b = vertex_array[static_cast<std::uint32_t>(triangle.v[1])];
    const SbVec3f c = vertex_array[static_cast<std::uint32_t>(triangle.v[2])];
    const float det = a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
                      a.z * (b.x * c.y - b.y * c.x);
    sum += det;
  }
  return sum / 6.0;
}

// ---------------------------------------------------------------------------
// Vertex merging

int COMPRESSED_STL::approximate(int target) {
  if (target < 1 || target >= num_triangles()) return 0;
  korvoit::mesh::state().MIN_DISTANCE_DOUBLE = std::sqrt(area() / target);
  const int old_count = num_vertices();
  VertexMerger merger(old_count, old_count);
  LinkedArray<SbVec3f> merged;
  merged.init(std::max(old_count, 1), vertex_array.maxBlockBytes());
  std::vector<int> new_index(static_cast<std::size_t>(old_count));
  int new_count = 0;
  for (int i = 0; i < old_count; ++i) {
    const SbVec3f v = vertex_array[static_cast<std::uint32_t>(i)];
    new_index[static_cast<std::size_t>(i)] = merger.find_or_add(v, merged, new_count);
  }
  for (int t = 0; t < num_triangles(); ++t) {
    R_INT4& triangle = triangle_array[static_cast<std::uint32_t>(t)];
    for (std::int32_t& index : triangle.v) {
      if (index >= 0 && index < old_count) index = new_index[static_cast<std::size_t>(index)];
    }
  }
  merged.numEle = new_count;
  vertex_array.replace(merged);
  header.num_vertices = new_count;
  eliminate_degenerates();
  return 1;
}

int COMPRESSED_STL::create(TriangleBAG& bag, double merge_distance, int new_units, int /*unused*/) {
  clear();
  const int count = bag.count();
  if (count < 1) return -1;
  korvoit::mesh::state().MIN_DISTANCE_DOUBLE = merge_distance;
  SetUnits(new_units);
  // At most three distinct corners per triangle: a mesh whose triangles share
  // no corner fills the vertex array exactly and is still valid.
  vertex_array.init(3 * count);
  triangle_array.init(count);
  VertexMerger merger(count, 3 * count);
  int vertex_count = 0;
  for (int t = 0; t < count; ++t) {
    const R_TRIANGLE& source = bag[t];
    R_INT4& triangle = triangle_array[static_cast<std::uint32_t>(t)];
    for (int k = 0; k < 3; ++k) {
      triangle.v[k] = merger.find_or_add(source.vertex[k], vertex_array, vertex_count);
    }
    triangle.attribute = source.attribute;
  }
  vertex_array.numEle = vertex_count;
  triangle_array.numEle = count;
  header.num_vertices = vertex_count;
  header.num_triangles = count;
  header.set_identity();
  return 0;
}

// ---------------------------------------------------------------------------
// Binary STL input

int COMPRESSED_STL::read_stl(std::FILE* stream, int new_units, int open, double collapse,
                             int /*report*/, std::FILE* /*message_stream*/) {
  return read_stl_new(stream, new_units, open, collapse);
}

int COMPRESSED_STL::read_stl_new(std::FILE* stream, int new_units, int /*open*/, double collapse) {
  clear();
  char text[kStlHeaderBytes];
  if (stream == nullptr || std::fread(text, kStlHeaderBytes, 1, stream) != 1) return -1;
  std::int32_t count = 0;
  if (std::fread(&count, 4, 1, stream) != 1 || count < 1 || count > kCtlMaxCount) return -2;

  // Storage follows the records really in the file, not the count it claims.
  const std::int64_t remaining = ctl_remaining_bytes(stream);
  const int expected = remaining < 0
                           ? count
                           : static_cast<int>(std::min<std::int64_t>(
                                 count, remaining / static_cast<std::int64_t>(kStlRecordBytes)));
  const int reserve = std::max(expected, 1);
  korvoit::mesh::state().MIN_DISTANCE_DOUBLE = collapse;
  vertex_array.init(3 * reserve);
  triangle_array.init(reserve);
  VertexMerger merger(reserve, 3 * reserve);

  std::vector<unsigned char> chunk(kStlChunkRecords * kStlRecordBytes);
  int vertex_count = 0;
  int done = 0;
  while (done < count) {
    const int want = std::min(kStlChunkRecords, count - done);
    const std::size_t got =
        std::fread(chunk.data(), kStlRecordBytes, static_cast<std::size_t>(want), stream);
    for (std::size_t r = 0; r < got; ++r) {
      const unsigned char* record = chunk.data() + r * kStlRecordBytes;
      R_INT4& triangle = triangle_array[static_cast<std::uint32_t>(done)];
      for (int k = 0; k < 3; ++k) {
        const SbVec3f v = read_vertex(record + kStlFirstVertexOffset + k * sizeof(SbVec3f));
        triangle.v[k] = merger.find_or_add(v, vertex_array, vertex_count);
      }
      std::int16_t attribute;
      std::memcpy(&attribute, record + kStlAttributeOffset, sizeof attribute);
      triangle.attribute = attribute;
      ++done;
    }
    if (got < static_cast<std::size_t>(want)) break;
  }
  if (done < count) {
    clear();
    MessageDialog("Warning: " + std::to_string(count - done) +
                  " triangles are missing in the STL file.\n");
    return -4;
  }
  vertex_array.numEle = vertex_count;
  triangle_array.numEle = count;
  header.num_vertices = vertex_count;
  header.num_triangles = count;
  header.set_identity();
  std::memcpy(header.stl_header, text, kStlHeaderBytes);
  SetUnits(new_units);
  return 0;
}

/*
 * Builds a grid of signed sheet counts by casting a part's triangles down the grid's vertical
 * columns. SetCTL takes the mesh and derives extents, voxel size and cell counts in that order, as
 * each step uses the one before. UpdateVoxels must follow, since it alone allocates the cells. It
 * cuts a triangle into slices along x, a slice into rows along y, and turns each row centre into a
 * height below which cells change by one. The grid corner, voxel size and counts serve all these
 * steps, so they must not change while cells are held.
 */
#include "korvoit/SupportGeneration/part_voxels.h"

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/component.h"
#include "korvoit/SupportGeneration/interfere_detector.h"
#include "korvoit/base/stdio_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <utility>

namespace {

constexpr AsgError kMemoryExhausted = 24;

// The size rule aims at about 40 Mi cells (40 * 2^20): the voxel size is
// the edge of a cube of that many cells over the part's box, rounded to a
// thousandth of an inch and never below one thousandth.
constexpr double kTargetCells = 41943040.0;
constexpr double kSmallestVoxel = 0.001;
// Parts whose voxels would be coarser than this are not checked at all.
constexpr double kCoarsestVoxel = 0.025;
// A flat or slender part at the smallest voxel size can ask for far more
// cells than the size rule aims at; beyond this the part is not voxelised.
constexpr std::int64_t kMaxCells = std::int64_t{256} << 20;
// Normals whose z lies within this of 0 belong to walls: they bound no
// column from above or below.
constexpr double kWallNormalZ = 1e-10;
constexpr double kMillimetresPerInch = 25.4;
// The mesh sizing region finding uses for the same file.
constexpr int kMeshTriangles = 20000000;
constexpr int kMeshBlockSize = 49152;

// Rounds up only when the fraction exceeds the tolerance: with 0.0001, 100.00005 stays 100 but
// 100.2 gives 101. A negative value above -1 gives 0, because trunc goes toward zero.
double frac_ceil(double v, double tolerance) {
  const double whole = std::trunc(v);
  return v - whole > tolerance ? whole + 1.0 : whole;
}

}  // namespace

CPartVoxels::~CPartVoxels() = default;

double CPartVoxels::sv_ceil(double v) { return frac_ceil(v, 0.0001); }
double CPartVoxels::sv_ceil_half(double v) { return frac_ceil(v, 0.5); }

bool CPartVoxels::millimetres() const { return mesh_ && mesh_->header.units == kUnitsMillimetres; }

// The matrix is row-major with the translation in elements 3, 7 and 11; the bottom row is not
// used. With a matrix set, in and out must be different objects, since out->x is written before
// in.x is last read.
void CPartVoxels::TransformVert(const PbVec3f& in, PbVec3f* out) const {
  if (!matrix_) {
    *out = in;
    return;
  }
  const std::array<double, 16>& m = *matrix_;
  out->x = static_cast<float>(m[0] * in.x + m[1] * in.y + m[2] * in.z + m[3]);
  out->y = static_cast<float>(m[4] * in.x + m[5] * in.y + m[6] * in.z + m[7]);
  out->z = static_cast<float>(m[8] * in.x + m[9] * in.y + m[10] * in.z + m[11]);
}

// Unit normal by the right-hand rule. A nearly degenerate triangle gives the zero vector, which
// UpdateVoxels then skips as a wall.
PbVec3f CPartVoxels::ComputeNormal(const PbVec3f& a, const PbVec3f& b, const PbVec3f& c) {
  const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  const double len2 = nx * nx + ny * ny + nz * nz;
  if (len2 < 1e-20) return PbVec3f{0.0f, 0.0f, 0.0f};
  const double len = std::sqrt(len2);
  return PbVec3f{static_cast<float>(nx / len), static_cast<float>(ny / len),
                 static_cast<float>(nz / len)};
}

// The matrix is applied before the unit change, so its translation is in the mesh's own units:
// 50.8 in a millimetre mesh becomes 2 inches.
PbVec3f CPartVoxels::mesh_vertex(std::uint32_t v) {
  PbVec3f p{};
  TransformVert(mesh_->vertex_array[v], &p);
  if (millimetres()) {
    p.x /= static_cast<float>(kMillimetresPerInch);
    p.y /= static_cast<float>(kMillimetresPerInch);
    p.z /= static_cast<float>(kMillimetresPerInch);
  }
  return p;
}

int CPartVoxels::SetCTL(const char* path) {
  if (path == nullptr) return -1;
  StdioFile file(std::fopen(path, "rb"));
  if (!file) return -1;
  auto mesh = std::make_unique<CTL>(kMeshTriangles, kMeshBlockSize);
  CTL* raw = mesh.get();
  // raw stays valid, as only ownership moves; the other overload takes the mesh out of mesh_ and
  // puts it back.
  mesh_ = std::move(mesh);
  if (raw->fp_read(file.get()) > 0) SetCTL(std::move(mesh_), static_cast<const double*>(nullptr));
  file.reset();
  // Dropping the mesh here also makes a later UpdateVoxels return -1.
  if (voxel_size > kCoarsestVoxel) {
    mesh_.reset();
    return -1;
  }
  if (cell_count > kMaxCells) {
    ErrorMsg(kMemoryExhausted, "part voxels: " + std::to_string(nx) + " x " + std::to_string(ny) +
                                   " x " + std::to_string(nz) + " cells\n");
    mesh_.reset();
    return -1;
  }
  return 0;
}

int CPartVoxels::SetCTL(std::unique_ptr<CTL> mesh, const double* matrix) {
  if (matrix != nullptr) {
    if (!matrix_) matrix_ = std::make_unique<std::array<double, 16>>();
    for (int i = 0; i < 16; ++i) (*matrix_)[i] = matrix[i];
  }
  mesh_ = std::move(mesh);
  // Old cells must go: UpdateVoxels allocates only when there are none, so kept ones would have
  // the previous grid's size.
  cells_.clear();
  cells_.shrink_to_fit();
  nx = ny = nz = 0;
  nxy = 0;
  cell_count = 0;
  UpdateExt();
  UpdateVoxelSize();
  return 0;
}

int CPartVoxels::SetCTL(std::unique_ptr<CTL> mesh, const double matrix[4][4]) {
  return SetCTL(std::move(mesh), matrix == nullptr ? nullptr : &matrix[0][0]);
}

void CPartVoxels::deleteCTL() { mesh_.reset(); }

void CPartVoxels::UpdateExt() {
  if (!mesh_) return;
  const int n = mesh_->num_vertices();
  for (int v = 0; v < n; ++v) {
    const PbVec3f p = mesh_vertex(static_cast<std::uint32_t>(v));
    min_x = std::min(min_x, p.x);
    min_y = std::min(min_y, p.y);
    min_z = std::min(min_z, p.z);
    max_x = std::max(max_x, p.x);
    max_y = std::max(max_y, p.y);
    max_z = std::max(max_z, p.z);
  }
}

// A 5 x 5 x 5 inch part gives a cube edge of 0.01439, so n is 14 and the voxel size 0.014.
void CPartVoxels::Judge_VoxelSize() {
  const double volume = static_cast<double>(max_y - min_y) * static_cast<double>(max_x - min_x) *
                        static_cast<double>(max_z - min_z);
  const int n = static_cast<int>(std::pow(volume / kTargetCells, 1.0 / 3.0) * 1000.0 + 0.5);
  voxel_size = n >= 1 ? n / 1000.0 : kSmallestVoxel;
  inverse_voxel_size = 1.0 / voxel_size;
  // One voxel of margin on each side keeps the mesh off the grid's border. The margin is added to
  // the stored extents, so every further call widens the box again.
  const float grow = static_cast<float>(voxel_size);
  min_x -= grow;
  min_y -= grow;
  min_z -= grow;
  max_x += grow;
  max_y += grow;
  max_z += grow;
}

void CPartVoxels::UpdateVoxelSize() {
  Judge_VoxelSize();
  // For the 5 inch part, 5.028 / 0.014 is 359.14, which gives 360 cells.
  auto count = [this](float low, float high) {
    const double c = sv_ceil(static_cast<double>(high - low) * inverse_voxel_size);
    // A box beyond the int range cannot be voxelised anyway; keep the
    // count representable so the memory check can refuse it.
    return static_cast<std::int32_t>(std::min(c, 2147483647.0));
  };
  nx = count(min_x, max_x);
  ny = count(min_y, max_y);
  nz = count(min_z, max_z);
  nxy = static_cast<std::int64_t>(nx) * ny;
  cell_count = nxy * nz;
}

int CPartVoxels::UpdateVoxels() {
  if (!mesh_) return -1;
  if (cells_.empty()) {
    // Checked here too, because the overloads that take a mesh do not limit the cell count.
    if (cell_count < 1 || cell_count > kMaxCells) return -1;
    try {
      cells_.assign(static_cast<std::size_t>(cell_count), 0);
    } catch (const std::bad_alloc&) {
      return -1;
    }
  } else {
    // A rebuild must start from zero, as the triangles add to and subtract from what the cells
    // hold.
    std::fill(cells_.begin(), cells_.end(), std::uint8_t{0});
  }
  const int n = mesh_->num_triangles();
  for (int t = 0; t < n; ++t) {
    const R_INT4& tri = mesh_->triangle_array[static_cast<std::uint32_t>(t)];
    PbVec3f p[3];
    for (int c = 0; c < 3; ++c) p[c] = mesh_vertex(static_cast<std::uint32_t>(tri.v[c]));
    const PbVec3f normal = ComputeNormal(p[0], p[1], p[2]);
    if (normal.z <= kWallNormalZ && normal.z >= -kWallNormalZ) continue;
    R_TRIANGLE r{};
    for (int c = 0; c < 3; ++c)
      r.vertex[c] = SbVec3f{p[c].x - min_x, p[c].y - min_y, p[c].z - min_z};
    ProcessTriangleforVoxel(r, normal.z > kWallNormalZ);
  }
  return 0;
}

// Splits the triangle at its middle x into two halves and, at each column centre, joins the long
// edge to the short one. Edges are interpolated from their lower x end, so two triangles sharing
// an edge get the same y and z on it.
int CPartVoxels::ProcessTriangleforVoxel(const R_TRIANGLE& t, bool upfacing) {
  if (cells_.empty()) return -1;
  const SbVec3f* v[3] = {&t.vertex[0], &t.vertex[1], &t.vertex[2]};
  // Stable order by x: equal x keep the vertex order.
  if (v[1]->x < v[0]->x) std::swap(v[0], v[1]);
  if (v[2]->x < v[1]->x) std::swap(v[1], v[2]);
  if (v[1]->x < v[0]->x) std::swap(v[0], v[1]);
  const SbVec3f& low = *v[0];
  const SbVec3f& mid = *v[1];
  const SbVec3f& high = *v[2];
  // Without extent in x the triangle covers no column centre, and along would divide by zero.
  if (high.x == low.x) return 0;
  const double s = voxel_size;
  auto along = [](const SbVec3f& a, const SbVec3f& b, double x) {
    const double f = (x - a.x) / (static_cast<double>(b.x) - a.x);
    return PbVec3f{static_cast<float>(x), static_cast<float>(a.y + f * (b.y - a.y)),
                   static_cast<float>(a.z + f * (b.z - a.z))};
  };
  auto half = [&](const SbVec3f& from, const SbVec3f& to, const SbVec3f& e0, const SbVec3f& e1) {
    if (to.x == from.x) return;
    // First column whose centre is not before from.x: at 2.7 voxels, ceil(2.2) is 3, with its
    // centre at 3.5. The test in the loop catches a rounding slip.
    const int first = std::max(0, static_cast<int>(std::ceil(from.x / s - 0.5)));
    for (int i = first; i < nx; ++i) {
      const double xc = (i + 0.5) * s;
      if (xc < from.x) continue;
      // The range is half-open, so a centre exactly at the middle vertex falls to the second half
      // alone and is not counted twice.
      if (xc >= to.x) break;
      const PbVec3f p = along(low, high, xc);
      const PbVec3f q = along(e0, e1, xc);
      if (p.y != q.y) ProcessVectorforVoxel(p, q, i, upfacing);
    }
  };
  half(low, mid, low, mid);
  half(mid, high, mid, high);
  return 0;
}

// Walks the rows of column i between the two edge points, lower y first, and interpolates z at
// each row centre. The range is half-open as in x, so a centre on an edge shared by neighbouring
// triangles counts for one of them.
int CPartVoxels::ProcessVectorforVoxel(const PbVec3f& p, const PbVec3f& q, int i, bool upfacing) {
  if (cells_.empty() || i < 0) return -1;
  const PbVec3f& a = p.y <= q.y ? p : q;
  const PbVec3f& b = p.y <= q.y ? q : p;
  if (i >= nx || a.y == b.y) return 0;
  const double s = voxel_size;
  const int first = std::max(0, static_cast<int>(std::ceil(a.y / s - 0.5)));
  for (int j = first; j < ny; ++j) {
    const double yc = (j + 0.5) * s;
    if (yc < a.y) continue;
    if (yc >= b.y) break;
    const double z = a.z + (yc - a.y) / (static_cast<double>(b.y) - a.y) * (b.z - a.z);
    SetVoxelBelowZ(i, j, z, upfacing);
  }
  return 0;
}

// An up-facing sheet subtracts one from the cells below it and a down-facing one adds one. Under a
// closed block both apply and give 0; between its faces only the top applies, and 0 - 1 wraps to
// 255, which reads as solid.
int CPartVoxels::SetVoxelBelowZ(int i, int j, double z, bool upfacing) {
  if (cells_.empty()) return -1;
  // Counts the cells whose centres lie strictly below z: a height of 2.6 voxels gives 3 (centres
  // 0.5, 1.5, 2.5), while 2.5 gives 2.
  const double k = sv_ceil_half(z * inverse_voxel_size);
  // Written as a negation so that a NaN height is rejected too; the upper limit keeps the cell
  // index inside the grid.
  if (!(k > 0.0) || k > nz) return 0;
  const int top = static_cast<int>(k);
  for (int c = 0; c < top; ++c) {
    std::uint8_t* cell = Voxel(i, j, c);
    *cell = static_cast<std::uint8_t>(upfacing ? *cell - 1 : *cell + 1);
  }
  return 0;
}

// A point up to one voxel below the lower corner also gives index 0, so the result cannot show
// that it was outside.
void CPartVoxels::XYZ2ijk(double x, double y, double z, int* i, int* j, int* k) const {
  *i = static_cast<int>((x - min_x) * inverse_voxel_size);
  *j = static_cast<int>((y - min_y) * inverse_voxel_size);
  *k = static_cast<int>((z - min_z) * inverse_voxel_size);
}

void CPartVoxels::ijk2XYZ(int i, int j, int k, double* x, double* y, double* z) const {
  *x = min_x + (i + 0.5) * voxel_size;
  *y = min_y + (j + 0.5) * voxel_size;
  *z = min_z + (k + 0.5) * voxel_size;
}

// Defined here, where CInterfereDetector is complete, because unique_ptr needs the full type to
// delete it.
CVoxelManApi::CVoxelManApi() = default;
CVoxelManApi::~CVoxelManApi() = default;
CVoxelManApi::CVoxelManApi(CVoxelManApi&&) noexcept = default;
CVoxelManApi& CVoxelManApi::operator=(CVoxelManApi&&) noexcept = default;

// The detector is built on the voxel set's raw pointer, so the set must exist first. A second call
// keeps both objects.
void CVoxelManApi::newPPV_PID() {
  if (!voxels) voxels = std::make_unique<CPartVoxels>();
  if (!detector) detector = std::make_unique<CInterfereDetector>(voxels.get());
}

void CVoxelManApi::deletePPV_PID() {
  // The detector goes first, so that it does not outlive the voxel set it was built on.
  detector.reset();
  voxels.reset();
}

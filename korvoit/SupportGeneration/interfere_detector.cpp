/*
 * Answers whether a point, a segment or a triangle comes within `radius` cells of solid voxels,
 * sampling at cell centres instead of computing exact overlaps. The queries first reject what the
 * bounding box rules out. Points go to scan_window; segments and triangles are shifted to the
 * grid's lower corner, and triangles are then cut into segments, so both end in march. A hit
 * stores its cell in touching_i, touching_j and touching_k for GetTouchingPoint, and a miss leaves
 * the previous cell there. Callers set `radius` and `ascending` beforehand, since the queries read
 * them and do not reset them.
 */
#include "korvoit/SupportGeneration/interfere_detector.h"

#include "korvoit/SupportGeneration/part_voxels.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Ends closer than this along the marching axis make no segment.
constexpr double kSameEnd = 1e-10;

float& at(PbVec3f& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
float at(const PbVec3f& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
float at(const SbVec3f& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
PbVec3f pb(const SbVec3f& p) { return PbVec3f{p.x, p.y, p.z}; }

// Six outcode bits: below / above the box on x, y and z.
unsigned outcode(const CPartVoxels& v, const PbVec3f& p) {
  unsigned code = 0;
  // The strict comparisons count a point exactly on a face as inside the box.
  if (p.x < v.min_x) code |= 1u;
  if (p.x > v.max_x) code |= 2u;
  if (p.y < v.min_y) code |= 4u;
  if (p.y > v.max_y) code |= 8u;
  if (p.z < v.min_z) code |= 16u;
  if (p.z > v.max_z) code |= 32u;
  return code;
}

}  // namespace

bool CInterfereDetector::usable() const { return voxels_ != nullptr && voxels_->has_cells(); }

double CInterfereDetector::getVoxelSize() const {
  return voxels_ == nullptr ? 0.0 : voxels_->voxel_size;
}

bool CInterfereDetector::ifInsideBoundingBox(const PbVec3f& p) const {
  return voxels_ != nullptr && outcode(*voxels_, p) == 0;
}

// Ends that share a bit lie beyond the same face, so the segment cannot reach the box. A true
// answer is weaker: with a below x (1) and b above y (8), 1 & 8 is 0 even if the segment passes
// outside a corner of the box.
bool CInterfereDetector::ifInsideBoundingBox(const PbVec3f& a, const PbVec3f& b) const {
  return voxels_ != nullptr && (outcode(*voxels_, a) & outcode(*voxels_, b)) == 0;
}

bool CInterfereDetector::ifInsideBoundingBox(const R_TRIANGLE& t) const {
  if (voxels_ == nullptr) return false;
  return (outcode(*voxels_, pb(t.vertex[0])) & outcode(*voxels_, pb(t.vertex[1])) &
          outcode(*voxels_, pb(t.vertex[2]))) == 0;
}

bool CInterfereDetector::scan_window(int i, int j, int k, bool three_d) {
  const CPartVoxels& v = *voxels_;
  const int r = radius;
  const int kr = three_d ? r : 0;
  const int step = ascending ? 1 : -1;
  // Gives a start and an exclusive end in the direction of step. With centre 0, half 2 and n 10,
  // lo is 0 and hi is 2: ascending runs from 0 up to but not including 3, descending from 2 down
  // to but not including -1. lo > hi means the window lies wholly off the grid.
  auto range = [&](int centre, int half, int n, int* from, int* to) {
    const int lo = std::max(0, centre - half);
    const int hi = std::min(n - 1, centre + half);
    *from = ascending ? lo : hi;
    *to = ascending ? hi + 1 : lo - 1;
    return lo <= hi;
  };
  int i0, i1, j0, j1, k0, k1;
  if (!range(i, r, v.nx, &i0, &i1) || !range(j, r, v.ny, &j0, &j1) || !range(k, kr, v.nz, &k0, &k1))
    return false;
  for (int a = i0; a != i1; a += step)
    for (int b = j0; b != j1; b += step)
      for (int c = k0; c != k1; c += step)
        if (v.solid(a, b, c)) {
          touching_i = a;
          touching_j = b;
          touching_k = c;
          return true;
        }
  return false;
}

bool CInterfereDetector::ifInsideXY(const PbVec3f& p) {
  if (!usable() || !ifInsideBoundingBox(p)) return false;
  int i, j, k;
  voxels_->XYZ2ijk(p.x, p.y, p.z, &i, &j, &k);
  return scan_window(i, j, k, false);
}

bool CInterfereDetector::ifInside(const PbVec3f& p) {
  if (!usable() || !ifInsideBoundingBox(p)) return false;
  int i, j, k;
  voxels_->XYZ2ijk(p.x, p.y, p.z, &i, &j, &k);
  return scan_window(i, j, k, true);
}

bool CInterfereDetector::ifInside(const PbVec3f& a, const PbVec3f& b) {
  if (!usable() || !ifInsideBoundingBox(a, b)) return false;
  const PbVec3f corner{voxels_->min_x, voxels_->min_y, voxels_->min_z};
  const PbVec3f ra{a.x - corner.x, a.y - corner.y, a.z - corner.z};
  const PbVec3f rb{b.x - corner.x, b.y - corner.y, b.z - corner.z};
  const double dx = std::fabs(ra.x - rb.x), dy = std::fabs(ra.y - rb.y),
               dz = std::fabs(ra.z - rb.z);
  // Marching along the longest extent keeps the other two coordinates from moving more than one
  // cell per row, so the samples leave no long gaps. Two equal points fall through to
  // ifInside_ZDir, where march answers false.
  if (dx > dy && dx > dz) return ifInside_XDir(ra, rb);
  if (dy > dz) return ifInside_YDir(ra, rb);
  return ifInside_ZDir(ra, rb);
}

bool CInterfereDetector::ifInside_XDir(const PbVec3f& a, const PbVec3f& b) {
  return march(a, b, 0, 1, 2);
}
bool CInterfereDetector::ifInside_YDir(const PbVec3f& a, const PbVec3f& b) {
  return march(a, b, 1, 0, 2);
}
bool CInterfereDetector::ifInside_ZDir(const PbVec3f& a, const PbVec3f& b) {
  return march(a, b, 2, 0, 1);
}

bool CInterfereDetector::march(const PbVec3f& a, const PbVec3f& b, int c, int u, int v) {
  if (!usable()) return false;
  // Also keeps span, the divisor further down, away from zero.
  if (std::fabs(static_cast<double>(at(a, c)) - at(b, c)) < kSameEnd) return false;
  // Sorting the ends makes the scan direction depend on `ascending` alone, not on the order of the
  // arguments.
  const PbVec3f& low = at(a, c) <= at(b, c) ? a : b;
  const PbVec3f& high = at(a, c) <= at(b, c) ? b : a;
  const CPartVoxels& vox = *voxels_;
  const double s = vox.voxel_size;
  const int n_axis = c == 0 ? vox.nx : c == 1 ? vox.ny : vox.nz;
  // Rows whose centre lies in [low, high).
  int first = std::max(0, static_cast<int>(std::ceil(at(low, c) / s - 0.5)));
  while (first > 0 && (first - 1 + 0.5) * s >= at(low, c)) --first;
  while (first < n_axis && (first + 0.5) * s < at(low, c)) ++first;
  // Starting one below first makes an empty range show as last < first. With s 0.1 and ends 0.12
  // and 0.37, the centres 0.15, 0.25 and 0.35 give rows 1 to 3; with ends 0.06 and 0.14 no centre
  // lies between and the segment counts as a miss.
  int last = first - 1;
  while (last + 1 < n_axis && (last + 1 + 0.5) * s < at(high, c)) ++last;
  if (last < first) return false;
  const double span = static_cast<double>(at(high, c)) - at(low, c);
  const int from = ascending ? first : last;
  const int to = ascending ? last + 1 : first - 1;
  const int step = ascending ? 1 : -1;
  for (int n = from; n != to; n += step) {
    const double centre = (n + 0.5) * s;
    const double f = (centre - at(low, c)) / span;
    const double pu = at(low, u) + f * (static_cast<double>(at(high, u)) - at(low, u));
    const double pv = at(low, v) + f * (static_cast<double>(at(high, v)) - at(low, v));
    const int U = static_cast<int>(pu * vox.inverse_voxel_size);
    const int V = static_cast<int>(pv * vox.inverse_voxel_size);
    int idx[3];
    idx[c] = n;
    // The window widens the segment across u and v but not along c, so radius does not lengthen it
    // past its ends. Unlike in scan_window it is not clamped, and U - radius may be negative,
    // hence the lookup through solid_in_grid.
    for (int du = 0; du <= 2 * radius; ++du) {
      idx[u] = ascending ? U - radius + du : U + radius - du;
      for (int dv = 0; dv <= 2 * radius; ++dv) {
        idx[v] = ascending ? V - radius + dv : V + radius - dv;
        if (vox.solid_in_grid(idx[0], idx[1], idx[2])) {
          touching_i = idx[0];
          touching_j = idx[1];
          touching_k = idx[2];
          return true;
        }
      }
    }
  }
  return false;
}

void CInterfereDetector::JudgeTriPosition(const R_TRIANGLE& t, int* low, int* middle, int* high,
                                          int* side, int axis) {
  int o[3] = {0, 1, 2};
  auto key = [&](int n) { return at(t.vertex[n], axis); };
  if (key(o[1]) < key(o[0])) std::swap(o[0], o[1]);
  if (key(o[2]) < key(o[1])) std::swap(o[1], o[2]);
  if (key(o[1]) < key(o[0])) std::swap(o[0], o[1]);
  *low = o[0];
  *middle = o[1];
  *high = o[2];
  // Where the long edge passes the middle vertex on the next axis.
  const int next = (axis + 1) % 3;
  const SbVec3f& l = t.vertex[o[0]];
  const SbVec3f& m = t.vertex[o[1]];
  const SbVec3f& h = t.vertex[o[2]];
  const double span = static_cast<double>(at(h, axis)) - at(l, axis);
  // With no span the edge is taken at the low vertex, which avoids dividing by zero. For the
  // points (0, 0), (1, 3) and (4, 4) on axis and next, f is 0.25 and edge is 1, below 3, so side
  // is 1.
  const double f = span == 0.0 ? 0.0 : (at(m, axis) - at(l, axis)) / span;
  const double edge = at(l, next) + f * (static_cast<double>(at(h, next)) - at(l, next));
  *side = edge < at(m, next) ? 1 : 0;
}

bool CInterfereDetector::ifInside(const R_TRIANGLE& t) {
  if (!usable() || !ifInsideBoundingBox(t)) return false;
  R_TRIANGLE r = t;
  for (SbVec3f& p : r.vertex) {
    p.x -= voxels_->min_x;
    p.y -= voxels_->min_y;
    p.z -= voxels_->min_z;
  }
  const PbVec3f n = CPartVoxels::ComputeNormal(pb(r.vertex[0]), pb(r.vertex[1]), pb(r.vertex[2]));
  const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  // The largest normal component names the axis the triangle faces. Leaving that axis out of the
  // cut and march pair gives the projection with the most area, so cuts do not shrink to points: a
  // level triangle is cut along x and marched along y.
  if (az > ay && az > ax) return ifInside_XY(r);
  if (ay > ax) return ifInside_XZ(r);
  return ifInside_ZY(r);
}

bool CInterfereDetector::ifInside_XY(const R_TRIANGLE& t) { return rasterise(t, 0, 1); }
bool CInterfereDetector::ifInside_XZ(const R_TRIANGLE& t) { return rasterise(t, 0, 2); }
bool CInterfereDetector::ifInside_ZY(const R_TRIANGLE& t) { return rasterise(t, 2, 1); }

bool CInterfereDetector::rasterise(const R_TRIANGLE& t, int cut, int march_axis) {
  if (!usable()) return false;
  int lo, mi, hi, side;
  JudgeTriPosition(t, &lo, &mi, &hi, &side, cut);
  const PbVec3f low = pb(t.vertex[lo]), mid = pb(t.vertex[mi]), high = pb(t.vertex[hi]);
  // Without extent along the cut axis there are no columns, and along would divide by zero.
  if (at(high, cut) == at(low, cut)) return false;
  const CPartVoxels& vox = *voxels_;
  const double s = vox.voxel_size;
  const int n_axis = cut == 0 ? vox.nx : cut == 1 ? vox.ny : vox.nz;
  auto along = [cut](const PbVec3f& a, const PbVec3f& b, double c) {
    const double f = (c - at(a, cut)) / (static_cast<double>(at(b, cut)) - at(a, cut));
    return PbVec3f{static_cast<float>(a.x + f * (static_cast<double>(b.x) - a.x)),
                   static_cast<float>(a.y + f * (static_cast<double>(b.y) - a.y)),
                   static_cast<float>(a.z + f * (static_cast<double>(b.z) - a.z))};
  };
  // The columns of one half, in the current order.
  auto half = [&](const PbVec3f& from, const PbVec3f& to, const PbVec3f& e0, const PbVec3f& e1) {
    if (at(to, cut) == at(from, cut)) return false;
    int first = std::max(0, static_cast<int>(std::ceil(at(from, cut) / s - 0.5)));
    while (first > 0 && (first - 1 + 0.5) * s >= at(from, cut)) --first;
    while (first < n_axis && (first + 0.5) * s < at(from, cut)) ++first;
    // The range excludes `to`, so a column through the middle vertex is scanned once, in the upper
    // half. With s 1, low 0.2, mid 2.5 and high 4, the lower half takes the centres 0.5 and 1.5,
    // the upper half 2.5 and 3.5.
    int last = first - 1;
    while (last + 1 < n_axis && (last + 1 + 0.5) * s < at(to, cut)) ++last;
    const int begin = ascending ? first : last;
    const int end = ascending ? last + 1 : first - 1;
    const int step = ascending ? 1 : -1;
    for (int i = begin; i != end; i += step) {
      const double c = (i + 0.5) * s;
      PbVec3f p = along(low, high, c);
      PbVec3f q = along(e0, e1, c);
      // Writing the centre back removes interpolation rounding, so march sees both ends in the
      // middle of column i.
      at(p, cut) = static_cast<float>(c);
      at(q, cut) = static_cast<float>(c);
      if (at(p, march_axis) == at(q, march_axis)) continue;
      // The marcher's other two axes: x, then whichever of y and z it does
      // not march along.
      if (march(p, q, march_axis, 0, 3 - march_axis)) return true;
    }
    return false;
  };
  // The halves follow the scan order too, so the touching cell comes from the first column hit in
  // the current direction.
  if (ascending) return half(low, mid, low, mid) || half(mid, high, mid, high);
  return half(mid, high, mid, high) || half(low, mid, low, mid);
}

PbVec3f CInterfereDetector::GetTouchingPoint() const {
  if (voxels_ == nullptr) return PbVec3f{0.0f, 0.0f, 0.0f};
  double x, y, z;
  voxels_->ijk2XYZ(touching_i, touching_j, touching_k, &x, &y, &z);
  return PbVec3f{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

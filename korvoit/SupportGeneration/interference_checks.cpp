// The checks support design runs against the part's voxels: strands are
// shortened to stand on the part, brace tops pulled to its surface,
// projections that would cut into it refused, column ends pushed into it so
// that they bond, and surface points classified as enclosed or not. Every
// check leaves the element as design made it when it cannot decide.
#include "korvoit/SupportGeneration/interfere_detector.h"

#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/part_voxels.h"

#include <algorithm>
#include <cmath>

namespace {

// Strands shorter than this (inches) are not worth checking.
constexpr double kShortestStrand = 0.074;
// A strand must keep at least this much (inches) of free height under
// the part material at its top, or it is not checked further.
constexpr double kStrandClearance = 0.07;
// Part material this deep (vertex units) under a strand's top leaves no
// room for a strand: it collapses.
constexpr int kCollapseDepth = 61;
// Braces shorter than this (vertex units) keep their ends.
constexpr int kShortestBrace = 75;
// How far (inches) a column end is nudged toward the part, and the depth
// of solid under a point that makes it self-supporting.
constexpr double kAirPointNudge = 0.005;
constexpr double kSelfSupportDepth = 0.058;
// Half width in inches of the window ifSelfSupport searches at each depth, truncated to whole
// cells: a voxel size of 0.03 gives 3.
constexpr double kSelfSupportReach = 0.1;

// Converting NaN or an out-of-range double to int is undefined, so NaN becomes 0 and the rest is
// clamped first. The fraction is dropped toward zero: -7.9 gives -7.
int trunc_int(double v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0));
}

PbVec3f scaled(const N2_VERTEX& v, float scale) {
  return PbVec3f{static_cast<float>(v.x / scale), static_cast<float>(v.y / scale),
                 static_cast<float>(v.z / scale)};
}

// The eight directions a column end looks for the part in, in order.
constexpr int kDirections[8][2] = {{1, 0}, {-1, 0},  {0, 1},  {0, -1},
                                   {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};

}  // namespace

// Neither the voxel set nor the resulting indices are checked here. Callers test usable() first
// and test the indices before reading a cell.
PbVec3f CInterfereDetector::cell_of(const N2_VERTEX& v, float scale, int* i, int* j, int* k) const {
  const PbVec3f p = scaled(v, scale);
  voxels_->XYZ2ijk(p.x, p.y, p.z, i, j, k);
  return p;
}

// Returns true when the bottom was reset, to the top itself or onto the part; the top is not
// moved. A point walk finds where the material under the top ends, then a search as wide as the
// strand looks further down for something to stand on. radius and ascending stay changed for later
// queries.
bool CInterfereDetector::CheckStrand(N2_VERTEX* top, N2_VERTEX* bottom, int width,
                                     int exposed_height, float scale, bool collapse) {
  if (!usable() || top == nullptr || bottom == nullptr) return false;
  if (static_cast<double>(top->z) - bottom->z < kShortestStrand * scale) return false;
  const double s = voxels_->voxel_size;
  PbVec3f p = scaled(*top, scale);
  // Starting a cell below the top and stopping half a cell above the bottom keeps the strand's own
  // contact points from counting as obstructions.
  p.z = static_cast<float>(p.z - s);
  PbVec3f q = scaled(*bottom, scale);
  q.z = static_cast<float>(q.z + s / 2);
  radius = 0;
  // The first height under the top that is free of the part.
  while (p.z > q.z && ifInside(p)) p.z = static_cast<float>(p.z - s);
  const double m = p.z;
  if (collapse) {
    // With exposed_height 10 a depth of 31 collapses the strand; with 30 the fixed limit of 61
    // applies before 90 is passed.
    const long long depth = static_cast<long long>(top->z) - trunc_int(m * scale);
    if (depth > 3LL * exposed_height || depth >= kCollapseDepth) {
      bottom->z = top->z;
      return true;
    }
  }
  if (m - q.z < kStrandClearance) return false;
  // Scanning downward makes an upright strand meet the topmost material first; the other order
  // would stand it on a lower layer with material still above.
  ascending = false;
  if (width >= 1) {
    radius = trunc_int(CPartVoxels::sv_ceil(width / (2.0 * scale * s) + 0.5));
    p.z = static_cast<float>(m - kStrandClearance);
  } else {
    radius = 0;
    p.z = static_cast<float>(m - 2 * s);
  }
  if (!ifInside(p, q)) return false;
  const PbVec3f t = GetTouchingPoint();
  // The touching point is a cell centre, so adding s leaves the bottom half a cell above that
  // cell's upper face. With s 0.03125, a centre at 0.109375 and scale 1000, the result is 140
  // where the face is at 125.
  bottom->z = trunc_int((t.z + s) * scale);
  return true;
}

bool CInterfereDetector::CheckBrace(N2_VERTEX* top, N2_VERTEX* bottom, int width,
                                    int exposed_height, float scale) {
  if (!usable() || top == nullptr || bottom == nullptr) return false;
  if (static_cast<long long>(top->z) - bottom->z < kShortestBrace) return false;
  // Runs first because it may raise the bottom, whose height limits the downward walk below. The
  // top is adjusted whatever it returns.
  CheckStrand(top, bottom, width, exposed_height, scale, false);
  const double s = voxels_->voxel_size;
  PbVec3f p = scaled(*top, scale);
  radius = 0;
  const double b = bottom->z / scale;
  double z;
  if (ifInside(p)) {
    // The underside of the material around the top.
    while (p.z > b && ifInside(p)) p.z = static_cast<float>(p.z - s);
    z = p.z;
  } else {
    ascending = true;
    radius = trunc_int(CPartVoxels::sv_ceil(width / (2.0 * scale * s) + 0.5));
    const double limit = top->aux_z / scale;
    const double top_z = top->z / scale;
    // Climbs until material, aux_z or the top of the box stops it. When aux_z lies above the box,
    // the first step is already past top_z, so the climb ends after one cell.
    for (;;) {
      p.z = static_cast<float>(p.z + s);
      if (p.z >= limit || p.z >= voxels_->max_z || (limit > voxels_->max_z && p.z >= top_z) ||
          ifInside(p))
        break;
    }
    z = p.z;
  }
  top->z = trunc_int(trunc_int(z * scale) - 2.0 * exposed_height);
  return true;
}

// Returns true when the projection would hit the part. The upright sheet between a-b and the same
// line raised by thickness is split along the diagonal p_up-q into two triangles, and radius gives
// it half the thickness to each side.
bool CInterfereDetector::CheckProjection(const N2_VERTEX* a, const N2_VERTEX* b, int thickness,
                                         float scale) {
  if (!usable() || a == nullptr || b == nullptr) return false;
  const PbVec3f p = scaled(*a, scale);
  const PbVec3f q = scaled(*b, scale);
  if (!ifInsideBoundingBox(p, q)) return false;
  PbVec3f p_up = p, q_up = q;
  p_up.z = static_cast<float>((a->z + static_cast<double>(thickness)) / scale);
  q_up.z = static_cast<float>((b->z + static_cast<double>(thickness)) / scale);
  radius = trunc_int(thickness / (2.0 * scale * voxels_->voxel_size) + 0.5);
  auto tri = [](const PbVec3f& x, const PbVec3f& y, const PbVec3f& z) {
    R_TRIANGLE t{};
    t.vertex[0] = SbVec3f{x.x, x.y, x.z};
    t.vertex[1] = SbVec3f{y.x, y.y, y.z};
    t.vertex[2] = SbVec3f{z.x, z.y, z.z};
    return t;
  };
  return ifInside(tri(p, p_up, q)) || ifInside(tri(p_up, q, q_up));
}

// Moves the vertex toward the side with the most material: solid cells are counted along eight
// level directions, layer by layer upward, until a layer has some. False means the vertex was left
// as it was.
bool CInterfereDetector::GetVertexInsidePart(N2_VERTEX* v, float reach, float scale) {
  if (!usable() || v == nullptr) return false;
  const CPartVoxels& vox = *voxels_;
  int i, j, k;
  cell_of(*v, scale, &i, &j, &k);
  if (vox.in_grid(i, j, k) && vox.voxel(i, j, k) >= 128) return false;
  const int n = trunc_int(CPartVoxels::sv_ceil(reach / scale * vox.inverse_voxel_size + 0.5));
  // An n of 5 searches the four layers k to k + 3; an n of 2 or less searches just layer k.
  const int last_layer = n <= 2 ? k : k + n - 2;
  for (int layer = k; layer <= last_layer; ++layer) {
    int counts[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    for (int t = 1; t <= n; ++t)
      for (int d = 0; d < 8; ++d)
        if (vox.solid_in_grid(i + t * kDirections[d][0], j + t * kDirections[d][1], layer))
          ++counts[d];
    int best = 0;
    // The strict comparison keeps the earlier direction on a tie, so straight directions win over
    // diagonals.
    for (int d = 1; d < 8; ++d)
      if (counts[d] > counts[best]) best = d;
    if (counts[best] <= 0) continue;
    double x, y, z;
    // The vertex goes the full n cells out, not to the nearest solid cell, and its height snaps to
    // the layer's centre.
    vox.ijk2XYZ(i + n * kDirections[best][0], j + n * kDirections[best][1], layer, &x, &y, &z);
    v->x = trunc_int(x * scale);
    v->y = trunc_int(y * scale);
    v->z = trunc_int(z * scale);
    return true;
  }
  return false;
}

// Lowers the vertex by the first way that works: to the first solid cell straight below within
// depth, sideways through GetVertexInsidePart if try_inside is set, or by a fixed share of depth.
// A negative depth answers true without a move.
bool CInterfereDetector::CheckTopPeak(N2_VERTEX* v, float depth, float scale, bool try_inside) {
  if (!usable() || v == nullptr) return false;
  if (depth < 0) return true;
  const CPartVoxels& vox = *voxels_;
  int i, j, k;
  cell_of(*v, scale, &i, &j, &k);
  if (vox.in_grid(i, j, k) && vox.voxel(i, j, k) >= 128) return false;
  const int n = trunc_int(CPartVoxels::sv_ceil(depth / scale * vox.inverse_voxel_size));
  for (int t = 1; t <= n; ++t) {
    if (!vox.in_grid(i, j, k - t) || !vox.solid(i, j, k - t)) continue;
    double x, y, z;
    vox.ijk2XYZ(i, j, k - t, &x, &y, &z);
    const double zz = scale * z;
    if (zz > v->z - static_cast<double>(depth)) {
      v->z = trunc_int(zz);
      return true;
    }
    // Deeper cells are further away still, so the search ends at the first solid one.
    break;
  }
  if (try_inside) {
    if (GetVertexInsidePart(v, depth, scale)) return true;
    // A depth of 30 lowers the vertex by 28 here, and by 20 when try_inside is false.
    v->z = trunc_int(v->z - static_cast<double>(trunc_int(depth / 1.05)));
    return true;
  }
  v->z = trunc_int(v->z - static_cast<double>(trunc_int(depth * 2 / 3)));
  return true;
}

// The upward mirror of CheckTopPeak, except that the sideways attempt does not depend on a flag.
bool CInterfereDetector::CheckBottomPeak(N2_VERTEX* v, float depth, float scale) {
  if (!usable() || v == nullptr) return false;
  const CPartVoxels& vox = *voxels_;
  int i, j, k;
  cell_of(*v, scale, &i, &j, &k);
  if (vox.in_grid(i, j, k) && vox.voxel(i, j, k) >= 128) return false;
  const int n = trunc_int(CPartVoxels::sv_ceil(depth / scale * vox.inverse_voxel_size));
  for (int t = 1; t <= n; ++t) {
    if (!vox.in_grid(i, j, k + t) || !vox.solid(i, j, k + t)) continue;
    double x, y, z;
    vox.ijk2XYZ(i, j, k + t, &x, &y, &z);
    const double zz = scale * z;
    if (zz < v->z + static_cast<double>(depth)) {
      v->z = trunc_int(zz);
      return true;
    }
    break;
  }
  if (GetVertexInsidePart(v, depth, scale)) return true;
  v->z = trunc_int(v->z + static_cast<double>(trunc_int(depth / 1.05)));
  return true;
}

bool CInterfereDetector::CheckAirPoint(N2_VERTEX* v, float scale) {
  if (!usable() || v == nullptr) return false;
  const CPartVoxels& vox = *voxels_;
  int i, j, k;
  cell_of(*v, scale, &i, &j, &k);
  if (!vox.in_grid(i, j, k)) return false;
  double cx, cy, cz;
  vox.ijk2XYZ(i, j, k, &cx, &cy, &cz);
  auto solid = [&](int a, int b, int c) { return vox.solid_in_grid(a, b, c) ? 1 : 0; };
  // The sign points to the one solid neighbour; solid on both sides or on neither gives 0 and
  // leaves that coordinate alone.
  const int hx = solid(i + 1, j, k) - solid(i - 1, j, k);
  const int hy = solid(i, j + 1, k) - solid(i, j - 1, k);
  const int hz = solid(i, j, k + 1) - solid(i, j, k - 1);
  const double s = vox.voxel_size;
  // At least one cell: a voxel size of 0.01 truncates to 0 and is raised to 1, while 0.002 gives
  // 2.
  const int m = std::max(1, trunc_int(kAirPointNudge / s));
  if (hx != 0) v->x = trunc_int(scale * (hx * m * s + cx));
  if (hy != 0) v->y = trunc_int(scale * (hy * m * s + cy));
  if (hz != 0) v->z = trunc_int(scale * (hz * m * s * 0.5 + cz));
  return true;
}

bool CInterfereDetector::ifNotInPart(const N2_VERTEX* v, float scale) {
  if (!usable() || v == nullptr) return false;
  radius = 0;
  const PbVec3f p = scaled(*v, scale);
  if (!ifInsideBoundingBox(p)) return true;
  int i, j, k;
  voxels_->XYZ2ijk(p.x, p.y, p.z, &i, &j, &k);
  return !voxels_->solid_in_grid(i, j, k);
}

bool CInterfereDetector::ifNotInPart(const N2_VERTEX* a, const N2_VERTEX* b, float scale) {
  if (voxels_ == nullptr || a == nullptr || b == nullptr) return false;
  radius = 0;
  const PbVec3f pa = scaled(*a, scale), pb_ = scaled(*b, scale);
  if (!ifInsideBoundingBox(pa, pb_)) return true;
  return !ifInside(pa, pb_);
}

// Returns true when a-b and the space between its ends and the top are clear. If material above an
// end leaves room, that end is raised over it, both ends are brought level and the answer is
// false.
bool CInterfereDetector::ifNotInPart(const N2_VERTEX* top, N2_VERTEX* a, N2_VERTEX* b,
                                     float scale) {
  if (!usable() || top == nullptr || a == nullptr || b == nullptr) return false;
  radius = 0;
  const PbVec3f pa = scaled(*a, scale), pb_ = scaled(*b, scale);
  if (ifInsideBoundingBox(pa, pb_) && ifInside(pa, pb_)) return false;
  // Going upward makes the touching cell the lowest solid above an end, which lowered relies on.
  ascending = true;
  const double s = voxels_->voxel_size;
  const float zt = static_cast<float>(top->z / scale);
  // The lowest solid above an end, when it leaves room under the top.
  auto lowered = [&](const PbVec3f& end, int* z) {
    if (!ifInside(PbVec3f{end.x, end.y, zt}, end)) return false;
    const double h = GetTouchingPoint().z + s;
    if (!(zt - s > h)) return false;
    *z = trunc_int(h * scale);
    return true;
  };
  int za = 0, zb = 0;
  const bool a_moved = lowered(pa, &za);
  if (a_moved) a->z = za;
  const bool b_moved = lowered(pb_, &zb);
  if (b_moved) {
    b->z = zb;
    // Two raised ends settle on the lower height, so 300 and 280 both become 280; a single raised
    // end passes its height to the other.
    if (a_moved) {
      const int low = std::min(a->z, b->z);
      a->z = low;
      b->z = low;
    } else {
      a->z = b->z;
    }
    return false;
  }
  if (a_moved) {
    b->z = a->z;
    return false;
  }
  return true;
}

// Judges whether the point is enclosed by looking for solid cells around it. code is written just
// for a cell outside the accepted range (2) or a solid one (1), so the caller must initialise it.
bool CInterfereDetector::CheckInternalPoint(bool x_check, bool y_check, bool z_check,
                                            const N2_VERTEX* v, float scale, int* code) {
  if (!usable() || v == nullptr) return false;
  const CPartVoxels& vox = *voxels_;
  int i, j, k;
  cell_of(*v, scale, &i, &j, &k);
  if (!(i >= 1 && i < vox.nx && j >= 1 && j < vox.ny && k >= 1 && k < vox.nz)) {
    if (code != nullptr) *code = 2;
    return false;
  }
  if (vox.solid(i, j, k)) {
    if (code != nullptr) *code = 1;
    return true;
  }
  int below = -1;
  for (int l = k - 1; l >= 0; --l)
    if (vox.solid(i, j, l)) {
      below = l;
      break;
    }
  if (z_check && below < 0) return false;
  // The rays run a fifth of the way up from the floor to the point: with below 4 and k 14, 0.8 * 5
  // + 0.2 * 14 is 6.8, so layer 6. The bounds keep the layer above the floor and not above the
  // point.
  const int layer =
      below < 0 ? k : std::min(k, std::max(below + 1, trunc_int(0.8 * (below + 1) + 0.2 * k)));
  auto ray = [&](int di, int dj, int from_i, int from_j) {
    for (int a = from_i, b = from_j; a >= 0 && b >= 0 && a < vox.nx && b < vox.ny; a += di, b += dj)
      if (vox.solid(a, b, layer)) return true;
    return false;
  };
  int hits = 0;
  // The positive ray may start at i itself, because the cells between the floor and the point are
  // known to be empty.
  if (x_check) hits += (ray(-1, 0, i - 1, j) ? 1 : 0) + (ray(1, 0, i, j) ? 1 : 0);
  if (y_check) hits += (ray(0, -1, i, j - 1) ? 1 : 0) + (ray(0, 1, i, j) ? 1 : 0);
  // Three of four sides must be hit, so this needs both x_check and y_check; the diagonals then
  // give a second chance.
  if (hits > 2) return true;
  if (!x_check || !y_check) return false;
  const int diagonals = (ray(-1, -1, i - 1, j - 1) ? 1 : 0) + (ray(-1, 1, i - 1, j + 1) ? 1 : 0) +
                        (ray(1, -1, i + 1, j - 1) ? 1 : 0) + (ray(1, 1, i + 1, j + 1) ? 1 : 0);
  return diagonals > 2;
}

// Takes inches, not vertex units. Walks down from a and answers true if each layer has solid
// within reach down to the required depth, or until the walk passes below b.
bool CInterfereDetector::ifSelfSupport(const PbVec3f& a, const PbVec3f& b) {
  if (!usable() || !ifInsideBoundingBox(a, b)) return false;
  if (b.z >= a.z) return true;
  const double s = voxels_->voxel_size;
  // A voxel size of 0.01 gives 6, and with t starting at 0 up to seven layers are tested.
  const int n = trunc_int(kSelfSupportDepth / s + 0.5);
  radius = trunc_int(kSelfSupportReach / s);
  for (int t = 0; t <= n; ++t) {
    const PbVec3f p{a.x, a.y, static_cast<float>(a.z - t * s)};
    if (b.z > p.z) return true;
    if (!ifInsideXY(p)) return false;
  }
  return true;
}

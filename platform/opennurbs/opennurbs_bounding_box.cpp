/*
 * Grows, tests, transforms and intersects axis-aligned boxes, with IsValid telling a real box from
 * an empty one. Set and Union treat an invalid box as a place to start and take over the first
 * valid point or box given, whereas the containment and line tests answer false for it. Transform
 * relies on that start: it collects its result in an empty box through Set.
 */
#include "platform/opennurbs/opennurbs_bounding_box.h"

#include <algorithm>
#include <cmath>
#include <limits>

const ON_BoundingBox ON_BoundingBox::EmptyBoundingBox{};

bool ON_BoundingBox::IsValid() const {
  return m_min.IsValid() && m_max.IsValid() && m_min.x <= m_max.x && m_min.y <= m_max.y &&
         m_min.z <= m_max.z;
}

ON_3dPoint ON_BoundingBox::Center() const {
  return {0.5 * (m_min.x + m_max.x), 0.5 * (m_min.y + m_max.y), 0.5 * (m_min.z + m_max.z)};
}

bool ON_BoundingBox::Set(const ON_3dPoint& p, bool grow_box) {
  if (!p.IsValid()) return false;
  if (!grow_box || !IsValid()) {
    m_min = m_max = p;
    return true;
  }
  for (int i = 0; i < 3; ++i) {
    m_min[i] = std::min(m_min[i], p[i]);
    m_max[i] = std::max(m_max[i], p[i]);
  }
  return true;
}

bool ON_BoundingBox::Union(const ON_BoundingBox& other) {
  if (!other.IsValid()) return IsValid();
  if (!IsValid()) {
    *this = other;
    return true;
  }
  for (int i = 0; i < 3; ++i) {
    m_min[i] = std::min(m_min[i], other.m_min[i]);
    m_max[i] = std::max(m_max[i], other.m_max[i]);
  }
  return true;
}

bool ON_BoundingBox::Includes(const ON_BoundingBox& other, bool proper_subset) const {
  if (!IsValid()) return false;
  if (!other.IsValid()) return true;
  for (int i = 0; i < 3; ++i)
    if (other.m_min[i] < m_min[i] || other.m_max[i] > m_max[i]) return false;
  if (proper_subset) return !(other.m_min == m_min && other.m_max == m_max);
  return true;
}

bool ON_BoundingBox::IsPointIn(const ON_3dPoint& p) const {
  if (!IsValid()) return false;
  for (int i = 0; i < 3; ++i)
    if (p[i] < m_min[i] || p[i] > m_max[i]) return false;
  return true;
}

bool ON_BoundingBox::Transform(const ON_Xform& xform) {
  if (!IsValid()) return false;
  ON_BoundingBox out;
  for (int corner = 0; corner < 8; ++corner) {
    // The bits of corner pick max or min per axis: corner 5 (binary 101) is max x, min y, max z.
    const ON_3dPoint p{(corner & 1) ? m_max.x : m_min.x, (corner & 2) ? m_max.y : m_min.y,
                       (corner & 4) ? m_max.z : m_min.z};
    out.Set(xform * p, true);
  }
  *this = out;
  return IsValid();
}

bool ON_BoundingBox::Intersection(const ON_Line& line, double* t0, double* t1) const {
  if (!IsValid()) return false;
  const ON_3dVector d = line.Direction();
  if (!(d.Length() > 0)) return false;
  double lo = -std::numeric_limits<double>::infinity();
  double hi = std::numeric_limits<double>::infinity();
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: dividing by zero could give NaN, so the start point alone
    // decides.
    if (d[i] == 0) {
      if (line.from[i] < m_min[i] || line.from[i] > m_max[i]) return false;
      continue;
    }
    double a = (m_min[i] - line.from[i]) / d[i];
    double b = (m_max[i] - line.from[i]) / d[i];
    // A negative direction meets the max face first; the swap keeps a as the entry.
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
    if (lo > hi) return false;
  }
  if (!(hi > 0)) return false;
  // For x from 0 to 1 and direction (2, 0, 0), a start at x = -1 gives lo 0.5 and hi 1, so t0 is
  // 0.5; a start at x = 0.5 gives -0.25 and 0.25, so t0 is the exit, 0.25.
  if (t0) *t0 = lo > 0 ? lo : hi;
  if (t1) *t1 = hi;
  return true;
}

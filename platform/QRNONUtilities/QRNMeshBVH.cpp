#include "platform/QRNONUtilities/QRNMeshBVH.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int kLeafTriangles = 4;  // small leaves: picking wants few triangle tests

struct Bounds {
  float lo[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                 std::numeric_limits<float>::max()};
  float hi[3] = {-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                 -std::numeric_limits<float>::max()};
  // Plain comparisons: std::fmin and fmax become library calls (they must
  // treat NaN specially), which made up a fifth of building a tree.
  void Add(const float p[3]) {
    for (int i = 0; i < 3; ++i) {
      lo[i] = p[i] < lo[i] ? p[i] : lo[i];
      hi[i] = p[i] > hi[i] ? p[i] : hi[i];
    }
  }
  void Add(const Bounds& b) {
    Add(b.lo);
    Add(b.hi);
  }
};

// Slab test of the segment a + s d, s in [0, limit], against a node's box;
// the entry parameter or infinity.
inline double EnterBox(const float lo[3], const float hi[3], const double a[3], const double inv[3],
                       double limit) {
  double enter = 0, leave = limit;
  for (int i = 0; i < 3; ++i) {
    double t0 = (lo[i] - a[i]) * inv[i];
    double t1 = (hi[i] - a[i]) * inv[i];
    if (t0 > t1) std::swap(t0, t1);
    // NaN (0 * inf on a slab face) must not widen the interval.
    if (t0 > enter) enter = t0;
    if (t1 < leave) leave = t1;
  }
  return enter <= leave ? enter : std::numeric_limits<double>::infinity();
}

}  // namespace

bool QRNSegmentHitsTriangle(const ON_3dPoint& a, const ON_3dVector& d, const ON_3dPoint& p0,
                            const ON_3dPoint& p1, const ON_3dPoint& p2, double& t) {
  const ON_3dVector e1 = p1 - p0, e2 = p2 - p0;
  const ON_3dVector p = ON_CrossProduct(d, e2);
  const double det = ON_DotProduct(e1, p);
  if (det == 0 || !std::isfinite(det)) return false;
  const double inv = 1.0 / det;
  const ON_3dVector s = a - p0;
  const double u = ON_DotProduct(s, p) * inv;
  if (u < 0 || u > 1) return false;
  const ON_3dVector q = ON_CrossProduct(s, e1);
  const double v = ON_DotProduct(d, q) * inv;
  if (v < 0 || u + v > 1) return false;
  const double hit = ON_DotProduct(e2, q) * inv;
  if (hit < 0 || hit > 1) return false;
  t = hit;
  return true;
}

void QRNMeshBVH::Clear() {
  m_nodes.clear();
  m_triangles.clear();
}

void QRNMeshBVH::Build(const ON_Mesh& mesh) {
  Clear();
  const int nv = mesh.VertexCount();
  m_triangles.reserve(static_cast<std::size_t>(mesh.FaceCount()));
  for (int f = 0; f < mesh.FaceCount(); ++f) {
    const ON_MeshFace& face = mesh.m_F[f];
    if (!face.IsValid(nv)) continue;
    for (int half = 0; half < (face.IsQuad() ? 2 : 1); ++half) {
      const int corner[3] = {face.vi[0], face.vi[half ? 2 : 1], face.vi[half ? 3 : 2]};
      Triangle tri{{}, f};
      for (int k = 0; k < 3; ++k) {
        const ON_3fPoint& p = mesh.m_V[corner[k]];
        tri.corner[3 * k] = p.x, tri.corner[3 * k + 1] = p.y, tri.corner[3 * k + 2] = p.z;
      }
      m_triangles.push_back(tri);
    }
  }
  if (m_triangles.empty()) return;

  // Top-down: split each range at the median of the longest axis of its
  // triangles' centres, partitioning the triangles themselves in place (a
  // centre is compared as the sum of the three corners: three times it).
  struct Task {
    std::int32_t node, begin, end;
  };
  m_nodes.reserve(2 * m_triangles.size() / kLeafTriangles + 1);
  m_nodes.push_back({});
  std::vector<Task> stack{{0, 0, static_cast<std::int32_t>(m_triangles.size())}};
  while (!stack.empty()) {
    const Task task = stack.back();
    stack.pop_back();
    Bounds box, centre_box;
    for (std::int32_t i = task.begin; i < task.end; ++i) {
      const float* c = m_triangles[i].corner;
      box.Add(c), box.Add(c + 3), box.Add(c + 6);
      const float sum[3] = {c[0] + c[3] + c[6], c[1] + c[4] + c[7], c[2] + c[5] + c[8]};
      centre_box.Add(sum);
    }
    Node& node = m_nodes[task.node];
    std::copy(box.lo, box.lo + 3, node.lo);
    std::copy(box.hi, box.hi + 3, node.hi);
    const std::int32_t count = task.end - task.begin;
    int axis = 0;
    for (int i = 1; i < 3; ++i)
      if (centre_box.hi[i] - centre_box.lo[i] > centre_box.hi[axis] - centre_box.lo[axis]) axis = i;
    if (count <= kLeafTriangles || !(centre_box.hi[axis] > centre_box.lo[axis])) {
      node.first = task.begin;
      node.count = count;
      continue;
    }
    const std::int32_t mid = task.begin + count / 2;
    std::nth_element(m_triangles.begin() + task.begin, m_triangles.begin() + mid,
                     m_triangles.begin() + task.end, [axis](const Triangle& x, const Triangle& y) {
                       return x.corner[axis] + x.corner[3 + axis] + x.corner[6 + axis] <
                              y.corner[axis] + y.corner[3 + axis] + y.corner[6 + axis];
                     });
    const auto left = static_cast<std::int32_t>(m_nodes.size());
    node.first = left;
    node.count = 0;
    m_nodes.push_back({});
    m_nodes.push_back({});
    stack.push_back({left, task.begin, mid});
    stack.push_back({left + 1, mid, task.end});
  }
}

bool QRNMeshBVH::Intersect(const ON_3dPoint& a, const ON_3dPoint& b, QRNRayHit& hit) const {
  if (m_nodes.empty()) return false;
  const ON_3dVector d = b - a;
  const double origin[3] = {a.x, a.y, a.z};
  const double inv[3] = {1.0 / d.x, 1.0 / d.y, 1.0 / d.z};
  double best = std::numeric_limits<double>::infinity();
  int best_face = -1;
  if (EnterBox(m_nodes[0].lo, m_nodes[0].hi, origin, inv, 1.0) > 1.0) return false;

  std::int32_t stack[128];
  int top = 0;
  stack[top++] = 0;
  while (top > 0) {
    const Node& node = m_nodes[stack[--top]];
    if (node.count > 0) {
      for (std::int32_t i = node.first; i < node.first + node.count; ++i) {
        const float* c = m_triangles[i].corner;
        double t;
        if (QRNSegmentHitsTriangle(a, d, {c[0], c[1], c[2]}, {c[3], c[4], c[5]}, {c[6], c[7], c[8]},
                                   t) &&
            t < best) {
          best = t;
          best_face = m_triangles[i].face;
        }
      }
      continue;
    }
    // Nearer child last on the stack, so it is searched first and its hit
    // prunes the farther one.
    const double limit = std::min(best, 1.0);
    const double tl = EnterBox(m_nodes[node.first].lo, m_nodes[node.first].hi, origin, inv, limit);
    const double tr =
        EnterBox(m_nodes[node.first + 1].lo, m_nodes[node.first + 1].hi, origin, inv, limit);
    const bool left_hit = tl <= limit, right_hit = tr <= limit;
    // A median split tree is about log2(triangles) deep, far below the
    // stack's size; the check only keeps a pathological tree in bounds.
    if (top + 2 > 128) continue;
    if (left_hit && right_hit) {
      if (tl <= tr) {
        stack[top++] = node.first + 1;
        stack[top++] = node.first;
      } else {
        stack[top++] = node.first;
        stack[top++] = node.first + 1;
      }
    } else if (left_hit) {
      stack[top++] = node.first;
    } else if (right_hit) {
      stack[top++] = node.first + 1;
    }
  }
  if (best_face < 0) return false;
  hit.face = best_face;
  hit.t = best;
  return true;
}

/*
 * Derives normals, bounds and face adjacency from a mesh's vertex and face arrays, and moves the
 * mesh through a transform. Faces are checked against the vertex count before their indexes are
 * used, so a bad face gets a zero normal and an empty adjacency row and adds nothing to the vertex
 * normals. The Compute methods refill the stored normals on request, while adjacency is built on
 * first use and then cached.
 */
#include "platform/opennurbs/opennurbs_mesh.h"

#include <atomic>
#include <cmath>

ON_Mesh::MeshStamp::MeshStamp() {
  // Shared by all meshes and atomic, so meshes made on different threads get different numbers;
  // relaxed order is enough because only uniqueness matters.
  static std::atomic<std::uint64_t> next{1};
  value = next.fetch_add(1, std::memory_order_relaxed);
}

bool ON_MeshFace::IsValid(int vertex_count) const {
  for (int v : vi)
    if (v < 0 || v >= vertex_count) return false;
  return true;
}

int ON_Mesh::TriangleCount() const {
  int count = 0;
  for (const ON_MeshFace& f : m_F) count += f.IsTriangle() ? 1 : 2;
  return count;
}

bool ON_Mesh::IsValid() const {
  const int nv = VertexCount();
  for (const ON_MeshFace& f : m_F)
    if (!f.IsValid(nv)) return false;
  for (const ON_3fPoint& p : m_V)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  return (m_N.empty() || m_N.Count() == nv) && (m_C.empty() || m_C.Count() == nv) &&
         (m_FN.empty() || m_FN.Count() == FaceCount());
}

ON_3dVector ON_Mesh::FaceNormal(int i) const {
  const ON_MeshFace* f = m_F.At(i);
  if (!f || !f->IsValid(VertexCount())) return {};
  const ON_3dPoint a(m_V[f->vi[0]]), b(m_V[f->vi[1]]), c(m_V[f->vi[2]]), d(m_V[f->vi[3]]);
  ON_3dVector n = f->IsTriangle() ? ON_CrossProduct(b - a, c - a) : ON_CrossProduct(c - a, d - b);
  if (!n.Unitize()) return {};
  return n;
}

bool ON_Mesh::ComputeFaceNormals() {
  m_FN.SetCount(FaceCount());
  // A bad or degenerate face still gets an entry, the zero vector, which keeps m_FN at one per
  // face.
  for (int i = 0; i < FaceCount(); ++i) m_FN[i] = ON_3fVector(FaceNormal(i));
  return true;
}

bool ON_Mesh::ComputeVertexNormals() {
  const int nv = VertexCount();
  // Summed in place (single precision is plenty for a direction).
  m_N.assign(static_cast<std::size_t>(nv), ON_3fVector(0, 0, 0));
  for (const ON_MeshFace& f : m_F) {
    if (!f.IsValid(nv)) continue;
    const ON_3dPoint a(m_V[f.vi[0]]), b(m_V[f.vi[1]]), c(m_V[f.vi[2]]), d(m_V[f.vi[3]]);
    // Twice the face's area times its unit normal: larger faces weigh more.
    const ON_3fVector n(f.IsTriangle() ? ON_CrossProduct(b - a, c - a)
                                       : ON_CrossProduct(c - a, d - b));
    // Stops at three corners for a triangle, so its repeated last index is not summed twice.
    for (int k = 0; k < f.VertexCount(); ++k) {
      ON_3fVector& sum = m_N[f.vi[k]];
      sum.x += n.x, sum.y += n.y, sum.z += n.z;
    }
  }
  for (ON_3fVector& n : m_N) {
    ON_3dVector unit(n);
    if (!unit.Unitize()) unit = {0, 0, 0};
    n = ON_3fVector(unit);
  }
  return true;
}

ON_BoundingBox ON_Mesh::BoundingBox() const {
  if (m_V.empty()) return {};
  float lo[3] = {m_V[0].x, m_V[0].y, m_V[0].z};
  float hi[3] = {lo[0], lo[1], lo[2]};
  for (const ON_3fPoint& p : m_V) {
    const float c[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
      lo[i] = c[i] < lo[i] ? c[i] : lo[i];
      hi[i] = c[i] > hi[i] ? c[i] : hi[i];
    }
  }
  return {{lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]}};
}

bool ON_Mesh::Transform(const ON_Xform& xform) {
  if (!xform.IsValid()) return false;
  for (ON_3fPoint& p : m_V) p = ON_3fPoint(xform * ON_3dPoint(p));
  // A move alone (the usual view transform) leaves the normals as they are.
  bool turns = false;
  // Compares the 3x3 linear part and the whole bottom row with the identity, and skips the
  // translation in the last column of the first three rows.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < (i < 3 ? 3 : 4); ++j)
      turns = turns || xform.m_xform[i][j] != (i == j ? 1.0 : 0.0);
  if (turns && (!m_N.empty() || !m_FN.empty())) {
    // Normals follow the inverse transpose of the linear part.
    const ON_Xform inverse = xform.Inverse();
    // The transpose keeps normals perpendicular under uneven scaling: doubling x turns (1, 1, 0)
    // into (0.5, 1, 0) before it is made unit length.
    ON_Xform normal_xform(0.0);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) normal_xform.m_xform[i][j] = inverse.m_xform[j][i];
    const auto turn = [&](ON_3fVector& n) {
      ON_3dVector t = normal_xform * ON_3dVector(n);
      if (!t.Unitize()) t = {0, 0, 0};
      n = ON_3fVector(t);
    };
    for (ON_3fVector& n : m_N) turn(n);
    for (ON_3fVector& n : m_FN) turn(n);
  }
  GeometryChanged();
  return true;
}

const ON_MeshFaceAdjacency& ON_Mesh::FaceAdjacency() const {
  // The returned reference holds until DestroyTopology or an assignment to this mesh drops the
  // cache.
  if (m_adjacency.value) return *m_adjacency.value;
  auto adjacency = std::make_unique<ON_MeshFaceAdjacency>();
  const int nv = VertexCount(), nf = FaceCount();

  // Faces around each vertex, in compressed rows (a counting sort).
  std::vector<int> vertex_start(static_cast<std::size_t>(nv) + 1, 0);
  for (const ON_MeshFace& f : m_F) {
    if (!f.IsValid(nv)) continue;
    // Counted one slot ahead, so that the running sum below leaves each vertex's row start at its
    // own index. Triangles 0 1 2 and 0 2 3 over four vertices give vertex_start 0, 2, 3, 5, 6.
    for (int k = 0; k < f.VertexCount(); ++k) ++vertex_start[f.vi[k] + 1];
  }
  for (int v = 0; v < nv; ++v) vertex_start[v + 1] += vertex_start[v];
  std::vector<int> vertex_faces(static_cast<std::size_t>(vertex_start[nv]));
  // A second copy of the row starts moves forward as rows fill; vertex_start must stay intact for
  // the edge search.
  std::vector<int> fill(vertex_start.begin(), vertex_start.end() - 1);
  for (int i = 0; i < nf; ++i) {
    const ON_MeshFace& f = m_F[i];
    if (!f.IsValid(nv)) continue;
    for (int k = 0; k < f.VertexCount(); ++k) vertex_faces[fill[f.vi[k]]++] = i;
  }

  const auto has_vertex = [&](int face, int v) {
    const ON_MeshFace& g = m_F[face];
    return g.vi[0] == v || g.vi[1] == v || g.vi[2] == v || g.vi[3] == v;
  };
  adjacency->start.assign(static_cast<std::size_t>(nf) + 1, 0);
  adjacency->open_edge.assign(static_cast<std::size_t>(nf), 0);
  adjacency->neighbours.reserve(static_cast<std::size_t>(nf) * 3);
  for (int i = 0; i < nf; ++i) {
    const ON_MeshFace& f = m_F[i];
    if (f.IsValid(nv)) {
      const int corners = f.VertexCount();
      for (int k = 0; k < corners; ++k) {
        const int a = f.vi[k], b = f.vi[(k + 1) % corners];
        // A repeated corner makes no edge, and must not mark the face as open.
        if (a == b) continue;
        bool found = false;
        for (int s = vertex_start[a]; s < vertex_start[a + 1]; ++s) {
          const int g = vertex_faces[s];
          // Nothing stops at the first match or removes repeats: three faces on one edge list each
          // other, and a face that shares two edges with i appears twice.
          if (g != i && has_vertex(g, b)) {
            adjacency->neighbours.push_back(g);
            found = true;
          }
        }
        if (!found) adjacency->open_edge[i] = 1;
      }
    }
    // Written for bad faces too, so that their rows are empty and later rows still start
    // correctly.
    adjacency->start[i + 1] = static_cast<int>(adjacency->neighbours.size());
  }
  m_adjacency.value = std::move(adjacency);
  return *m_adjacency.value;
}

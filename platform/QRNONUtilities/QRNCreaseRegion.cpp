#include "platform/QRNONUtilities/QRNCreaseRegion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void QRNCreaseRegion::Clear() {
  m_grown = false;
  m_stamp = 0;
  m_vertexCount = m_faceCount = -1;
  m_seeds.clear();
  m_faces.clear();
  m_stopped.clear();
  m_normals.clear();
  m_haveNormal.clear();
  m_inRegion.clear();
  m_vertexMarks.clear();
}

bool QRNCreaseRegion::SameMesh(const ON_Mesh& mesh) const {
  return m_stamp == mesh.Stamp() && m_vertexCount == mesh.VertexCount() &&
         m_faceCount == mesh.FaceCount();
}

// Normals come from the current vertices, so moved or scaled geometry is
// measured as it now is; they are kept while the mesh keeps its stamp.
const ON_3dVector& QRNCreaseRegion::Normal(const ON_Mesh& mesh, int face) {
  if (!m_haveNormal[face]) {
    m_normals[face] = mesh.FaceNormal(face);
    m_haveNormal[face] = 1;
  }
  return m_normals[face];
}

void QRNCreaseRegion::Add(const ON_Mesh& mesh, int face) {
  m_inRegion[face] = 1;
  m_faces.push_back(face);
  const ON_MeshFace& f = mesh.m_F[face];
  for (int k = 0; k < 4; ++k) m_vertexMarks[f.vi[k]] = 1;
}

void QRNCreaseRegion::Restart(const ON_Mesh& mesh, const std::vector<int>& seeds) {
  const int nf = mesh.FaceCount(), nv = mesh.VertexCount();
  const auto faces = static_cast<std::size_t>(nf), vertices = static_cast<std::size_t>(nv);
  if (!SameMesh(mesh) || m_inRegion.size() != faces) {
    m_normals.assign(faces, ON_3dVector());
    m_haveNormal.assign(faces, 0);
    m_inRegion.assign(faces, 0);
    m_vertexMarks.assign(vertices, 0);
  } else {
    // Only the old region's marks are set: clearing them is cheaper than
    // clearing everything when the region is small.
    for (int f : m_faces) {
      m_inRegion[f] = 0;
      for (int v : mesh.m_F[f].vi) m_vertexMarks[v] = 0;
    }
  }
  m_stamp = mesh.Stamp();
  m_vertexCount = nv;
  m_faceCount = nf;
  m_seeds = seeds;
  m_faces.clear();
  m_stopped.clear();
  for (int f : seeds)
    if (f >= 0 && f < nf && !m_inRegion[f] && mesh.m_F[f].IsValid(nv)) Add(mesh, f);
}

void QRNCreaseRegion::Spread(const ON_Mesh& mesh, std::size_t from, double limit) {
  const ON_MeshFaceAdjacency& adjacency = mesh.FaceAdjacency();
  for (std::size_t next = from; next < m_faces.size(); ++next) {
    const int f = m_faces[next];
    const ON_3dVector normal = Normal(mesh, f);
    for (int s = adjacency.start[f]; s < adjacency.start[f + 1]; ++s) {
      const int g = adjacency.neighbours[s];
      if (m_inRegion[g]) continue;
      if (ON_DotProduct(normal, Normal(mesh, g)) > limit)
        Add(mesh, g);
      else
        m_stopped.emplace_back(f, g);
    }
  }
}

int QRNCreaseRegion::Grow(const ON_Mesh& mesh, const std::vector<int>& seeds, double angle) {
  // Two faces are joined when the angle between their normals is below the
  // crease angle: cos(between) > cos(angle).
  const double limit = std::cos(angle * std::numbers::pi / 180.0);
  const bool kept = m_grown && SameMesh(mesh) && m_seeds == seeds;
  if (kept && angle == m_angle) return m_faces.empty() ? 1 : 0;
  if (kept && angle > m_angle) {
    // Every edge that joins at the larger angle but not at the smaller one
    // leaves the kept region through an edge the growth stopped at.
    m_angle = angle;
    if (m_faces.empty()) return 1;
    std::vector<std::pair<int, int>> stopped;
    stopped.swap(m_stopped);
    for (const auto& [f, g] : stopped) {
      if (m_inRegion[g]) continue;
      if (ON_DotProduct(Normal(mesh, f), Normal(mesh, g)) > limit) {
        const std::size_t from = m_faces.size();
        Add(mesh, g);
        Spread(mesh, from, limit);
      } else {
        m_stopped.emplace_back(f, g);
      }
    }
    return 0;
  }
  Restart(mesh, seeds);
  m_grown = true;
  m_angle = angle;
  if (m_faces.empty()) return 1;
  Spread(mesh, 0, limit);
  return 0;
}

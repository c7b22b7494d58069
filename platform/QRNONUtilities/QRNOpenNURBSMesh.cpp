#include "platform/QRNONUtilities/QRNOpenNURBSMesh.h"

#include <cmath>
#include <numbers>

namespace {

double FaceArea(const ON_Mesh& mesh, int i) {
  const ON_MeshFace& f = mesh.m_F[i];
  const ON_3dPoint a(mesh.m_V[f.vi[0]]), b(mesh.m_V[f.vi[1]]), c(mesh.m_V[f.vi[2]]),
      d(mesh.m_V[f.vi[3]]);
  const ON_3dVector n =
      f.IsTriangle() ? ON_CrossProduct(b - a, c - a) : ON_CrossProduct(c - a, d - b);
  return 0.5 * n.Length();
}

}  // namespace

int QRNOpenNURBSMesh::ExpandSelectionByCreaseAngle(const ON_Mesh& mesh, double angle,
                                                   std::vector<int>& faces,
                                                   std::vector<bool>& vertex_marks) {
  const int nf = mesh.FaceCount(), nv = mesh.VertexCount();
  vertex_marks.resize(static_cast<std::size_t>(nv), false);
  std::vector<bool> in_region(static_cast<std::size_t>(nf), false);
  std::vector<int> region;
  for (int f : faces) {
    if (f < 0 || f >= nf || in_region[f] || !mesh.m_F[f].IsValid(nv)) continue;
    in_region[f] = true;
    region.push_back(f);
  }
  if (region.empty()) {
    faces.clear();
    return 1;
  }

  // Two faces are joined when the angle between their normals is below the
  // crease angle: cos(between) > cos(angle). Normals come from the current
  // vertices, so moved or scaled geometry is measured as it now is.
  const double limit = std::cos(angle * std::numbers::pi / 180.0);
  const ON_MeshFaceAdjacency& adjacency = mesh.FaceAdjacency();
  std::vector<ON_3dVector> normal(static_cast<std::size_t>(nf));
  std::vector<bool> have_normal(static_cast<std::size_t>(nf), false);
  const auto normal_of = [&](int f) -> const ON_3dVector& {
    if (!have_normal[f]) {
      normal[f] = mesh.FaceNormal(f);
      have_normal[f] = true;
    }
    return normal[f];
  };
  for (std::size_t next = 0; next < region.size(); ++next) {
    const int f = region[next];
    const ON_3dVector& nf_normal = normal_of(f);
    for (int s = adjacency.start[f]; s < adjacency.start[f + 1]; ++s) {
      const int g = adjacency.neighbours[s];
      if (in_region[g]) continue;
      if (ON_DotProduct(nf_normal, normal_of(g)) > limit) {
        in_region[g] = true;
        region.push_back(g);
      }
    }
  }
  for (int f : region) {
    const ON_MeshFace& face = mesh.m_F[f];
    for (int k = 0; k < 4; ++k) vertex_marks[face.vi[k]] = true;
  }
  faces = std::move(region);
  return 0;
}

int QRNOpenNURBSMesh::FillHolesInSelection(const ON_Mesh& mesh, std::vector<int>& faces) {
  const int nf = mesh.FaceCount();
  std::vector<bool> in_region(static_cast<std::size_t>(nf), false);
  bool any = false;
  for (int f : faces)
    if (f >= 0 && f < nf) in_region[f] = any = true;
  if (!any) return 1;

  // The pieces of the rest of the mesh, each with its area and whether it
  // reaches the mesh's open boundary.
  const ON_MeshFaceAdjacency& adjacency = mesh.FaceAdjacency();
  struct Piece {
    std::vector<int> faces;
    double area = 0;
    bool open = false;
  };
  std::vector<Piece> pieces;
  std::vector<bool> seen(in_region);
  for (int start = 0; start < nf; ++start) {
    if (seen[start]) continue;
    Piece piece;
    seen[start] = true;
    piece.faces.push_back(start);
    for (std::size_t next = 0; next < piece.faces.size(); ++next) {
      const int f = piece.faces[next];
      piece.area += mesh.m_F[f].IsValid(mesh.VertexCount()) ? FaceArea(mesh, f) : 0;
      if (adjacency.open_edge[f]) piece.open = true;
      for (int s = adjacency.start[f]; s < adjacency.start[f + 1]; ++s) {
        const int g = adjacency.neighbours[s];
        if (!seen[g]) {
          seen[g] = true;
          piece.faces.push_back(g);
        }
      }
    }
    pieces.push_back(std::move(piece));
  }

  std::size_t outside = pieces.size();
  bool any_open = false;
  for (const Piece& piece : pieces) any_open = any_open || piece.open;
  if (!any_open)
    for (std::size_t i = 0; i < pieces.size(); ++i)
      if (outside == pieces.size() || pieces[i].area > pieces[outside].area) outside = i;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i == outside || pieces[i].open) continue;
    faces.insert(faces.end(), pieces[i].faces.begin(), pieces[i].faces.end());
  }
  return 0;
}

int QRNOpenNURBSMesh::GetVertexIndexesFromFace(const ON_Mesh& mesh, int face,
                                              std::vector<int>& vertices) {
  vertices.clear();
  const ON_MeshFace* f = mesh.m_F.At(face);
  if (!f) return 1;
  vertices.assign(f->vi, f->vi + f->VertexCount());
  return 0;
}

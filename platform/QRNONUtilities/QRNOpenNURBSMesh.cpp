/*
 * Works on sets of mesh faces given as index lists. Growing a region is handed to QRNCreaseRegion
 * and its result merged into the caller's lists; filling holes flood-fills the faces outside the
 * region and decides for each connected piece whether it is enclosed. Both change the caller's
 * face list in place.
 */
#include "platform/QRNONUtilities/QRNOpenNURBSMesh.h"

#include "platform/QRNONUtilities/QRNCreaseRegion.h"

#include <cmath>

namespace {

// Half the cross product of two edges for a triangle, of the two diagonals for a quad. A 2 by 3
// rectangle has diagonals (2, 3) and (-2, 3), whose cross product is 12, giving an area of 6.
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
  QRNCreaseRegion region;
  const int result = region.Grow(mesh, faces, angle);
  faces = region.Faces();
  const std::vector<std::uint8_t>& marks = region.VertexMarks();
  vertex_marks.resize(static_cast<std::size_t>(mesh.VertexCount()), false);
  // Marks are only switched on here, so those the caller had already set survive.
  for (std::size_t v = 0; v < marks.size() && v < vertex_marks.size(); ++v)
    if (marks[v]) vertex_marks[v] = true;
  return result;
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
  // The region's faces start out as seen, which makes them a wall the fill below cannot cross.
  std::vector<bool> seen(in_region);
  for (int start = 0; start < nf; ++start) {
    if (seen[start]) continue;
    Piece piece;
    seen[start] = true;
    piece.faces.push_back(start);
    // The list serves as the queue too. It grows inside the loop, so it is walked by index:
    // push_back may move the elements and would invalidate iterators.
    for (std::size_t next = 0; next < piece.faces.size(); ++next) {
      const int f = piece.faces[next];
      // A face with bad vertex indexes adds no area, as FaceArea would read outside the vertex
      // array, but it still belongs to its piece.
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
  // Only without an open piece must one be picked as the outside. Areas of 5, 40 and 3 leave the
  // 40 alone and fill the other two; on a tie the first piece found is the outside.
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

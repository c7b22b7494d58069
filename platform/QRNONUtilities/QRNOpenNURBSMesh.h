// Region operations on a mesh for painting: grow a region of faces across
// smooth edges, close the holes a region encloses, and list a face's
// vertices. The face adjacency they need is built once per mesh
// (ON_Mesh::FaceAdjacency).
#pragma once

#include <vector>

#include "platform/opennurbs/opennurbs.h"

class QRNOpenNURBSMesh {
 public:
  // Grows the region that starts at the faces in `faces` across every edge
  // whose crease angle (between the normals of the two faces, in degrees)
  // is below angle. Afterwards `faces` holds the region (the seeds first,
  // each face once) and `vertex_marks`, resized to the vertex count, is set
  // for every vertex of the region (other marks keep their values). Seeds
  // that are no face index are dropped. 0, or 1 when no seed was valid.
  static int ExpandSelectionByCreaseAngle(const ON_Mesh& mesh, double angle,
                                          std::vector<int>& faces, std::vector<bool>& vertex_marks);

  // Adds to `faces` the faces of every hole the region encloses: the
  // connected pieces of the rest of the mesh that touch no open mesh edge.
  // On a closed mesh the largest piece by area is the outside and the
  // others are holes. 0, or 1 when `faces` holds no valid face.
  static int FillHolesInSelection(const ON_Mesh& mesh, std::vector<int>& faces);

  // The vertex indexes of face i (three for a triangle, four for a quad);
  // 0, or 1 (with an empty list) for a bad face index.
  static int GetVertexIndexesFromFace(const ON_Mesh& mesh, int face, std::vector<int>& vertices);
};

// A bounding volume hierarchy over a mesh's faces for picking: built once
// per mesh, then a segment finds its nearest face in a few dozen box tests
// instead of a pass over every face.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/opennurbs/opennurbs.h"

struct QRNRayHit {
  int face = -1;  // index into the mesh's m_F
  double t = 0;   // segment parameter, 0 at its start, 1 at its end
};

class QRNMeshBVH {
 public:
  // Indexes the faces of mesh as it is now (faces with bad indexes are left
  // out), keeping its own copy of their corners: the tree stays valid in
  // the coordinates it was built in when the mesh later moves.
  void Build(const ON_Mesh& mesh);
  bool IsBuilt() const { return !m_nodes.empty(); }
  void Clear();

  // Nearest face that the segment from a to b (in the coordinates of the
  // build) crosses, either side of the face; false when it crosses none.
  bool Intersect(const ON_3dPoint& a, const ON_3dPoint& b, QRNRayHit& hit) const;

 private:
  struct Node {
    float lo[3], hi[3];
    std::int32_t first;  // leaf: first entry in m_triangles; inner: left child (right = +1)
    std::int32_t count;  // leaf: number of triangles; inner: 0
  };
  // A triangle of face `face` with its corners; a quad gives two.
  struct Triangle {
    float corner[9];
    std::int32_t face;
  };

  std::vector<Node> m_nodes;
  std::vector<Triangle> m_triangles;
};

// Segment against one triangle (Moeller-Trumbore); the parameter in [0, 1]
// or false. Shared by the hierarchy and by callers that test faces directly.
bool QRNSegmentHitsTriangle(const ON_3dPoint& a, const ON_3dVector& d, const ON_3dPoint& p0,
                            const ON_3dPoint& p1, const ON_3dPoint& p2, double& t);

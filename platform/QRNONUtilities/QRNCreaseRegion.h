// A region of a mesh's faces grown from seed faces across smooth edges, kept
// between calls: a paint drag asks for the region of the same seed at one
// crease angle after another, and on a large part growing it anew each time
// costs far more than the drag may take. The same mesh state, seeds and
// angle give the kept region back; a larger angle extends it from the edges
// that stopped it; anything else grows it anew. Face normals and the marks
// are flat arrays kept for the next call.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/opennurbs/opennurbs.h"

class QRNCreaseRegion {
 public:
  // The region from the faces in `seeds` across every edge whose crease
  // angle (between the normals of the two faces, in degrees) is below
  // angle. Seeds that are no valid face are dropped. 0, or 1 (with an empty
  // region) when no seed was valid.
  int Grow(const ON_Mesh& mesh, const std::vector<int>& seeds, double angle);

  // The region's faces: the seeds first, each face once.
  const std::vector<int>& Faces() const { return m_faces; }
  // One entry per vertex of the mesh last grown on; 1 for the region's.
  const std::vector<std::uint8_t>& VertexMarks() const { return m_vertexMarks; }

  // Forgets the region (the next Grow starts anew).
  void Clear();

 private:
  bool SameMesh(const ON_Mesh& mesh) const;
  void Restart(const ON_Mesh& mesh, const std::vector<int>& seeds);
  const ON_3dVector& Normal(const ON_Mesh& mesh, int face);
  void Add(const ON_Mesh& mesh, int face);
  // Breadth-first growth from the faces of m_faces at index `from` on.
  void Spread(const ON_Mesh& mesh, std::size_t from, double limit);

  // What the kept region was grown for.
  std::uint64_t m_stamp = 0;
  int m_vertexCount = -1;
  int m_faceCount = -1;
  std::vector<int> m_seeds;
  double m_angle = 0;
  bool m_grown = false;

  std::vector<ON_3dVector> m_normals;
  std::vector<std::uint8_t> m_haveNormal;
  std::vector<std::uint8_t> m_inRegion;
  std::vector<std::uint8_t> m_vertexMarks;
  std::vector<int> m_faces;
  // Edges (region face, outside face) the growth stopped at.
  std::vector<std::pair<int, int>> m_stopped;
};

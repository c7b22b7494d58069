// ON_Mesh: a polygon mesh of triangles and quads with optional per-vertex
// normals and colours. A face lists four vertex indexes; a triangle repeats
// its last one (vi[2] == vi[3]).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/opennurbs/opennurbs_array.h"
#include "platform/opennurbs/opennurbs_object.h"

struct ON_MeshFace {
  int vi[4] = {0, 0, 0, 0};

  bool IsTriangle() const { return vi[2] == vi[3]; }
  bool IsQuad() const { return vi[2] != vi[3]; }
  int VertexCount() const { return IsTriangle() ? 3 : 4; }
  // True when every index names one of vertex_count vertices.
  bool IsValid(int vertex_count) const;
  friend bool operator==(const ON_MeshFace&, const ON_MeshFace&) = default;
};

// Which faces meet across an edge (two faces that share both end vertices
// of an edge), in compressed rows: the neighbours of face f are
// neighbours[start[f] .. start[f + 1]). open_edge[f] is 1 when an edge of f
// has no neighbour (the mesh boundary runs along it).
struct ON_MeshFaceAdjacency {
  std::vector<int> start;
  std::vector<int> neighbours;
  std::vector<std::uint8_t> open_edge;
};

class ON_Mesh : public ON_Geometry {
 public:
  ON_SimpleArray<ON_3fPoint> m_V;    // vertices
  ON_SimpleArray<ON_MeshFace> m_F;   // faces
  ON_SimpleArray<ON_3fVector> m_N;   // vertex normals (empty or one per vertex)
  ON_SimpleArray<ON_3fVector> m_FN;  // face normals (empty or one per face)
  ON_SimpleArray<ON_Color> m_C;      // vertex colours (empty or one per vertex)

  ON::object_type ObjectType() const override { return ON::mesh_object; }
  static ON_Mesh* Cast(ON_Object* object) { return dynamic_cast<ON_Mesh*>(object); }
  static const ON_Mesh* Cast(const ON_Object* object) {
    return dynamic_cast<const ON_Mesh*>(object);
  }

  int VertexCount() const { return m_V.Count(); }
  int FaceCount() const { return m_F.Count(); }
  // Triangles after splitting each quad in two.
  int TriangleCount() const;
  bool HasVertexNormals() const { return !m_V.empty() && m_N.Count() == m_V.Count(); }
  bool HasFaceNormals() const { return !m_F.empty() && m_FN.Count() == m_F.Count(); }
  bool HasVertexColors() const { return !m_V.empty() && m_C.Count() == m_V.Count(); }

  // Faces index existing vertices, vertices are finite and the optional
  // arrays have one entry per vertex or face.
  bool IsValid() const;

  // Unit normal of face i from its vertices (quads by their diagonals); the
  // zero vector for a degenerate face or a bad index.
  ON_3dVector FaceNormal(int i) const;
  bool ComputeFaceNormals();
  // Area-weighted average of the normals of the faces around each vertex.
  bool ComputeVertexNormals();

  ON_BoundingBox BoundingBox() const override;
  // Moves the vertices and turns the normals (with the inverse transpose);
  // the face adjacency stays, since it depends on indexes only.
  bool Transform(const ON_Xform& xform) override;

  // Built on first use and kept; call DestroyTopology after changing m_F.
  const ON_MeshFaceAdjacency& FaceAdjacency() const;
  void DestroyTopology() {
    m_adjacency.value.reset();
    GeometryChanged();
  }

  // A number no other mesh state has had: it is new for every mesh and copy
  // and after every Transform or DestroyTopology, so results derived from
  // the geometry can be kept under it. Call GeometryChanged after writing
  // m_V or m_F directly.
  std::uint64_t Stamp() const { return m_stamp.value; }
  void GeometryChanged() { m_stamp.value = MeshStamp{}.value; }

 private:
  // A cache that copies as empty, so a copied mesh never shares a stale one.
  struct AdjacencyCache {
    std::unique_ptr<ON_MeshFaceAdjacency> value;
    AdjacencyCache() = default;
    AdjacencyCache(const AdjacencyCache&) {}
    AdjacencyCache(AdjacencyCache&&) noexcept = default;
    AdjacencyCache& operator=(const AdjacencyCache&) {
      value.reset();
      return *this;
    }
    AdjacencyCache& operator=(AdjacencyCache&&) noexcept = default;
  };
  mutable AdjacencyCache m_adjacency;

  struct MeshStamp {
    std::uint64_t value;
    MeshStamp();
    MeshStamp(const MeshStamp&) : MeshStamp() {}
    MeshStamp& operator=(const MeshStamp&) {
      value = MeshStamp{}.value;
      return *this;
    }
  };
  MeshStamp m_stamp;
};

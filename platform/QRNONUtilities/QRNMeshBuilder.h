// Turns what a reader found into one of our meshes: every corner scaled and
// checked, welded with the corners of the same coordinates (so that faces
// share vertices whether the file shared them or not), the file's vertex
// colours kept when asked for, vertex normals computed.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/QRNONUtilities/QRNMeshWeld.h"
#include "platform/QRNONUtilities/QRNModelFileReader.h"
#include "platform/QRNONUtilities/QRNRawMesh.h"
#include "platform/opennurbs/opennurbs.h"

class QRNMeshBuilder {
 public:
  // triangles: how many will come; vertices: at most how many distinct
  // corners (both only size the tables).
  QRNMeshBuilder(const QRNModelReadOptions& options, std::size_t vertices, std::size_t triangles);

  // The welded index of the corner (x, y, z) in the file's units; rgba: its
  // colour, or null.
  int Corner(float x, float y, float z, const std::uint8_t* rgba = nullptr) {
    const ON_3fPoint p(x * m_scale, y * m_scale, z * m_scale);
    // The file's coordinate may not be finite, or the scale makes it so.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) m_finite = false;
    const int index = m_welder.Add(p);
    if (rgba && m_colours && index == m_mesh.m_C.Count())
      m_mesh.m_C.Append(ON_Color(rgba[0], rgba[1], rgba[2], rgba[3]));
    return index;
  }
  void Triangle(int a, int b, int c) { m_mesh.m_F.Append(ON_MeshFace{{a, b, c, c}}); }
  std::size_t TriangleCount() const { return m_mesh.m_F.size(); }

  // Hands the mesh over: 0, or kModelLoadBadModel when a corner was not
  // finite.
  int Finish(ON_Mesh& out);

 private:
  ON_Mesh m_mesh;
  QRNVertexWelder m_welder;
  float m_scale;
  bool m_colours;
  bool m_finite = true;
};

// The mesh of raw: 0, or kModelLoadBadModel for an index that names no
// vertex or a coordinate that is not finite. Only the corners of triangles
// become vertices.
int BuildRawMesh(const QRNRawMesh& raw, const QRNModelReadOptions& options, ON_Mesh& out);

// Our meshes of the raw ones, in their order (each given up once built): a
// mesh without a triangle is left out, none at all is kModelLoadMalformed;
// more triangles than the limit are kModelLoadTooManyTriangles.
QRNModelReadResult BuildRawMeshes(std::vector<QRNRawMesh>& raws,
                                  const QRNModelReadOptions& options);

// Reads a model's mesh into the flat arrays the renderer uploads. The only
// place that reads ON_Mesh members: vertices m_V, faces m_F (a triangle
// repeats its third index), per-vertex normals m_N and colours m_C.
#pragma once

#include "platform/opennurbs/opennurbs.h"

#include <cstdint>
#include <vector>

struct QRNGMeshArrays {
  std::vector<float> positions;        // x, y, z per vertex
  std::vector<float> normals;          // x, y, z per vertex
  std::vector<std::uint32_t> indices;  // three per triangle
  int skippedFaces = 0;                // faces with an index outside the vertex list
};

// Quads become two triangles. Normals are the mesh's own when it has one per
// vertex, else the area-weighted normals of the faces around each vertex.
QRNGMeshArrays ReadMeshGeometry(const ON_Mesh& mesh);

// Whether back faces can never be seen from outside the mesh, so that they
// need not be drawn: every edge is matched by one running the other way (a
// closed, consistently turned surface of welded vertices) and each connected
// shell encloses a positive volume (its faces turn outwards). Open, unwelded
// or inside-out meshes answer false.
bool IsClosedOutwardSurface(const QRNGMeshArrays& arrays);

// Four bytes per vertex (red, green, blue, 255); empty when the mesh has no
// colour per vertex.
std::vector<unsigned char> ReadMeshColours(const ON_Mesh& mesh);

int MeshVertexCount(const ON_Mesh& mesh);

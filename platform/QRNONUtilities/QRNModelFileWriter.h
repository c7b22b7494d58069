// The model framework's file formats on the way out: binary STL for the
// slicer (one file per extruder) and PLY with vertex colours for the whole
// model. Both read back through QRNModelFileReader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/QRNONUtilities/QRNAtomicFile.h"
#include "platform/opennurbs/opennurbs.h"

// Triangles as nine floats each (three corners).
using QRNTriangleSoup = std::vector<float>;

// Appends the triangles of mesh (quads split) to soup.
void AppendTriangles(const ON_Mesh& mesh, const std::vector<int>& faces, QRNTriangleSoup& soup);

// Writes a binary STL file (facet normals from the corners) into file,
// which the caller commits; false on failure or for more triangles than the
// format holds.
bool WriteBinaryStl(QRNAtomicFile& file, const QRNTriangleSoup& soup);

struct QRNPlyPart {
  const ON_Mesh* mesh;
  ON_Color colour;  // for vertices when the mesh has no vertex colours
};

// Writes one binary little-endian PLY of all parts with vertex colours
// (red, green, blue, alpha) into file, which the caller commits; false on
// failure.
bool WriteColouredPly(QRNAtomicFile& file, const std::vector<QRNPlyPart>& parts);

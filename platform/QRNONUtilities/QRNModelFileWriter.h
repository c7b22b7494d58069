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

// Some faces of a mesh, as they go into an STL file (quads split in two,
// faces with a bad vertex index left out).
struct QRNStlPart {
  const ON_Mesh* mesh;
  std::vector<int> faces;
};

// Writes a binary STL file (facet normals from the corners) into file,
// which the caller commits; false on failure or for more triangles than the
// format holds. The records are built in blocks, each written at once.
bool WriteBinaryStl(QRNAtomicFile& file, const QRNTriangleSoup& soup);
bool WriteBinaryStl(QRNAtomicFile& file, const std::vector<QRNStlPart>& parts);

struct QRNPlyPart {
  const ON_Mesh* mesh;
  ON_Color colour;  // for vertices when the mesh has no vertex colours
};

// Writes one binary little-endian PLY of all parts with vertex colours
// (red, green, blue, alpha) into file, which the caller commits; false on
// failure.
bool WriteColouredPly(QRNAtomicFile& file, const std::vector<QRNPlyPart>& parts);

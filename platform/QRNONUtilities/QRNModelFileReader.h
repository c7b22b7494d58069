// Reads a model file (STL, OBJ, PLY, 3DS; told from the content) into
// meshes: one mesh per mesh of the file, placed by the file's own node
// transforms, scaled, welded, with face and vertex normals.
//
// Everything from the file is checked before it is used: the file size
// before reading, header counts (for PLY every record) before the reader
// library allocates, then every index and coordinate. The reader library
// only ever sees the one file, through our own descriptor and no further
// than the size checked: a model file cannot make it open other files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/QRNONUtilities/QRNModelLoadLimits.h"
#include "platform/opennurbs/opennurbs.h"

struct QRNModelReadOptions {
  double scale = 1.0;        // applied to every coordinate
  bool fileColours = false;  // keep the file's vertex colours in m_C
  QRNModelLoadLimits limits;
};

struct QRNLoadedMesh {
  ON_Mesh mesh;
  ON_wString name;  // the file's name for the mesh or its node; may be empty
};

struct QRNModelReadResult {
  int status = 0;  // 0 or a ModelLoadError code
  std::vector<QRNLoadedMesh> meshes;
};

QRNModelReadResult ReadModelFile(const std::string& path, const QRNModelReadOptions& options);

// extension: the file name's extension; it only decides whether content we
// cannot tell apart counts as malformed (a readable format's extension) or
// as unsupported.
QRNModelReadResult ReadModelBuffer(std::span<const std::uint8_t> bytes, std::string_view extension,
                                   const QRNModelReadOptions& options);

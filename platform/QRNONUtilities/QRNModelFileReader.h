// Reads a model file (STL, OBJ, PLY, 3DS, 3DM; told from the content) into
// meshes: one mesh per mesh of the file (per object of a 3DM file), placed
// by the file's own node transforms, scaled, welded, with vertex normals.
//
// No model file can take the application down with it. STL and PLY are
// read here by readers of our own (QRNStlReader.h, QRNPlyReader.h), every
// count bounded by the bytes left before anything is stored; OBJ and 3DS
// by the reader library, 3DM by the format's own library, each in a process
// of its own (QRNModelReaderProcess.h), whose crash, hang or exhaustion only
// means that the file cannot be read.
// The file size is checked before a byte is read; every index and
// coordinate before it becomes ours (QRNMeshBuilder.h). Only the one file
// is read, through our own descriptor and no further than the size
// checked: a model file cannot make a reader open another.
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

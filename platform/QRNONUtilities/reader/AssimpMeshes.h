// The reader program's use of the reader library (Assimp): the meshes of an
// OBJ or 3DS file, placed by the file's own node transforms and made of
// triangles, for the reply to the application.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/QRNONUtilities/QRNModelReaderProtocol.h"

// 0, kModelLoadMalformed (the library refused the file, or it holds no
// mesh) or kModelLoadTooManyTriangles.
int ReadAssimpMeshes(const QRNModelReaderRequest& request, std::span<const std::uint8_t> file,
                     std::vector<QRNRawMesh>& meshes);

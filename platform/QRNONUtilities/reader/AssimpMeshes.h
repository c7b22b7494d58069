// The reader program's use of the reader library (Assimp): the meshes of an
// OBJ or 3DS file, placed by the file's own node transforms and made of
// triangles over distinct points, for the reply to the application: no
// more meshes than the request allows, the meshes past the last one
// allowed joined into it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/QRNONUtilities/QRNModelReaderProtocol.h"

// 0, kModelLoadMalformed (the library refused the file, it holds no mesh,
// or a 3DS file asks for more objects than any real one) or
// kModelLoadTooManyTriangles.
int ReadAssimpMeshes(const QRNModelReaderRequest& request, std::span<const std::uint8_t> file,
                     std::vector<QRNRawMesh>& meshes);

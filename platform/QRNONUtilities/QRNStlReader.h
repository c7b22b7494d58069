// Reads STL files ourselves, straight into our meshes: binary (an 80-byte
// text, a triangle count bounded by the bytes that follow, 50-byte records)
// and text ("solid" ... "endsolid" blocks of facets of three corners; one
// mesh per block, named after it, up to the last mesh the limits allow,
// which the blocks after it join; a file cut short is refused, even between
// facets). Corners are welded as they come.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/QRNONUtilities/QRNModelFileReader.h"

// 0 with at least one mesh, or kModelLoadMalformed, kModelLoadBadModel (a
// coordinate that is not finite) or kModelLoadTooManyTriangles.
int ReadBinaryStl(std::span<const std::uint8_t> bytes, const QRNModelReadOptions& options,
                  std::vector<QRNLoadedMesh>& meshes);
int ReadTextStl(std::span<const std::uint8_t> bytes, const QRNModelReadOptions& options,
                std::vector<QRNLoadedMesh>& meshes);

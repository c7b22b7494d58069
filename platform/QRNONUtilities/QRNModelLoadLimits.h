// The load limits: settings shared by every model manager of the process.
// A file is refused before its contents are read when it is larger than
// the size limit, and before our mesh is built (for binary STL and PLY,
// before the reader allocates) when it holds more triangles than allowed.
// The environment variables VELMORA_MODEL_MAX_FILE_BYTES and
// VELMORA_MODEL_MAX_TRIANGLES set the starting values; SetModelLoadLimits
// changes them.
#pragma once

#include <cstdint>

struct QRNModelLoadLimits {
  // The shelf's limit for one model file: 50 MiB.
  static constexpr std::uint64_t kDefaultMaxFileBytes = 52'428'800;
  // Keeps one part's meshes, picking tree and adjacency near 1 GiB.
  static constexpr std::uint64_t kDefaultMaxTriangles = 10'000'000;

  std::uint64_t maxFileBytes = kDefaultMaxFileBytes;
  std::uint64_t maxTriangles = kDefaultMaxTriangles;
};

QRNModelLoadLimits GetModelLoadLimits();
void SetModelLoadLimits(const QRNModelLoadLimits& limits);

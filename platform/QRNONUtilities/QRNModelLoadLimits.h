// The model framework's process-wide settings, shared by every model
// manager of the process: the load limits and where the reader programs of
// the formats we do not read ourselves lie.
//
// A file is refused before its contents are read when it is larger than
// the size limit, and before our mesh is built (for STL and PLY before a
// record is stored) when it holds more triangles than allowed. OBJ and 3DS
// files are read by the reader program, 3DM files by the 3DM reader program,
// each in a process of its own, bounded in wall time and memory
// (QRNModelReaderProcess.h).
//
// The environment variables VELMORA_MODEL_MAX_FILE_BYTES and
// VELMORA_MODEL_MAX_TRIANGLES set the starting limits, VELMORA_MODEL_READER
// the reader program (default: "velmora-model-reader" in the folder of the
// running program); the 3DM reader program is "velmora-3dm-reader" in that
// folder. SetModelLoadLimits, SetModelReaderProgram and
// SetModel3dmReaderProgram change them.
#pragma once

#include <cstdint>
#include <string>

struct QRNModelLoadLimits {
  // The shelf's limit for one model file: 50 MiB.
  static constexpr std::uint64_t kDefaultMaxFileBytes = 52'428'800;
  // Keeps one part's meshes, picking tree and adjacency near 1 GiB.
  static constexpr std::uint64_t kDefaultMaxTriangles = 10'000'000;
  // The reader program's bounds. A 50 MB OBJ (1.3 million triangles), the
  // largest file the size limit lets through, reads in 2.4 s and 350 MB of
  // memory here; more than ten times that is no reading any more.
  static constexpr std::uint64_t kDefaultReaderMilliseconds = 30'000;
  static constexpr std::uint64_t kDefaultReaderMemoryBytes = std::uint64_t{4} << 30;

  std::uint64_t maxFileBytes = kDefaultMaxFileBytes;
  std::uint64_t maxTriangles = kDefaultMaxTriangles;
  std::uint64_t readerMilliseconds = kDefaultReaderMilliseconds;  // wall time, and CPU time
  std::uint64_t readerMemoryBytes = kDefaultReaderMemoryBytes;    // address space
};

QRNModelLoadLimits GetModelLoadLimits();
void SetModelLoadLimits(const QRNModelLoadLimits& limits);

// The reader program's path; empty: OBJ and 3DS files cannot be read.
std::string ModelReaderProgram();
void SetModelReaderProgram(const std::string& path);
// The 3DM reader program's path; empty: 3DM files cannot be read.
std::string Model3dmReaderProgram();
void SetModel3dmReaderProgram(const std::string& path);

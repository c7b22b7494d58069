// The model framework's process-wide settings, shared by every model
// manager of the process: the load limits and where the reader programs of
// the formats we do not read ourselves lie; and the last reader program
// that could not be started.
//
// A file is refused before its contents are read when it is larger than
// the size limit, and before our mesh is built (for STL and PLY before a
// record is stored) when it holds more triangles than allowed. A file of
// more meshes than allowed keeps its first meshes as they are and has the
// rest joined into its last one. OBJ and 3DS files are read by the reader
// program, 3DM files by the 3DM reader program, each in a process of its
// own, bounded in time (by the file's size; a 3DM reader's processor time
// by what reading that much costs) and memory (QRNModelReaderProcess.h).
//
// The environment variables VELMORA_MODEL_MAX_FILE_BYTES and
// VELMORA_MODEL_MAX_TRIANGLES set the starting limits, VELMORA_MODEL_READER
// the reader program (default: "velmora-model-reader" in the folder of the
// running program; looked up at each load); the 3DM reader program is
// "velmora-3dm-reader" in that folder. SetModelLoadLimits,
// SetModelReaderProgram and SetModel3dmReaderProgram change them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/QRNONUtilities/QRNModelFormat.h"

struct QRNModelLoadLimits {
  // The shelf's limit for one model file: 50 MiB.
  static constexpr std::uint64_t kDefaultMaxFileBytes = 52'428'800;
  // Keeps one part's meshes, picking tree and adjacency near 1 GiB.
  static constexpr std::uint64_t kDefaultMaxTriangles = 10'000'000;
  // The reader program's bounds: its time grows with the file, so that a
  // file that is merely large is read on a loaded machine too. A 49 MB OBJ
  // of 6 million triangles takes it 4 to 6 s of processor time, and the
  // whole load took 22 s at a load of 18 on eight cores, against a bound of
  // 77 s (a bound of 30 s refused it at a load of 12). A file of a few
  // kilobytes that hangs the reader library is ended after 30 s.
  static constexpr std::uint64_t kDefaultReaderMilliseconds = 30'000;
  static constexpr std::uint64_t kDefaultReaderMillisecondsPerMiB = 1'000;
  static constexpr std::uint64_t kDefaultReaderMemoryBytes = std::uint64_t{4} << 30;
  // Each mesh becomes an object of the model and one of the view, with
  // tables of their own (600,000 one-triangle meshes cost the model alone
  // 5 s and 900 MB); a file of more is held in this many.
  static constexpr std::uint64_t kDefaultMaxMeshes = 1'000;
  // The 3DM reader program's processor time: the format's library spins
  // without end on some damaged files (a chunk 2^62 bytes long within an
  // object's data, where no walk of the chunks finds it), so the bound
  // follows what an undamaged read costs: its own start (0.6 s) and well
  // under a quarter of a second per MiB (a 2 M-triangle mesh of 29 MiB in
  // 2.2 s, 20,000 cube meshes in 15 MiB in 2.6 s, 3,000 Breps with a render
  // mesh on each face in 48 MiB in 3.1 s; a 40 MB file in 6.6 s on a loaded
  // machine). The program adds its own share for the triangles it writes
  // out once the library is done with the file.
  static constexpr std::uint64_t kDefault3dmReaderProcessorMilliseconds = 3'000;
  static constexpr std::uint64_t kDefault3dmReaderProcessorMillisecondsPerMiB = 250;

  std::uint64_t maxFileBytes = kDefaultMaxFileBytes;
  std::uint64_t maxTriangles = kDefaultMaxTriangles;
  // Wall and CPU time: this, and readerMillisecondsPerMiB more for each
  // MiB of the file (ReaderMilliseconds).
  std::uint64_t readerMilliseconds = kDefaultReaderMilliseconds;
  std::uint64_t readerMemoryBytes = kDefaultReaderMemoryBytes;  // address space
  std::uint64_t maxMeshes = kDefaultMaxMeshes;                  // per file; at least 1
  std::uint64_t readerMillisecondsPerMiB = kDefaultReaderMillisecondsPerMiB;
  // Processor time of the 3DM reader program: this, and
  // reader3dmProcessorMillisecondsPerMiB more for each MiB, in proportion
  // to the bytes (ReaderProcessorMilliseconds).
  std::uint64_t reader3dmProcessorMilliseconds = kDefault3dmReaderProcessorMilliseconds;
  std::uint64_t reader3dmProcessorMillisecondsPerMiB = kDefault3dmReaderProcessorMillisecondsPerMiB;
};

// The reader program's wall time for a file of file_bytes.
std::uint64_t ReaderMilliseconds(const QRNModelLoadLimits& limits, std::uint64_t file_bytes);
// Its processor time: the wall time, but for a 3DM file (whose reader's
// time on a loaded machine goes to its start, not to the library)
// reader3dmProcessorMilliseconds and reader3dmProcessorMillisecondsPerMiB
// for each MiB, a part of one for a part (rounded up to the millisecond).
std::uint64_t ReaderProcessorMilliseconds(const QRNModelLoadLimits& limits, QRNModelFormat format,
                                          std::uint64_t file_bytes);

QRNModelLoadLimits GetModelLoadLimits();
void SetModelLoadLimits(const QRNModelLoadLimits& limits);

// The reader program's path; empty: OBJ and 3DS files cannot be read.
std::string ModelReaderProgram();
void SetModelReaderProgram(const std::string& path);
// The 3DM reader program's path; empty: 3DM files cannot be read.
std::string Model3dmReaderProgram();
void SetModel3dmReaderProgram(const std::string& path);

// A reader program that could not be started: its path, and why.
struct QRNModelReaderStartFailure {
  std::string program;
  std::string reason;
};

// The last start of a reader program that failed, or none while none has
// (QRNModelReaderProcess.h records it).
std::optional<QRNModelReaderStartFailure> LastModelReaderStartFailure();
void SetLastModelReaderStartFailure(QRNModelReaderStartFailure failure);

// Reading a triangle part out of its work STL. With more than one thread
// the file is read, deciphered and converted in one pass of the task pool
// over small pieces, each task straight into the piece's own slots of the
// part's records; what each piece adds to the part's counts and extents is
// added up afterwards in file order. The part ends up as reading the file
// chunk by chunk, one record after the other, leaves it: the same records
// kept, counts, extents and report lines, and the same first failure.
#pragma once

#include <cstddef>

namespace korvoit::work_stl {
class Reader;
}
class PART;
class TRIANGLE_RECORDS;

// Records one task reads and converts (100 KB of the file, read into a
// buffer of the task's own): small enough that a large part spreads evenly
// over the threads and the buffers stay in the caches, large enough that a
// task costs nothing beside its work. A multiple of 4 (a cipher block).
inline constexpr std::size_t kPartPieceRecords = 2048;
// Records of one chunk: the file is read chunk by chunk, each read whole
// before any of its records is converted, so a read that fails anywhere in
// a chunk ends the reading before it. One thread reads a chunk at a time
// (820 KB), more threads read pieces of it.
inline constexpr std::size_t kPartChunkRecords = 16384;
static_assert(kPartChunkRecords % kPartPieceRecords == 0);

// Reads the first count records of reader (count no more than the file
// holds) into kept: those that are not flat and reach into the z window
// (z_low, z_high), in file order. Every record read counts in part:
// triangles, the flat, tilted and vertical counts, the x-y extents and the
// layer-rounded z extents. Returns false when a read failed (the file
// ended early): the chunks before it are read, it and the rest are not. A
// coordinate the slicer cannot take ends the run after the report lines of
// the records before it.
bool read_part_records(const korvoit::work_stl::Reader& reader, std::size_t count, double z_low,
                       double z_high, TRIANGLE_RECORDS& kept, PART& part);

// How many objects a 3DS file asks the reader library to make, counted
// before the library reads it: the library spends kilobytes on each object,
// keyframer node and material, far more than the file spends on it, so a
// file of many small ones (one triangle placed by 600,000 nodes in 18 MB,
// or 500,000 empty materials in 7 MB) would cost gigabytes and a minute
// before any later bound could hold.
#pragma once

#include <cstdint>
#include <span>

// The keyframer numbers its nodes and their parents in 16 bits; no real
// file comes near this many objects, nodes and materials together either.
inline constexpr std::uint64_t kThreeDsMaxObjects = 0xFFFF;

struct ThreeDsObjectCount {
  std::uint64_t objects = 0;    // the editor's objects (meshes, lights, cameras)
  std::uint64_t materials = 0;  // the editor's materials
  std::uint64_t nodes = 0;      // the keyframer's nodes

  std::uint64_t Total() const { return objects + materials + nodes; }
};

// Walks the chunks where the library finds them, by the chunks' lengths, as
// the library does: the main chunk's editor and keyframer chunks and their
// children. A child longer than its parent is walked to its own end, as the
// library reads it, and ends the walk (the library then gives up on the
// file); so is a chunk that cannot be one. A count is never less than what
// the library makes of the file, and the walk crosses each byte at most
// once on each of its three levels.
ThreeDsObjectCount CountThreeDsObjects(std::span<const std::uint8_t> file);

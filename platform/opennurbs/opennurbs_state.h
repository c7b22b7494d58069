// The library's process-wide state, one record: how many Begin calls are not
// yet ended, and the next mesh stamp. Internal to the library.
#pragma once

#include <atomic>
#include <cstdint>

namespace opennurbs {

struct LibraryState {
  std::atomic<int> beginCount{0};
  // Stamps are never reused, so a cache keyed by one never sees another mesh.
  std::atomic<std::uint64_t> nextMeshStamp{1};
};

LibraryState& State();

}  // namespace opennurbs

// A per-thread cache of small heap blocks in front of malloc.
//
// The slicer's and the generator's passes make and drop many small objects
// (contour copies, polygon engine arrays, strings) on every thread at once;
// each malloc and free of those takes an arena lock that the threads share,
// and on eight threads a good part of a pass went to waiting for it. The
// polygon engine's point arrays of a few hundred points (1-3 KiB) are among
// the most frequent, so blocks up to 4 KiB are kept. A block
// freed on a thread waits in that thread's list of its size class and serves
// the thread's next request of that class without touching the arena. Each
// thread keeps at most kMaxCachedBytes so; the rest goes back to malloc, as
// does everything a thread holds when it ends.
//
// Blocks are ordinary malloc blocks: one cached on another thread than the
// one that made it is still freed correctly by free().
#pragma once

#include <cstddef>
#include <cstdint>

namespace korvoit {

class BlockCache {
 public:
  // Requests up to this many bytes are served from the lists.
  static constexpr std::size_t kMaxBlock = 4096;
  static constexpr std::size_t kClassBytes = 16;
  static constexpr std::size_t kClasses = kMaxBlock / kClassBytes + 1;
  // Bytes of freed blocks a cache keeps at most.
  static constexpr std::size_t kMaxCachedBytes = 2u << 20;

  BlockCache() = default;
  BlockCache(const BlockCache&) = delete;
  BlockCache& operator=(const BlockCache&) = delete;
  ~BlockCache() { clear(); }

  // A block of at least n bytes from malloc or the lists; null when malloc
  // has none.
  void* allocate(std::size_t n);
  // Takes back a block that malloc made (here or anywhere else).
  void release(void* p);
  // Hands every cached block back to malloc.
  void clear();

  std::size_t cached_bytes() const { return bytes_; }

 private:
  struct Node {
    Node* next;
  };
  Node* lists_[kClasses] = {};
  std::size_t bytes_ = 0;
};

// The calling thread's cache (made on first use, emptied when the thread
// ends); once it is gone, allocate and release go straight to malloc/free.
void* thread_cached_allocate(std::size_t n);
void thread_cached_release(void* p);

}  // namespace korvoit

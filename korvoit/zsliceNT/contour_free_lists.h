// The process-wide free lists behind VERTEX, POLYLINE and SEGMENT
// allocation. Every layer makes and drops many thousands of each, so a freed
// object's storage is kept for the next allocation of the same size instead
// of going back to the heap; the storage is released at the end of a slicer
// run (deleteVertexFreeList, deletePolylineFreeList, deleteSegmentFreeList;
// the segments' already when the layers are cut), when the slicer's state
// is replaced and at process exit. The lists live in that state
// (slicer_state.h); a pool thread working layers of a pass has its own (its
// ThreadState), released when the thread ends.
//
// Each list is used by one thread only, so no lock. A block may be freed on
// another thread than the one that took it: it then joins that thread's
// list, which is as good, since every block of a list has the same size.
#pragma once

#include <cstddef>

class ContourFreeList {
 public:
  explicit constexpr ContourFreeList(std::size_t block_size) : block_size_(block_size) {}
  ContourFreeList(const ContourFreeList&) = delete;
  // Releases its own blocks and takes over other's, which is left empty.
  ContourFreeList& operator=(ContourFreeList&& other);
  ~ContourFreeList() { release_all(); }

  // Storage for one object of block_size bytes: a cached block, else the heap.
  void* take();
  // Keeps the storage of a destroyed object for the next take().
  void give(void* block);
  // Returns every cached block to the heap.
  void release_all();
  // Number of cached blocks (tests).
  std::size_t cached() const { return cached_; }

 private:
  struct Node {
    Node* next;
  };
  std::size_t block_size_;
  Node* head_ = nullptr;
  std::size_t cached_ = 0;
};

ContourFreeList& vertex_free_list();
ContourFreeList& polyline_free_list();
ContourFreeList& segment_free_list();
// Returns the calling thread's cached SEGMENT storage to the heap (the
// segment lists of a run's contour cutting are done with).
void deleteSegmentFreeList();

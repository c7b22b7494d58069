// The storage behind VERTEX, POLYLINE and SEGMENT allocation. Every layer
// makes and drops many thousands of each, so objects are carved from large
// blocks taken from the heap, and a destroyed object's storage is kept on a
// free list for the next object of the same kind.
//
// The blocks belong to the run (ContourBlocks, one per kind, in the slicer's
// state record, slicer_state.h), so an object may outlive the thread that
// made it: a pool thread's objects are often destroyed by the run's thread
// after the pass. Each thread has its own free list (ContourFreeList: a pool
// thread's in its ThreadState, the run thread's in the state record) and
// touches the run's registry, under its mutex, only once per block: to take
// a new block, to take over objects handed in by threads that ended, and to
// hand in its own when it ends. The blocks go back to the heap in one go at
// the run's end (deleteVertexFreeList, deletePolylineFreeList,
// deleteSegmentFreeList; the segments' already when the layers are cut) and
// when the state record is replaced, but only if no object of theirs is
// alive; else they are kept and reused, and go at a later release or at
// process exit.
#pragma once

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

class ContourFreeList;

// The run's blocks for objects of one size.
class ContourBlocks {
 public:
  explicit ContourBlocks(std::size_t object_size);
  ContourBlocks(const ContourBlocks&) = delete;
  ContourBlocks& operator=(const ContourBlocks&) = delete;
  ~ContourBlocks();

  // Blocks taken from the heap and not yet returned (tests).
  std::size_t blocks() const;

  // A cached object's storage: the link to the next one.
  struct Node {
    Node* next;
  };
  // The first object of a batch of cached objects handed in by a list:
  // the link into the batch, the next batch and the batch's size, so that a
  // list takes a whole batch at once without walking it.
  struct Batch {
    Node node;
    Node* nextBatch;
    std::size_t count;
  };

 private:
  friend class ContourFreeList;
  void free_blocks();

  std::size_t object_size_;
  std::size_t stride_;
  std::size_t chunk_;
  mutable std::mutex mutex_;
  std::vector<void*> blocks_;
  // The uncarved ends of blocks of lists that were handed in.
  std::vector<std::pair<char*, char*>> tails_;
  // Batches of objects handed in by free lists (a surplus, or all a list
  // held when it ended or was released).
  Node* spare_head_ = nullptr;
  // Objects taken minus objects given, over the lists handed in.
  std::ptrdiff_t live_ = 0;
  // Free lists that took or gave an object since they last handed in.
  int attached_ = 0;
};

// One thread's cache of free objects of one size, carved from blocks.
class ContourFreeList {
 public:
  explicit ContourFreeList(ContourBlocks& blocks) : blocks_(&blocks) {}
  ContourFreeList(const ContourFreeList&) = delete;
  ContourFreeList& operator=(const ContourFreeList&) = delete;
  ~ContourFreeList() { hand_over(); }

  // Storage for one object: a cached one, else objects handed in by other
  // threads, else a new block.
  void* take();
  // Keeps the storage of a destroyed object for the next take().
  void give(void* object);
  // Hands the cached objects and the count of objects taken and given to the
  // run's registry (one splice under its mutex); the list is left empty.
  void hand_over();
  // Hands over, then returns every block to the heap if no object of theirs
  // is alive and no other list holds any.
  void release_all();
  // Number of cached objects (tests).
  std::size_t cached() const { return cached_; }

 private:
  using Node = ContourBlocks::Node;
  void attach();
  void refill();
  // Hands the cached objects, or those beyond the newest chunk, to the
  // run's registry as one batch.
  void hand_in_cache();
  void hand_in_surplus();
  void hand_in(Node* first, std::size_t count);

  ContourBlocks* blocks_;
  Node* head_ = nullptr;
  // The part of the list's current block not carved yet.
  char* carve_ = nullptr;
  char* carve_end_ = nullptr;
  std::size_t cached_ = 0;
  std::ptrdiff_t live_ = 0;
  bool attached_ = false;
};

ContourFreeList& vertex_free_list();
ContourFreeList& polyline_free_list();
ContourFreeList& segment_free_list();
// Releases the run's SEGMENT storage (the segment lists of a run's contour
// cutting are done with).
void deleteSegmentFreeList();

#include "korvoit/zsliceNT/contour_free_lists.h"

#include <new>

#include "korvoit/SupportGeneration/task_pool.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slicer_state.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A cached block is poisoned, so a vertex or polyline used after it was
// freed is still reported although its storage is not given back.
#define CONTOUR_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define CONTOUR_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define CONTOUR_POISON(p, n) ((void)(p), (void)(n))
#define CONTOUR_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

void* ContourFreeList::take() {
  if (head_ == nullptr) return ::operator new(block_size_);
  Node* node = head_;
  CONTOUR_UNPOISON(node, block_size_);
  head_ = node->next;
  --cached_;
  return node;
}

void ContourFreeList::give(void* block) {
  if (block == nullptr) return;
  Node* node = static_cast<Node*>(block);
  node->next = head_;
  head_ = node;
  ++cached_;
  CONTOUR_POISON(node, block_size_);
}

void ContourFreeList::release_all() {
  while (head_ != nullptr) {
    Node* node = head_;
    CONTOUR_UNPOISON(node, block_size_);
    head_ = node->next;
    ::operator delete(node);
  }
  cached_ = 0;
}

ContourFreeList& ContourFreeList::operator=(ContourFreeList&& other) {
  if (this != &other) {
    release_all();
    block_size_ = other.block_size_;
    head_ = other.head_;
    cached_ = other.cached_;
    other.head_ = nullptr;
    other.cached_ = 0;
  }
  return *this;
}

// A pool thread keeps its own lists: the run's are the run thread's alone.
ContourFreeList& vertex_free_list() {
  if (korvoit::on_pool_thread()) return korvoit::slicer::thread_state().vertexFreeList;
  return korvoit::slicer::state().vertexFreeList;
}
ContourFreeList& polyline_free_list() {
  if (korvoit::on_pool_thread()) return korvoit::slicer::thread_state().polylineFreeList;
  return korvoit::slicer::state().polylineFreeList;
}

ContourFreeList& segment_free_list() {
  if (korvoit::on_pool_thread()) return korvoit::slicer::thread_state().segmentFreeList;
  return korvoit::slicer::state().segmentFreeList;
}

void deleteSegmentFreeList() { segment_free_list().release_all(); }
void deleteVertexFreeList() { vertex_free_list().release_all(); }
void deletePolylineFreeList() { polyline_free_list().release_all(); }

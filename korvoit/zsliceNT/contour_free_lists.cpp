#include "korvoit/zsliceNT/contour_free_lists.h"

#include <algorithm>
#include <new>

#include "korvoit/base/sanitizer_build.h"
#include "korvoit/base/task_pool.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slicer_state.h"

#if defined(KORVOIT_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
// A cached object is poisoned, so one used after it was freed is still
// reported although its storage is not given back; a poisoned gap after
// every object keeps an overrun into its neighbour reported too.
#define CONTOUR_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define CONTOUR_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
constexpr std::size_t kContourGap = 16;
#else
#define CONTOUR_POISON(p, n) ((void)(p), (void)(n))
#define CONTOUR_UNPOISON(p, n) ((void)(p), (void)(n))
constexpr std::size_t kContourGap = 0;
#endif

namespace {

// Large enough that the registry is touched rarely; the last, partly used
// block of a thread is handed over with it, so little is left unused.
constexpr std::size_t kBlockBytes = 64 * 1024;
constexpr std::size_t kObjectAlign = alignof(std::max_align_t);
// The cached objects a list keeps before it hands them in as one batch, in
// chunks of this many bytes.
constexpr std::size_t kChunkBytes = 16 * 1024;
constexpr std::size_t kSurplusChunks = 2;

using Node = ContourBlocks::Node;

// The next link of a cached (poisoned) object.
Node* next_of(Node* node) {
  CONTOUR_UNPOISON(node, sizeof(Node));
  Node* next = node->next;
  CONTOUR_POISON(node, sizeof(Node));
  return next;
}

void set_next(Node* node, Node* next) {
  CONTOUR_UNPOISON(node, sizeof(Node));
  node->next = next;
  CONTOUR_POISON(node, sizeof(Node));
}

using Batch = ContourBlocks::Batch;

// The batch fields of a cached (poisoned) object at the head of a batch.
Batch read_batch(Node* head) {
  CONTOUR_UNPOISON(head, sizeof(Batch));
  const Batch batch = *reinterpret_cast<Batch*>(head);
  CONTOUR_POISON(head, sizeof(Batch));
  return batch;
}

void write_batch(Node* head, Node* nextBatch, std::size_t count) {
  CONTOUR_UNPOISON(head, sizeof(Batch));
  auto* batch = reinterpret_cast<Batch*>(head);
  batch->nextBatch = nextBatch;
  batch->count = count;
  CONTOUR_POISON(head, sizeof(Batch));
}

}  // namespace

ContourBlocks::ContourBlocks(std::size_t object_size)
    : object_size_(object_size),
      // Every object has room for the head of a batch.
      stride_((std::max(object_size, sizeof(Batch)) + kObjectAlign - 1) / kObjectAlign *
                  kObjectAlign +
              kContourGap),
      chunk_(kChunkBytes / stride_) {}

ContourBlocks::~ContourBlocks() { free_blocks(); }

std::size_t ContourBlocks::blocks() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return blocks_.size();
}

void ContourBlocks::free_blocks() {
  for (void* block : blocks_) {
    CONTOUR_UNPOISON(block, kBlockBytes);
    ::operator delete(block);
  }
  blocks_.clear();
  tails_.clear();
  spare_head_ = nullptr;
}

void ContourFreeList::attach() {
  std::lock_guard<std::mutex> lock(blocks_->mutex_);
  ++blocks_->attached_;
  attached_ = true;
}

// Called with the list empty: takes up to a block's worth of the objects
// handed in by other lists, else carves a new block.
void ContourFreeList::refill() {
  ContourBlocks& b = *blocks_;
  std::lock_guard<std::mutex> lock(b.mutex_);
  if (!attached_) {
    ++b.attached_;
    attached_ = true;
  }
  if (b.spare_head_ != nullptr) {
    // A whole batch in one step: walking it here would hold every other
    // thread's refill up for hundreds of cache misses.
    const Batch batch = read_batch(b.spare_head_);
    head_ = b.spare_head_;
    cached_ = batch.count;
    b.spare_head_ = batch.nextBatch;
    return;
  }
  if (!b.tails_.empty()) {
    carve_ = b.tails_.back().first;
    carve_end_ = b.tails_.back().second;
    b.tails_.pop_back();
    return;
  }
  // Room for this block's tail too, so handing it over cannot fail.
  if (b.blocks_.size() == b.blocks_.capacity()) {
    b.blocks_.reserve(2 * b.blocks_.size() + 16);
    b.tails_.reserve(b.blocks_.capacity());
  }
  void* mapped = ::operator new(kBlockBytes);
  b.blocks_.push_back(mapped);
  CONTOUR_POISON(mapped, kBlockBytes);
  // Carved as objects are taken: pages not yet reached stay untouched.
  carve_ = static_cast<char*>(mapped);
  carve_end_ = carve_ + kBlockBytes / b.stride_ * b.stride_;
}

void* ContourFreeList::take() {
  const std::size_t size = blocks_->object_size_;
  if (head_ == nullptr && carve_ == carve_end_) refill();
  ++live_;
  if (head_ == nullptr) {
    void* object = carve_;
    carve_ += blocks_->stride_;
    CONTOUR_UNPOISON(object, size);
    return object;
  }
  Node* node = head_;
  CONTOUR_UNPOISON(node, size);
  head_ = node->next;
  --cached_;
  return node;
}

void ContourFreeList::give(void* object) {
  if (object == nullptr) return;
  if (!attached_) attach();
  Node* node = static_cast<Node*>(object);
  node->next = head_;
  head_ = node;
  ++cached_;
  --live_;
  CONTOUR_POISON(node, blocks_->object_size_);
  // Objects often die on another thread than the one that made them (a
  // pass's layers are dropped by the run's thread): a surplus goes to the
  // run's registry, where any thread short of objects finds it.
  if (cached_ >= kSurplusChunks * blocks_->chunk_) hand_in_surplus();
}

void ContourFreeList::hand_in_surplus() {
  // The newest chunk stays cached: a thread that takes and gives in turn
  // must not hand in and take back a batch every time.
  Node* last = head_;
  for (std::size_t i = 1; i < blocks_->chunk_; ++i) last = next_of(last);
  Node* surplus = next_of(last);
  set_next(last, nullptr);
  hand_in(surplus, cached_ - blocks_->chunk_);
  cached_ = blocks_->chunk_;
}

void ContourFreeList::hand_in_cache() {
  hand_in(head_, cached_);
  head_ = nullptr;
  cached_ = 0;
}

void ContourFreeList::hand_in(Node* first, std::size_t count) {
  ContourBlocks& b = *blocks_;
  std::lock_guard<std::mutex> lock(b.mutex_);
  write_batch(first, b.spare_head_, count);
  b.spare_head_ = first;
}

void ContourFreeList::hand_over() {
  if (!attached_) return;
  ContourBlocks& b = *blocks_;
  if (head_ != nullptr) hand_in_cache();
  std::lock_guard<std::mutex> lock(b.mutex_);
  if (carve_ != carve_end_) b.tails_.emplace_back(carve_, carve_end_);
  carve_ = nullptr;
  carve_end_ = nullptr;
  b.live_ += live_;
  --b.attached_;
  live_ = 0;
  attached_ = false;
}

void ContourFreeList::release_all() {
  hand_over();
  ContourBlocks& b = *blocks_;
  std::lock_guard<std::mutex> lock(b.mutex_);
  // Objects still alive (a raft or skirt outline kept for the next run, an
  // outline its caller holds past a reset of the state) keep every block.
  if (b.attached_ == 0 && b.live_ == 0) {
    b.free_blocks();
  }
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

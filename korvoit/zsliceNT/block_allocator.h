// Record allocator of the boolean engine: records come from blocks of N, so a
// boolean with many thousands of vertices makes one heap allocation per N
// records instead of one per record, and all are released at once. The
// blocks themselves are kept for the next boolean (up to a limit): the engine
// runs many times per layer, and fresh memory costs page faults every time.
#pragma once

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

template <class T, int N>
class BlockAllocator {
 public:
  // A fresh, default-constructed record.
  T* alloc() {
    if (fill_ == N) {
      ++current_;
      if (current_ == static_cast<int>(blocks_.size())) blocks_.push_back(std::make_unique<T[]>(N));
      fill_ = 0;
    }
    T* record = &blocks_[current_][fill_++];
    if (current_ < reused_) {  // a record of an earlier boolean: start it anew
      record->~T();
      ::new (static_cast<void*>(record)) T();
    }
    return record;
  }

  // Releases every record. Blocks beyond the retained number are freed.
  void clear() {
    if (static_cast<int>(blocks_.size()) > kRetainedBlocks) blocks_.resize(kRetainedBlocks);
    reused_ = std::max(reused_, current_ + 1);
    if (reused_ > static_cast<int>(blocks_.size())) reused_ = static_cast<int>(blocks_.size());
    current_ = -1;
    fill_ = N;
  }

  int block_count() const { return current_ + 1; }

 private:
  // Blocks kept between booleans: room for a layer of 128 x N vertices
  // (about 7 MB of vertex records).
  static constexpr int kRetainedBlocks = 128;

  std::vector<std::unique_ptr<T[]>> blocks_;
  int current_ = -1;  // block being filled
  int fill_ = N;      // the first alloc finds the block full and moves on
  int reused_ = 0;    // blocks [0, reused_) hold records of earlier booleans
};

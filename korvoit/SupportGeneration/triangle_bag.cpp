/*
 * Keeps triangles in equal blocks opened one at a time, so the write position is a pair: the
 * current block and the number of places used in it. append and remove move that pair, while count
 * and the index operators translate between it and a flat index. This arithmetic holds because the
 * blocks before the current one are full.
 */
#include "korvoit/SupportGeneration/triangle_bag.h"

#include "korvoit/base/held_output.h"

#include "platform/Foundation/ProcessExit.h"

#include <algorithm>
#include <cstdio>

namespace {

// Exit status when the bag has used every block it may open.
constexpr int kBagFullStatus = 9;

}  // namespace

TriangleBAG::TriangleBAG(int block_limit, int block_size)
    : block_size_(std::max(1, block_size)),
      block_limit_(std::max(0, block_limit)),
      blocks_(static_cast<std::size_t>(block_limit_)),
      used_(block_size_) {}

void TriangleBAG::append(const R_TRIANGLE& triangle) {
  if (used_ < block_size_) {
    blocks_[static_cast<std::size_t>(current_)][used_++] = triangle;
    return;
  }
  const int next = current_ + 1;
  if (next >= block_limit_) {
    korvoit::write_output(stderr, "Serious problem in TriangleBAG: MAX_BLOCKS is too small\n");
    fatal_exit(kBagFullStatus);
  }
  std::unique_ptr<R_TRIANGLE[]>& block = blocks_[static_cast<std::size_t>(next)];
  // Blocks stay allocated when remove steps back, and are filled again.
  if (!block) {
    // Allocation comes before current_ and used_ change, so if it throws the bag still holds what
    // it held.
    block = std::make_unique<R_TRIANGLE[]>(static_cast<std::size_t>(block_size_));
    ++allocated_;
  }
  block[0] = triangle;
  current_ = next;
  used_ = 1;
}

void TriangleBAG::remove(int index) {
  if (index < 0 || index >= count()) return;
  (*this)[index] = (*this)[count() - 1];
  --used_;
  // Stepping back makes the previous, full block current again: with blocks of 4, going from 5
  // triangles to 4 leaves block 0 with 4 used.
  if (used_ == 0 && current_ > 0) {
    --current_;
    used_ = block_size_;
  }
}

int TriangleBAG::count() const { return current_ < 0 ? 0 : current_ * block_size_ + used_; }

R_TRIANGLE& TriangleBAG::operator[](int index) {
  return blocks_[static_cast<std::size_t>(index / block_size_)][index % block_size_];
}

const R_TRIANGLE& TriangleBAG::operator[](int index) const {
  return blocks_[static_cast<std::size_t>(index / block_size_)][index % block_size_];
}

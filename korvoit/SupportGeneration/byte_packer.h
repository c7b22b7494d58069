// Packs small unsigned integers (vertex indices) into a stream of n-bit
// fields, n the fewest bits that hold every value below the largest, filling
// each 32-bit word from its most significant bit down; a field that does not
// fit into the rest of a word continues at the top of the next. Packing and
// unpacking work in place on the caller's buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class BYTE_PACKER {
 public:
  // Works on `word_count` words at `words` (owned by the caller), for values
  // below `largest` (the vertex count). Accesses beyond the buffer are
  // ignored (writes) or read as 0.
  BYTE_PACKER(std::uint32_t* words, std::size_t word_count, std::int64_t largest);

  // Smallest n with 2^n >= value (0 for values up to 1).
  static int bits_per_item(std::int64_t value);

  // Back to the start of the buffer.
  void reset();
  // Words that item_count packed fields take: item_count * n / 32 + 1.
  std::size_t compressed_size(std::size_t item_count) const;
  // Appends one field at the current position (only the low n bits count).
  void add_num(std::uint32_t value);
  // Packs the first item_count values of the buffer into its front.
  void pack(std::size_t item_count);
  // The field at item_index.
  std::uint32_t get_num(std::size_t item_index) const;
  // Spreads item_count packed fields out to one value per word, from the
  // last to the first so that packed words not yet read are never overwritten.
  void unpack(std::size_t item_count);

  int bits() const { return bits_; }

 private:
  std::uint32_t word_at(std::size_t index) const { return index < size_ ? words_[index] : 0; }

  std::uint32_t* words_;
  std::size_t size_;
  int bits_;
  std::size_t word_ = 0;              // word being filled
  int bit_ = 0;                       // bits of it already used
  std::vector<std::uint32_t> masks_;  // masks_[i] = 2^i - 1, i = 0 .. n
};

/*
 * Stores values as fixed-width bit fields laid end to end over 32-bit words. Writing is
 * sequential: word_ and bit_ mark the next free bit, and reset must run before a new stream is
 * started. Reading computes a field's place from its index alone, so it neither uses nor moves
 * that position.
 */
#include "korvoit/SupportGeneration/byte_packer.h"

namespace {

constexpr int kWordBits = 32;

}  // namespace

BYTE_PACKER::BYTE_PACKER(std::uint32_t* words, std::size_t word_count, std::int64_t largest)
    : words_(words), size_(words ? word_count : 0), bits_(bits_per_item(largest)) {
  masks_.resize(static_cast<std::size_t>(bits_) + 1);
  for (int i = 0; i <= bits_; ++i) {
    // The shift is done in 64 bits because i can reach 32, where a 32-bit shift would be
    // undefined.
    masks_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>((std::uint64_t{1} << i) - 1);
  }
}

int BYTE_PACKER::bits_per_item(std::int64_t value) {
  // Counted in integers: the logarithm quotient is not exact at powers of two.
  int n = 0;
  while (n < kWordBits && (std::int64_t{1} << n) < value) ++n;
  return n;
}

void BYTE_PACKER::reset() {
  word_ = 0;
  bit_ = 0;
}

std::size_t BYTE_PACKER::compressed_size(std::size_t item_count) const {
  // Rounds down and adds one: 10 fields of 3 bits give 30 / 32 + 1 = 1 word, while exactly 32 bits
  // give 2, one more than the fields fill.
  return item_count * static_cast<std::size_t>(bits_) / kWordBits + 1;
}

void BYTE_PACKER::add_num(std::uint32_t value) {
  // With zero bits the one value is 0, so nothing is stored; going on would shift by 32.
  if (bits_ == 0) return;
  value &= masks_[static_cast<std::size_t>(bits_)];
  // Words may hold old data, in pack the unpacked values, so each is cleared before fields are
  // OR-ed in.
  if (bit_ == 0 && word_ < size_) words_[word_] = 0;
  const int free = kWordBits - bit_;
  if (bits_ <= free) {
    if (word_ < size_) words_[word_] |= value << (free - bits_);
    bit_ += bits_;
  } else {
    // Example with 5-bit fields and bit_ = 30: free is 2 and rest is 3, so the top 2 bits end this
    // word and the low 3 start the next, whose old content the assignment wipes.
    const int rest = bits_ - free;
    if (word_ < size_) words_[word_] |= value >> rest;
    if (word_ + 1 < size_) words_[word_ + 1] = (value & masks_[rest]) << (kWordBits - rest);
    ++word_;
    bit_ = rest;
  }
  if (bit_ == kWordBits) {
    ++word_;
    bit_ = 0;
  }
}

void BYTE_PACKER::pack(std::size_t item_count) {
  reset();
  // Field i never reaches beyond word i, so every value is read before its
  // word is reused.
  for (std::size_t i = 0; i < item_count && i < size_; ++i) add_num(words_[i]);
}

std::uint32_t BYTE_PACKER::get_num(std::size_t item_index) const {
  if (bits_ == 0) return 0;
  const std::uint64_t start = std::uint64_t{item_index} * static_cast<std::uint64_t>(bits_);
  const std::size_t word = static_cast<std::size_t>(start / kWordBits);
  const int offset = static_cast<int>(start % kWordBits);
  if (offset + bits_ <= kWordBits) {
    return (word_at(word) >> (kWordBits - offset - bits_)) &
           masks_[static_cast<std::size_t>(bits_)];
  }
  const int first = kWordBits - offset;
  const int rest = bits_ - first;
  return ((word_at(word) & masks_[static_cast<std::size_t>(first)]) << rest) |
         (word_at(word + 1) >> (kWordBits - rest));
}

void BYTE_PACKER::unpack(std::size_t item_count) {
  for (std::size_t i = item_count; i-- > 0;) {
    const std::uint32_t value = get_num(i);
    if (i < size_) words_[i] = value;
  }
}

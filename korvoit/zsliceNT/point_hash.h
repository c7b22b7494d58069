// Hash from a snapped planar point to a value, with the tolerant PbVec2f
// equality. Open addressing over a table that grows with its entries; a reset
// empties it in constant time and keeps its storage for the next boolean.
//
// The hash functor must give equal codes for keys that compare equal; the
// engine's keys are snapped to whole grid steps, for which exact and tolerant
// equality agree.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "korvoit/zsliceNT/pb_vec.h"

// Hash of a snapped point: its integer coordinates mixed (the keys lie on a
// regular grid, so a plain linear combination would crowd whole lines of
// points into one bucket).
struct Pbvec2fHash2 {
  std::uint64_t operator()(const PbVec2f& p) const {
    const std::uint64_t x = static_cast<std::uint64_t>(static_cast<std::int64_t>(p.x));
    const std::uint64_t y = static_cast<std::uint64_t>(static_cast<std::int64_t>(p.y));
    std::uint64_t h =
        x * 0x9E3779B97F4A7C15ull ^ (y + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return h;
  }
};

template <class K, class V, class H>
class Hash {
 public:
  int entries = 0;

  // The value stored for key, or null.
  V* find(const K& key) {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = home(key);; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (s.stamp != stamp_) return nullptr;
      if (s.key == key) return &s.value;
    }
  }

  // Stores value for key; the key must not be present.
  void insert(const K& key, const V& value) {
    if (2 * static_cast<std::size_t>(entries + 1) > slots_.size())
      grow(2 * static_cast<std::size_t>(entries + 1));
    place(key, value);
    ++entries;
  }

  // Makes room for n entries without further growth.
  void reserve(int n) {
    if (2 * static_cast<std::size_t>(n) > slots_.size()) grow(2 * static_cast<std::size_t>(n));
  }

  // Empties the table. Storage far larger than the last use is given back.
  void reset() {
    if (slots_.size() > kMinSlots &&
        slots_.size() > kShrinkFactor * 2 * static_cast<std::size_t>(entries)) {
      slots_.clear();
      slots_.shrink_to_fit();
      mask_ = 0;
    }
    entries = 0;
    if (++stamp_ == 0) {  // stamps wrapped: clear every slot once
      for (Slot& s : slots_) s.stamp = 0;
      stamp_ = 1;
    }
  }

  int slot_count() const { return static_cast<int>(slots_.size()); }

 private:
  static constexpr std::size_t kMinSlots = 1024;
  static constexpr std::size_t kShrinkFactor = 16;

  struct Slot {
    K key;
    V value;
    std::uint32_t stamp = 0;  // live when equal to the table's stamp
  };

  std::size_t home(const K& key) const { return static_cast<std::size_t>(H()(key)) & mask_; }

  void place(const K& key, const V& value) {
    std::size_t i = home(key);
    while (slots_[i].stamp == stamp_) i = (i + 1) & mask_;
    slots_[i].key = key;
    slots_[i].value = value;
    slots_[i].stamp = stamp_;
  }

  // Rebuilds the table with at least min_slots slots (a power of two).
  void grow(std::size_t min_slots) {
    std::vector<Slot> old;
    old.swap(slots_);
    const std::uint32_t old_stamp = stamp_;
    std::size_t size = old.empty() ? kMinSlots : old.size() * 2;
    while (size < min_slots) size *= 2;
    slots_.assign(size, Slot{});
    mask_ = size - 1;
    stamp_ = 1;
    for (const Slot& s : old)
      if (s.stamp == old_stamp) place(s.key, s.value);
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::uint32_t stamp_ = 1;
};

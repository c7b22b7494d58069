// The indexes behind the move ordering's nearest searches that are kept
// between calls: the nearest-end search of a move filled segment by segment,
// and the island search over a labelled border list. Each decides exactly
// what a scan in list order would (strictly nearer wins, the first found on
// ties).
#pragma once

#include "korvoit/job/MoveOrdering.h"
#include "korvoit/job/PointGrid.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

// Stands where no segment end is: the start distance of the nearest-end search.
inline constexpr double kFarAway = 1e30;

// Nearest-end search of VertMove::AddToListClosest. Segments keep a key that
// grows along the move, so "first found" is the smaller key.
class ClosestIndex {
 public:
  explicit ClosestIndex(const VertMove& move);

  // True while the move still has the head, tail and count the index saw.
  bool Fits(const VertMove& move) const;

  struct Choice {
    Vert* after = nullptr;  // insert after this segment; null: at the tail
    bool reverse = false;   // reverse the new segment first
  };
  Choice Find(const Vert& vert) const;

  // Takes in a segment just linked into the move.
  void Added(Vert* vert, const VertMove& move);

 private:
  void Relabel(const VertMove& move);
  void Index(Vert* vert);
  void RebuildGrid();
  uint64_t Key(const Vert* vert) const;

  std::unordered_map<const Vert*, uint64_t> keys_;
  std::vector<Vert*> byId_;  // grid id -> segment
  PointGrid ends_;
  // Segments by the bits of their start Y and end Y.
  std::unordered_map<uint32_t, std::vector<Vert*>> byY_;
  const Vert* head_ = nullptr;
  const Vert* tail_ = nullptr;
  int count_ = 0;
};

// Island search of MoveList::FindIsland over the segment starts of the moves
// that take part. Only moves whose box holds the searched segment's far end
// can give a candidate, so those are found first, and the nearest-point
// search runs only when there are any.
class IslandFinder {
 public:
  explicit IslandFinder(const MoveList& list);
  int Find(float x0, float y0, float x1, float y1);

 private:
  // Marks the moves whose box strictly holds (x, y); false when none does.
  bool MarkHolders(float x, float y, std::vector<char>& marks, std::vector<uint32_t>& marked) const;

  std::vector<const VertMove*> moves_;  // taking part, in list order
  std::vector<uint32_t> moveOf_;        // point id (list order) -> move number
  PointGrid starts_;
  BoxGrid boxes_;
  std::vector<char> holdsEnd_, holdsStart_;  // by move number, cleared after each search
  std::vector<uint32_t> marked_;
};

// Exact float equality of Y values as a hash key; false for NaN, which
// equals nothing.
bool YKey(float y, uint32_t* key);

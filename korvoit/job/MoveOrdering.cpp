// Building and clearing move lists: the segment pool, the insertion modes
// and the island look-ups.
#include "korvoit/job/MoveOrdering.h"

#include "korvoit/job/MoveIndex.h"
#include "korvoit/job/PointGrid.h"

#include <algorithm>

namespace {

// Segments a list makes at once: a layer's worth up front, then in blocks
// whenever its pool runs dry.
constexpr int kInitialPoolSize = 2000;
constexpr int kPoolRefillSize = 100;

// Both limits count, so a segment end lying exactly on minY or maxY is held.
bool YRangeHolds(const VertMove& move, float y) { return move.minY <= y && y <= move.maxY; }

}  // namespace

int MoveList::Movecount = 0;
int MoveList::Count = 0;
int MoveList::totalvert = 0;

void MoveList::ResetCounters() { Movecount = Count = totalvert = 0; }

MoveList::MoveList() { Refill(kInitialPoolSize); }

// Defaulted here because the header only forward-declares IslandFinder, and the unique_ptr member
// needs the complete type to destroy it.
MoveList::~MoveList() = default;

// Chains a new block onto the pool's tail. blocks_ holds the arrays through pointers, so segments
// keep their addresses when the vector grows.
void MoveList::Refill(int segments) {
  blocks_.push_back(std::make_unique<Vert[]>(segments));
  Vert* block = blocks_.back().get();
  for (int i = 0; i < segments; ++i) {
    Vert* v = &block[i];
    v->prev = poolTail_;
    if (poolTail_) {
      poolTail_->next = v;
    } else {
      poolHead_ = v;
    }
    poolTail_ = v;
  }
  poolCount_ += segments;
  poolSize_ += segments;
}

Vert* MoveList::GetVert(float x0, float y0, float x1, float y1) {
  // Refills while one segment is still left, so the tail taken below is never null: at 1 the pool
  // grows to 101, and 100 remain after the take.
  if (poolCount_ <= 1) {
    Refill(kPoolRefillSize);
    totalvert += kPoolRefillSize;
  }
  Vert* v = poolTail_;
  poolTail_ = v->prev;
  if (poolTail_) {
    poolTail_->next = nullptr;
  } else {
    poolHead_ = nullptr;
  }
  --poolCount_;
  ++Count;
  *v = Vert{};
  v->x0 = x0;
  v->y0 = y0;
  v->x1 = x1;
  v->y1 = y1;
  v->length = static_cast<float>(VertDistance(x0, y0, x1, y1));
  return v;
}

// Resets the segment and puts it at the tail, where GetVert takes the next one, so the last
// returned is reused first. Neighbours' links are not mended: the segment must already be
// unlinked, or its whole move be going, as in Clear. Count is left to the callers.
void MoveList::Recycle(Vert* v) {
  *v = Vert{};
  v->prev = poolTail_;
  if (poolTail_) {
    poolTail_->next = v;
  } else {
    poolHead_ = v;
  }
  poolTail_ = v;
  ++poolCount_;
}

void MoveList::ReturnVertToEmpty(Vert* vert) {
  Recycle(vert);
  --Count;
}

void MoveList::Clear() {
  for (VertMove* m = firstMove_; m; m = m->next) {
    Vert* v = m->head;
    while (v) {
      // Read before Recycle, which wipes the segment's links.
      Vert* following = v->next;
      Recycle(v);
      --Count;
      v = following;
    }
  }
  // The moves go only after the loop, which still reads their head and next.
  moves_.clear();
  firstMove_ = lastMove_ = nullptr;
  moveCount_ = 0;
  islandCount_ = 0;
  totalLength_ = totalGap_ = 0.0f;
  Changed();
}

// Clear comes first because it writes to segments that blocks_ then frees. The list stays usable:
// with poolCount_ at 0, the next GetVert makes a new block.
void MoveList::KILL() {
  Clear();
  poolHead_ = poolTail_ = nullptr;
  poolCount_ = 0;
  poolSize_ = 0;
  blocks_.clear();
}

// moves_ only owns the moves, in order of creation; the list order lives in the next/prev links
// and can differ after a relink.
VertMove* MoveList::AddVertMove(Vert* vert, int island) {
  Changed();
  moves_.push_back(std::make_unique<VertMove>(vert, island));
  VertMove* m = moves_.back().get();
  m->prev = lastMove_;
  if (lastMove_) {
    lastMove_->next = m;
  } else {
    firstMove_ = m;
  }
  lastMove_ = m;
  ++moveCount_;
  return m;
}

void MoveList::AddToList(Vert* vert, int mode) {
  Changed();
  if (mode == kAddNearest || mode == kAddNearest1) {
    // The nearest place is sought in the first move alone, however many moves the list has.
    if (firstMove_) {
      firstMove_->AddToListClosest(vert);
    } else {
      AddVertMove(vert, 0);
    }
  } else if (mode == kAddAppend) {
    if (lastMove_) {
      lastMove_->AddToList(vert);
    } else {
      AddVertMove(vert, 0);
    }
  } else if (mode == kAddNewMove) {
    AddVertMove(vert, 0);
  } else {
    // Only the segment's ends are tested, and the first match in list order wins. A move spanning
    // Y 2 to 5 takes a segment from 5 to 8, but not one from 1 to 9, which passes over the range
    // with neither end in it.
    for (VertMove* m = firstMove_; m; m = m->next) {
      if (YRangeHolds(*m, vert->y0) || YRangeHolds(*m, vert->y1)) {
        m->AddToList(vert);
        return;
      }
    }
    AddVertMove(vert, 0);
  }
}

void MoveList::AddToListIsland(Vert* vert, int mode, int island) {
  if (mode == kAddNearest || mode == kAddNearest1) {
    AddVertMoveClosest(vert, island);
  } else if (mode == kAddNewMove) {
    AddVertMove(vert, island);
  } else if (mode == kAddAppend) {
    // Appending ignores the island: the segment joins the last move whatever its island, or starts
    // a move of island 0 in an empty list.
    AddToList(vert, kAddAppend);
  } else {
    AddVertMoveByY(vert, island);
  }
}

void MoveList::AddVertMoveClosest(Vert* vert, int island) {
  Changed();
  VertMove* m = GetMoveByIsland(island);
  if (m) {
    m->AddToListClosest(vert);
  } else {
    AddVertMove(vert, island);
  }
}

void MoveList::AddVertMoveByY(Vert* vert, int island) {
  Changed();
  for (VertMove* m = firstMove_; m; m = m->next) {
    if (m->island == island && (YRangeHolds(*m, vert->y0) || YRangeHolds(*m, vert->y1))) {
      m->AddToList(vert);
      return;
    }
  }
  AddVertMove(vert, island);
}

// A snapshot, so a caller can relink moves while looping over it, as ConnectExtra does with
// MoveToEnd.
std::vector<VertMove*> MoveList::Sequence() const {
  std::vector<VertMove*> moves;
  moves.reserve(moveCount_);
  for (VertMove* m = firstMove_; m; m = m->next) moves.push_back(m);
  return moves;
}

// Rewrites links only, not ownership or moveCount_, so the vector must hold each move of the list
// exactly once. A move left out would no longer be reached by Clear, and its segments would not
// return to the pool.
void MoveList::Relink(const std::vector<VertMove*>& moves) {
  firstMove_ = moves.empty() ? nullptr : moves.front();
  lastMove_ = moves.empty() ? nullptr : moves.back();
  for (std::size_t i = 0; i < moves.size(); ++i) {
    moves[i]->prev = i > 0 ? moves[i - 1] : nullptr;
    moves[i]->next = i + 1 < moves.size() ? moves[i + 1] : nullptr;
  }
}

void MoveList::MoveToEnd(VertMove* move) {
  if (move == lastMove_) return;
  if (move->prev) {
    move->prev->next = move->next;
  } else {
    firstMove_ = move->next;
  }
  // next is not null here, since the last move has already returned above.
  move->next->prev = move->prev;
  move->prev = lastMove_;
  move->next = nullptr;
  lastMove_->next = move;
  lastMove_ = move;
}

// Unlinks first, then links. In A B C, placing C after A makes B the last move for a moment, then
// gives A C B with B still last.
void MoveList::PlaceAfter(VertMove* at, VertMove* move) {
  if (at->next == move || at == move) return;
  if (move->prev) {
    move->prev->next = move->next;
  } else {
    firstMove_ = move->next;
  }
  if (move->next) {
    move->next->prev = move->prev;
  } else {
    lastMove_ = move->prev;
  }
  move->prev = at;
  move->next = at->next;
  if (at->next) {
    at->next->prev = move;
  } else {
    lastMove_ = move;
  }
  at->next = move;
}

// The move stays in the list and in moveCount_, so walkers must expect a null head. Its segments
// are not recycled: they need another owner before this call, or they are lost to the pool.
void MoveList::EmptyOut(VertMove* move) {
  move->DropIndex();
  move->head = move->tail = nullptr;
  move->count = 0;
  move->maxX = move->minX = move->maxY = move->minY = 0.0f;
  move->length = move->gapSum = 0.0f;
}

// The finder keeps pointers to moves and an index of their starts and boxes, so it is dropped on a
// change and rebuilt by the next FindIsland.
void MoveList::Changed() { islandFinder_.reset(); }

int MoveList::FindIsland(float x0, float y0, float x1, float y1) {
  if (!islandFinder_) islandFinder_ = std::make_unique<IslandFinder>(*this);
  return islandFinder_->Find(x0, y0, x1, y1);
}

VertMove* MoveList::GetFirstIslandMove() const { return GetFirstMoveByIsland(1); }

// Relies on islands being numbered without gaps: after island 3 it looks for 4 only, and returns
// null even if a 5 exists.
VertMove* MoveList::GetNextIslandMove(const VertMove* move) const {
  return GetFirstMoveByIsland(move->island + 1);
}

VertMove* MoveList::GetFirstMoveByIsland(int island) const {
  for (VertMove* m = firstMove_; m; m = m->next) {
    if (m->island == island && m->order == 1) return m;
  }
  return nullptr;
}

VertMove* MoveList::GetNextIslandOrderMove(const VertMove* move) const {
  for (VertMove* m = firstMove_; m; m = m->next) {
    if (m->island == move->island && m->order == move->order + 1) return m;
  }
  return nullptr;
}

// Unlike GetFirstMoveByIsland, this ignores order and takes the first match in the list.
VertMove* MoveList::GetMoveByIsland(int island) const {
  for (VertMove* m = firstMove_; m; m = m->next) {
    if (m->island == island) return m;
  }
  return nullptr;
}

namespace {
// Island start points made at once.
constexpr int kIslandPoolBlock = 10;
}  // namespace

IslandList::IslandList() { Refill(); }

void IslandList::Refill() {
  blocks_.push_back(std::make_unique<Island[]>(kIslandPoolBlock));
  Island* block = blocks_.back().get();
  for (int i = 0; i < kIslandPoolBlock; ++i) {
    block[i].next = poolHead_;
    poolHead_ = &block[i];
  }
  poolTop_ = poolHead_;
  poolCount_ += kIslandPoolBlock;
}

Island* IslandList::Add(float x, float y) {
  // As in GetVert, one point is kept in reserve, so poolHead_ is not null below.
  if (poolCount_ <= 1) Refill();
  Island* island = poolHead_;
  // The pool's next link has to be read before the reset that follows clears it.
  poolHead_ = poolTop_ = island->next;
  --poolCount_;
  *island = Island{};
  island->x = x;
  island->y = y;
  island->prev = tail;
  if (tail) {
    tail->next = island;
  } else {
    head = island;
  }
  tail = island;
  ++count;
  return island;
}

void IslandList::Clear() {
  while (head) {
    Island* island = head;
    // Advances before the point is reset and its next link reused for the pool; head is therefore
    // null when the loop ends.
    head = island->next;
    *island = Island{};
    island->next = poolHead_;
    poolHead_ = poolTop_ = island;
    ++poolCount_;
  }
  tail = nullptr;
  count = 0;
}

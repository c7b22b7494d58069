// Move ordering of the build-file generator. The segments of one layer are
// collected in move lists - a segment is a Vert, a chain of segments drawn
// one after the other a VertMove - and put into printing order: greedy
// nearest-neighbour chains, islands of border loops, trimmed loop ends and
// connectors between hatch lines.
//
// A MoveList owns every segment and move it hands out: segments cycle
// between its pool and its moves and are freed only with the list; moves
// live until Clear. Segments and moves are linked through their next/prev
// pointers, which callers read to walk a list.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

class ClosestIndex;
class IslandFinder;

// Vector type codes the ordering gives a meaning to.
inline constexpr int kVertTypeConnector = 2;  // connector that crosses nothing
inline constexpr int kVertTypeBlockedConnector =
    3;                                           // connector crossing a line: travelled, not drawn
inline constexpr int kVertTypeSmoothed = 9;      // merged into the next segment
inline constexpr int kVertTypeOuterBorder = 22;  // outer border loop (LBP)
inline constexpr int kVertTypeRetracted = 999;   // cut away from a loop's end: not drawn

// Island number of a move too short to be joined to its island. Negative, so
// that no island can carry it: labels are -1 (none), 0 or counted from 1, and
// a layer with hundreds of islands must not mix its short moves into one.
inline constexpr int kIslandTooShort = -911;

// Insertion modes of MoveList::AddToList and AddToListIsland.
inline constexpr int kAddNearest = 0;  // 0 or 1: at the nearest place of one move
inline constexpr int kAddNearest1 = 1;
inline constexpr int kAddAppend = 5;   // at the end of the last move
inline constexpr int kAddNewMove = 6;  // as the first segment of a new move
// Any other mode: into the first move whose Y range holds one of its ends.

// One segment.
struct Vert {
  float x0 = 0.0f, y0 = 0.0f;  // start
  float x1 = 0.0f, y1 = 0.0f;  // end
  float gap = -1.0f;           // from this end to the next segment's start (Calc)
  float length = 0.0f;         // set by GetVert
  Vert* next = nullptr;
  Vert* prev = nullptr;
  float angle = 400.0f;  // turn to the next segment in degrees (Calc)
  int number = 0;        // creation number
  int type = 0;          // vector type code
  float rank1 = 9999.99f, rank2 = 9999.99f;

  // Swaps start and end.
  void Reverse();
};

// One move: segments drawn one after the other.
class VertMove {
 public:
  // A move of one segment, its bounding box that segment's.
  VertMove(Vert* first, int island);
  ~VertMove();
  VertMove(const VertMove&) = delete;
  VertMove& operator=(const VertMove&) = delete;

  int count = 0;  // number of segments
  Vert* head = nullptr;
  Vert* tail = nullptr;
  VertMove* next = nullptr;
  VertMove* prev = nullptr;
  float maxX, minX, maxY, minY;  // widened by every added segment
  float gapSum = 0.0f;           // gaps between its segments (Calc)
  float length = 0.0f;           // its segments' lengths (Calc)
  float gapToNext = -1.0f;       // from its end to the next move's start (Calc)
  float gapFromPrev = -1.0f;     // the previous move's gapToNext before the last Calc
  int index = 0;                 // list position (Combine)
  int type = 0;                  // type of its first segment (VertTypeToMoveType)
  int island;                    // island number
  int order = 0;                 // position within its island, 1 first
  float similarity = 0.0f;       // bounding-box difference to its island's outer loop
  bool inside = false;           // its island's outer loop is not the island's largest loop

  // Appends at the tail.
  void AddToList(Vert* vert);
  // Inserts after the segment whose end is nearest to the new start, or,
  // reversed, after the segment whose end is nearest to the new end where
  // that segment has an end on the new end's Y and lies nearer still.
  void AddToListClosest(Vert* vert);
  // Gaps, gapSum, length and angles of its segments (adds to gapSum/length).
  void CalcDistances();
  // Greedy nearest-neighbour chain from the first segment on.
  void Order();
  void CheckFirst();
  void CheckLast();

  // Further segment work that the layer processing does not use
  // (MoveOrderingExtras.cpp).
  // rank1 of every segment = distance from (x, y) to its start.
  void RankVertsByIslandDistance(float x, float y);
  // rank2 of every segment = its place (0 first) in the order of rank1.
  void RankAnglesByDistance();
  // Among the three segments of smallest rank2, the one after the sharpest
  // turn (a move's turns as CalcDistances measures them); null when empty.
  Vert* BestAngle() const;
  // Inserts the segment only where one of its ends meets a segment's end
  // within 0.0001: after that segment (reversed when its end met). False,
  // and nothing inserted, when no end meets.
  bool AddToListClosestConnected(Vert* vert);

  // Linking without any other change: `after` null inserts at the front.
  void InsertAfter(Vert* after, Vert* vert);
  void Unlink(Vert* vert);
  // Widens the box by the segment; a move's only segment gives the box.
  void Widen(const Vert& vert);
  // Forgets the nearest-end index of AddToListClosest. Code that moves,
  // reverses or relinks a move's segments by hand calls it first.
  void DropIndex();

 private:
  std::unique_ptr<ClosestIndex> closest_;
};

class MoveList {
 public:
  MoveList();
  ~MoveList();
  MoveList(const MoveList&) = delete;
  MoveList& operator=(const MoveList&) = delete;

  // Building.
  Vert* GetVert(float x0, float y0, float x1, float y1);
  void AddToList(Vert* vert, int mode);
  void AddToListIsland(Vert* vert, int mode, int island);
  void AddVertMoveClosest(Vert* vert, int island);
  VertMove* AddVertMove(Vert* vert, int island);
  void AddVertMoveByY(Vert* vert, int island);
  // Returns every segment to the pool and deletes the moves.
  void Clear();
  // Clear, then frees the pool as well.
  void KILL();
  // Puts back a segment that is in no move.
  void ReturnVertToEmpty(Vert* vert);

  // Ordering, in the order the layer processing calls them.
  void Calc();
  void VertTypeToMoveType();
  void OrderMovesByStart(int extruder, int printerType);
  void LabelIslands();
  void LabelIslandsReverse();
  void OutsideFirst();
  void SwapIslands(int a, int b);
  void InsideOrOutsideIsland();
  void StartNearPoint(int extruder, int printerType);
  void EndPointRetraction(float outer, float other);
  void Order();
  void FlipMove(VertMove* move);
  void Combine();
  void ParentEatsChild(VertMove* parent, VertMove* child);
  void OrderMovesTop();
  void OrderLeft();
  void RemoveShorties(float min);
  void ConnectExtra(const MoveList& borders, const MoveList& upFill, const MoveList& downFill);

  // Ordering helpers the layer processing does not use
  // (MoveOrderingExtras.cpp).
  // Numbers the moves 0, 1, ... in list order (index).
  void Number();
  // One line per move: index, island, order, type and segment count; and the
  // list totals in short.
  void PrintNumbers(std::ostream& out) const;
  void PrintaLittle(std::ostream& out) const;
  // Has no effect: a move is never split.
  void BreakUpMove() {}
  // As OutsideFirst with the containment reversed: enclosed islands get the
  // smaller numbers and are written first.
  void InsideFirst();
  // CheckLast, then CheckFirst, on every move.
  void CheckFirst();
  // In every move, a segment that continues the one before it (its start
  // on the other's end) in a direction that turns by less than tolerance
  // degrees is merged into it.
  void CombineAngles(float tolerance);
  // As ConnectExtra without other lists: connectors inside every move, then
  // every other move with segments (not too short) joined to the first.
  void Connect();
  // Takes the segment out of its move and back into the pool.
  void RemoveVert(VertMove* move, Vert* vert);
  // Puts the moves in island order, each island's moves by their order.
  void ReOrder();
  // In every move with two or more segments, the segment after the sharpest
  // turn becomes the first (the move taken as a closed loop).
  void StartInAngle();
  // Has no effect.
  void AssignLastLayerDistances() {}
  // rank1 of every segment = distance to the start of its island's first
  // move.
  void AssignIslandDistances();
  // Number of segments of all moves turning by more than limit degrees
  // (either way) into the next.
  int AngleCheck(float limit) const;
  // Reverses every second move (the second, fourth, ...).
  void AlternateMoves();
  // Reverses the order numbers within every island, so its last move is
  // written first.
  void InsideOutBorders();
  // Reverses the order of the moves in the list.
  void ReverseOrder();
  // Marks with type 3 (travelled, not drawn) every segment that crosses a
  // segment of its own move other than its neighbours.
  void CheckCrossover();
  // The island of the smallest outer border loop whose box strictly holds
  // the point, or -1.
  int FindIsland(float x, float y) const;
  // A segment shorter than 0.4 whose gap to the next is below 0.1 is
  // merged into the next (which starts at its start) and marked type 9.
  void SmootheLines();
  // Cuts `cut` from the start of every move: walking forward from the first
  // segment, segments shorter than the rest of the cut are marked type 999
  // and the first one at least as long is shortened at its end.
  void Perf(float cut = 3.0f);
  static bool onSegment(float px, float py, float qx, float qy, float rx, float ry);
  // 0 collinear (within 0.001), 1 positive, 2 negative, as doIntersect rates.
  static int orientation(float px, float py, float qx, float qy, float rx, float ry);

  // Crossing tests of connectors.
  bool GoodVert(const Vert& connector) const;
  static bool GoodVertExtra(const Vert& connector, const MoveList& list);
  static bool doIntersect(const Vert& a, const Vert& b);

  // Island of the segment (x0, y0)-(x1, y1), or -1. The search index it
  // builds lasts until the list changes through one of its operations; code
  // that edits a labelled list's moves by hand must not look islands up in it.
  int FindIsland(float x0, float y0, float x1, float y1);

  // Island look-ups; null when no move matches.
  VertMove* GetFirstIslandMove() const;
  VertMove* GetNextIslandMove(const VertMove* move) const;
  VertMove* GetFirstMoveByIsland(int island) const;
  VertMove* GetNextIslandOrderMove(const VertMove* move) const;
  VertMove* GetMoveByIsland(int island) const;

  VertMove* FirstMove() const { return firstMove_; }
  VertMove* LastMove() const { return lastMove_; }
  int MoveCount() const { return moveCount_; }
  bool Empty() const { return moveCount_ == 0; }
  int IslandCount() const { return islandCount_; }
  int PoolCount() const { return poolCount_; }
  int PoolSize() const { return poolSize_; }
  float TotalLength() const { return totalLength_; }
  float TotalGap() const { return totalGap_; }

  // Allocation counters of all lists: moves alive, segments out of the
  // pools, segments created after construction. Kept for diagnostics only.
  static int Movecount;
  static int Count;
  static int totalvert;
  static void ResetCounters();

 private:
  void Refill(int segments);
  void Recycle(Vert* vert);
  void LabelIslandsOrdered(bool outerFirst);
  // Moves in list order, and the list relinked in a given order.
  std::vector<VertMove*> Sequence() const;
  void Relink(const std::vector<VertMove*>& moves);
  void MoveToEnd(VertMove* move);
  // Takes `move` out of its place and links it right after `at`.
  void PlaceAfter(VertMove* at, VertMove* move);
  void EmptyOut(VertMove* move);
  // Forgets what the island search learned about the list.
  void Changed();

  Vert* poolHead_ = nullptr;
  Vert* poolTail_ = nullptr;
  int poolCount_ = 0;
  VertMove* firstMove_ = nullptr;
  VertMove* lastMove_ = nullptr;
  float totalLength_ = 0.0f;
  float totalGap_ = 0.0f;
  int moveCount_ = 0;
  int islandCount_ = 0;
  int poolSize_ = 0;
  std::vector<std::unique_ptr<Vert[]>> blocks_;   // every segment made
  std::vector<std::unique_ptr<VertMove>> moves_;  // every move alive
  std::unique_ptr<IslandFinder> islandFinder_;
};

// A point where an island starts.
struct Island {
  float x = -1.0f, y = -1.0f;
  Island* next = nullptr;
  Island* prev = nullptr;
};

// Pooled list of island start points.
class IslandList {
 public:
  IslandList();
  IslandList(const IslandList&) = delete;
  IslandList& operator=(const IslandList&) = delete;

  Island* Add(float x, float y);
  void Clear();
  // The start point of the first move of every island 1, 2, ... of moves,
  // in island order, replacing what the list held.
  void Populate(const MoveList& moves);
  // The k-th island point (0 first), or null.
  Island* GetIsland(int k) const;

  Island* head = nullptr;
  Island* tail = nullptr;
  int count = 0;
  int PoolCount() const { return poolCount_; }

 private:
  void Refill();

  Island* poolHead_ = nullptr;
  Island* poolTop_ = nullptr;
  int poolCount_ = 0;
  std::vector<std::unique_ptr<Island[]>> blocks_;
};

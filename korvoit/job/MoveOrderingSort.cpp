// Ordering moves within a list and segments within moves: distances,
// nearest-neighbour chains of moves, start points and loop-end trimming,
// and the hatch list's combining and left-to-right sort.
#include "korvoit/job/MoveOrdering.h"

#include "korvoit/job/BuildConfig.h"
#include "korvoit/job/PointGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>

namespace {

// Reference points toward which the first border loop and every loop's
// start are chosen: the corner or side of the plate the extruder works from.
constexpr float kFarLeftX = -999.9f;
constexpr float kFarRightX = 999.9f;
constexpr float kFarBackY = 999.9f;
constexpr float kMidY = 0.0f;
// Start distance of the loop-start search.
constexpr double kStartSearchBound = 100000.0;
// Moves whose Y ranges come this close are combined.
constexpr double kCombineTolerance = 0.001;
// maxY/minY of a move without segments, so it sorts below every real one.
constexpr float kEmptyMoveY = -10000.0f;

}  // namespace

void MoveList::Calc() {
  for (VertMove* m = firstMove_; m; m = m->next) {
    m->gapSum = 0.0f;
    m->length = 0.0f;
    m->CalcDistances();
  }
  for (VertMove* m = firstMove_; m; m = m->next) {
    totalLength_ += m->length;
    VertMove* following = m->next;
    if (m->count == 0 || !following || following->count == 0) continue;
    following->gapFromPrev = m->gapToNext;
    m->gapToNext = static_cast<float>(
        VertDistance(m->tail->x1, m->tail->y1, following->head->x0, following->head->y0));
    totalGap_ += m->gapToNext;
  }
}

void MoveList::VertTypeToMoveType() {
  Changed();
  for (VertMove* m = firstMove_; m; m = m->next) {
    if (m->head) m->type = m->head->type;
  }
}

void MoveList::OrderMovesByStart(int extruder, int printerType) {
  Changed();
  std::vector<VertMove*> sequence = Sequence();
  const float refX = printerType == kPrinterKorvo3 && extruder == 1 ? kFarLeftX : kFarRightX;
  const float refY = kFarBackY;

  // The outer border loop starting nearest to the reference point goes first.
  std::size_t first = sequence.size();
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    const VertMove* m = sequence[i];
    if (m->type != kVertTypeOuterBorder || !m->head) continue;
    const double d = VertDistance(refX, refY, m->head->x0, m->head->y0);
    if (d < best) {
      best = d;
      first = i;
    }
  }
  if (first < sequence.size()) std::swap(sequence[0], sequence[first]);

  Relink(sequence);

  // Then each move is followed by the later move whose start lies nearest
  // to its own start.
  std::vector<PointGrid::Point> points;
  std::unordered_map<const VertMove*, uint32_t> idOf;
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    idOf[sequence[i]] = static_cast<uint32_t>(i);
    if (sequence[i]->head)
      points.push_back({sequence[i]->head->x0, sequence[i]->head->y0, static_cast<uint32_t>(i)});
  }
  PointGrid grid;
  grid.Build(std::move(points));
  for (VertMove* current = firstMove_; current; current = current->next) {
    grid.Remove(idOf[current]);
    if (!current->head) continue;
    const NearestPoint choice = FindNearest(grid, current->head->x0, current->head->y0);
    if (!choice.found) continue;
    grid.Remove(choice.id);
    PlaceAfter(current, sequence[choice.id]);
  }
}

void MoveList::StartNearPoint(int extruder, int printerType) {
  Changed();
  float refX = kFarRightX, refY = kFarBackY;
  if (printerType == kPrinterKorvo3) {
    refX = extruder == 1 ? kFarLeftX : kFarRightX;
    refY = kMidY;
  }
  for (VertMove* m = firstMove_; m; m = m->next) {
    Vert* start = nullptr;
    double best = kStartSearchBound;
    for (Vert* v = m->head; v; v = v->next) {
      const double d = VertDistance(refX, refY, v->x0, v->y0);
      if (d < best) {
        best = d;
        start = v;
      }
    }
    if (!start || start == m->head) continue;
    // The move is a closed loop: rotate it to begin at that segment.
    m->DropIndex();
    m->tail->next = m->head;
    m->head->prev = m->tail;
    m->tail = start->prev;
    m->tail->next = nullptr;
    start->prev = nullptr;
    m->head = start;
  }
}

void MoveList::EndPointRetraction(float outer, float other) {
  Changed();
  for (VertMove* m = firstMove_; m; m = m->next) {
    m->DropIndex();
    float remaining = m->type == kVertTypeOuterBorder ? outer : other;
    for (Vert* v = m->tail; v; v = v->prev) {
      if (v->length < remaining) {
        v->type = kVertTypeRetracted;
        remaining -= v->length;
        continue;
      }
      // Pull the end back along the segment; a zero cut or a segment of no
      // length leaves it where it is.
      if (remaining != 0.0f && v->length > 0.0f) {
        const double keep = (static_cast<double>(v->length) - remaining) / v->length;
        v->x1 = static_cast<float>(v->x0 + (static_cast<double>(v->x1) - v->x0) * keep);
        v->y1 = static_cast<float>(v->y0 + (static_cast<double>(v->y1) - v->y0) * keep);
        v->length = v->length - remaining;
      }
      break;
    }
  }
}

void MoveList::FlipMove(VertMove* move) {
  Changed();
  move->DropIndex();
  Vert* v = move->head;
  while (v) {
    Vert* following = v->next;
    std::swap(v->next, v->prev);
    v->Reverse();
    v = following;
  }
  std::swap(move->head, move->tail);
}

void MoveList::Order() {
  Changed();
  for (VertMove* m = firstMove_; m; m = m->next) m->Order();
  for (VertMove* m = firstMove_; m; m = m->next) {
    m->CheckFirst();
    m->CheckLast();
  }

  // Each move is followed by the later move of its island that starts or
  // ends nearest to its end; one reached by its end is flipped.
  struct IslandGrid {
    std::vector<VertMove*> moves;  // by local number, in list order
    PointGrid grid;
  };
  std::map<int, IslandGrid> islands;
  std::unordered_map<const VertMove*, uint32_t> numberOf;
  for (VertMove* m = firstMove_; m; m = m->next) {
    IslandGrid& island = islands[m->island];
    numberOf[m] = static_cast<uint32_t>(island.moves.size());
    island.moves.push_back(m);
  }
  for (auto& entry : islands) {
    IslandGrid& island = entry.second;
    std::vector<PointGrid::Point> points;
    for (uint32_t k = 0; k < island.moves.size(); ++k) {
      const VertMove* m = island.moves[k];
      if (!m->head) continue;
      points.push_back({m->head->x0, m->head->y0, 2 * k});
      points.push_back({m->tail->x1, m->tail->y1, 2 * k + 1});
    }
    island.grid.Build(std::move(points));
  }
  for (VertMove* current = firstMove_; current; current = current->next) {
    IslandGrid& island = islands[current->island];
    const uint32_t k = numberOf[current];
    island.grid.Remove(2 * k);
    island.grid.Remove(2 * k + 1);
    if (!current->head) continue;
    const NearestPoint choice = FindNearest(island.grid, current->tail->x1, current->tail->y1);
    if (!choice.found) continue;
    VertMove* chosen = island.moves[choice.id / 2];
    island.grid.Remove(choice.id & ~1u);
    island.grid.Remove(choice.id | 1u);
    if (choice.id & 1u) FlipMove(chosen);
    PlaceAfter(current, chosen);
  }
}

void MoveList::ParentEatsChild(VertMove* parent, VertMove* child) {
  Changed();
  parent->DropIndex();
  Vert* v = child->head;
  while (v) {
    Vert* following = v->next;
    parent->InsertAfter(parent->tail, v);
    parent->Widen(*v);
    v = following;
  }
  EmptyOut(child);
}

void MoveList::Combine() {
  Changed();
  const std::vector<VertMove*> sequence = Sequence();
  for (std::size_t i = 0; i < sequence.size(); ++i) sequence[i]->index = static_cast<int>(i);
  for (VertMove* a : sequence) {
    if (a->count == 0) continue;
    for (VertMove* b : sequence) {
      if (b == a || b->count == 0 || b->island != a->island) continue;
      const double low = a->minY - kCombineTolerance;
      const double high = a->maxY + kCombineTolerance;
      const bool touches = (low < b->maxY && b->maxY < high) || (low < b->minY && b->minY < high);
      if (touches) ParentEatsChild(a, b);
    }
  }
}

void MoveList::OrderMovesTop() {
  Changed();
  std::vector<VertMove*> sequence = Sequence();
  for (VertMove* m : sequence) {
    if (m->count == 0) m->maxY = m->minY = kEmptyMoveY;
  }
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    float top = sequence[i]->maxY;
    std::size_t highest = i;
    for (std::size_t j = i + 1; j < sequence.size(); ++j) {
      if (sequence[j]->island == sequence[i]->island && sequence[j]->maxY > top) {
        top = sequence[j]->maxY;
        highest = j;
      }
    }
    std::swap(sequence[i], sequence[highest]);
  }
  Relink(sequence);
}

void MoveList::OrderLeft() {
  Changed();
  std::vector<Vert*> segments;
  for (VertMove* m = firstMove_; m; m = m->next) {
    m->DropIndex();
    segments.clear();
    for (Vert* v = m->head; v; v = v->next) {
      if (!(v->x1 > v->x0)) v->Reverse();
      segments.push_back(v);
    }
    // Stable, like picking the first smallest start each time; a start that
    // is not a number sorts last.
    std::stable_sort(segments.begin(), segments.end(), [](const Vert* a, const Vert* b) {
      if (std::isnan(a->x0)) return false;
      if (std::isnan(b->x0)) return true;
      return a->x0 < b->x0;
    });
    for (std::size_t i = 0; i < segments.size(); ++i) {
      segments[i]->prev = i > 0 ? segments[i - 1] : nullptr;
      segments[i]->next = i + 1 < segments.size() ? segments[i + 1] : nullptr;
    }
    if (!segments.empty()) {
      m->head = segments.front();
      m->tail = segments.back();
    }
  }
}

void MoveList::RemoveShorties(float min) {
  Changed();
  for (VertMove* m = firstMove_; m; m = m->next) {
    if (m->length < min) m->island = kIslandTooShort;
  }
}

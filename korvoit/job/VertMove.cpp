// One move: a chain of segments with its bounding box, and the orderings
// done inside it.
#include "korvoit/job/MoveIndex.h"
#include "korvoit/job/MoveOrdering.h"
#include "korvoit/job/PointGrid.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDegreesPerRadian = 57.29577951471995;

}  // namespace

// Swaps the end points only. The links stay, and so do a gap and angle already computed, so turn
// segments before CalcDistances.
void Vert::Reverse() {
  std::swap(x0, x1);
  std::swap(y0, y1);
}

VertMove::VertMove(Vert* first, int island)
    : count(1),
      head(first),
      tail(first),
      maxX(std::max(first->x0, first->x1)),
      minX(std::min(first->x0, first->x1)),
      maxY(std::max(first->y0, first->y1)),
      minY(std::min(first->y0, first->y1)),
      island(island) {
  first->next = first->prev = nullptr;
  ++MoveList::Movecount;
}

VertMove::~VertMove() { --MoveList::Movecount; }

// Callers that change the chain without telling the index drop it here; the next AddToListClosest
// builds a new one.
void VertMove::DropIndex() { closest_.reset(); }

// Must run after InsertAfter: count 1 with v at the head is how it knows that the old box no
// longer counts.
void VertMove::Widen(const Vert& v) {
  if (count == 1 && head == &v) {
    // The first segment of a move that was emptied: its box starts afresh.
    maxX = std::max(v.x0, v.x1);
    minX = std::min(v.x0, v.x1);
    maxY = std::max(v.y0, v.y1);
    minY = std::min(v.y0, v.y1);
    return;
  }
  maxX = std::max({maxX, v.x0, v.x1});
  minX = std::min({minX, v.x0, v.x1});
  maxY = std::max({maxY, v.y0, v.y1});
  minY = std::min({minY, v.y0, v.y1});
}

// A null after means the front. AddToList passes tail, which is null for an empty move, so the
// first segment becomes both head and tail.
void VertMove::InsertAfter(Vert* after, Vert* vert) {
  vert->prev = after;
  vert->next = after ? after->next : head;
  if (vert->next) {
    vert->next->prev = vert;
  } else {
    tail = vert;
  }
  if (after) {
    after->next = vert;
  } else {
    head = vert;
  }
  ++count;
}

// Takes the segment out of the chain without freeing it or shrinking the box.
void VertMove::Unlink(Vert* vert) {
  if (vert->prev) {
    vert->prev->next = vert->next;
  } else {
    head = vert->next;
  }
  if (vert->next) {
    vert->next->prev = vert->prev;
  } else {
    tail = vert->prev;
  }
  vert->next = vert->prev = nullptr;
  --count;
}

void VertMove::AddToList(Vert* vert) {
  DropIndex();
  InsertAfter(tail, vert);
  Widen(*vert);
}

// Asks the index for a place and direction, and appends at the tail if it names no place. The
// segment is turned before it is linked, and the index hears of it only once it is in the chain.
void VertMove::AddToListClosest(Vert* vert) {
  if (!closest_ || !closest_->Fits(*this)) closest_ = std::make_unique<ClosestIndex>(*this);
  const ClosestIndex::Choice choice = closest_->Find(*vert);
  if (choice.reverse) vert->Reverse();
  InsertAfter(choice.after ? choice.after : tail, vert);
  Widen(*vert);
  closest_->Added(vert, *this);
}

// Adds to length and gapSum without clearing them, so a second call would count the move twice.
void VertMove::CalcDistances() {
  for (Vert* v = head; v; v = v->next) {
    length += v->length;
    // The last segment takes its angle against the head but gets no gap, as nothing follows it.
    Vert* following = v->next ? v->next : head;
    if (v->next) {
      v->gap = static_cast<float>(VertDistance(v->x1, v->y1, following->x0, following->y0));
      gapSum += v->gap;
    }
    const double ax = static_cast<double>(v->x1) - v->x0, ay = static_cast<double>(v->y1) - v->y0;
    const double bx = static_cast<double>(following->x1) - following->x0;
    const double by = static_cast<double>(following->y1) - following->y0;
    const double cross = ax * by - ay * bx;
    // A segment of zero length also gives cross product 0, so leaving here keeps the division
    // below from dividing by zero.
    if (cross == 0.0) {
      v->angle = 0.0f;
      continue;
    }
    // Clamped: rounding may push the cosine of a straight turn past 1.
    const double cosine = std::clamp(
        (ax * bx + ay * by) / (std::sqrt(ax * ax + ay * ay) * std::sqrt(bx * bx + by * by)), -1.0,
        1.0);
    double degrees = std::acos(cosine) * kDegreesPerRadian;
    // Angles run counterclockwise from 0 to 360: heading (1, 0) then (0, 1) gives cross 1 and 90
    // degrees, while (1, 0) then (0, -1) gives cross -1 and 360 - 90 = 270.
    if (cross < 0.0) degrees = 360.0 - degrees;
    v->angle = static_cast<float>(degrees);
  }
}

// Greedy chain: the first segment stays put, and each step takes the free segment with an end
// nearest to the current end point.
void VertMove::Order() {
  DropIndex();
  if (count < 2) return;
  std::vector<Vert*> segments;
  segments.reserve(count);
  for (Vert* v = head; v; v = v->next) segments.push_back(v);
  const std::size_t n = segments.size();

  std::vector<PointGrid::Point> points;
  points.reserve(2 * n);
  for (std::size_t i = 1; i < n; ++i) {
    // Segment i owns ids 2i for its start and 2i + 1 for its end. Id 7 therefore means segment 3,
    // entered at its end and so reversed.
    points.push_back({segments[i]->x0, segments[i]->y0, static_cast<uint32_t>(2 * i)});
    points.push_back({segments[i]->x1, segments[i]->y1, static_cast<uint32_t>(2 * i + 1)});
  }
  PointGrid grid;
  grid.Build(std::move(points));

  std::vector<char> taken(n, 0);
  taken[0] = 1;
  std::size_t firstFree = 1;
  std::vector<Vert*> chain;
  chain.reserve(n);
  chain.push_back(segments[0]);
  Vert* current = segments[0];
  while (chain.size() < n) {
    const NearestPoint choice = FindNearest(grid, current->x1, current->y1);
    std::size_t next;
    bool reverse = false;
    if (choice.found) {
      next = choice.id / 2;
      reverse = (choice.id & 1) != 0;
    } else {
      // Nothing measurable (a coordinate is not a number): keep list order.
      while (taken[firstFree]) ++firstFree;
      next = firstFree;
    }
    taken[next] = 1;
    // Both ends go, or a later search could pick this segment again.
    grid.Remove(static_cast<uint32_t>(2 * next));
    grid.Remove(static_cast<uint32_t>(2 * next + 1));
    current = segments[next];
    if (reverse) current->Reverse();
    chain.push_back(current);
  }

  head = chain.front();
  tail = chain.back();
  for (std::size_t i = 0; i < n; ++i) {
    chain[i]->prev = i > 0 ? chain[i - 1] : nullptr;
    chain[i]->next = i + 1 < n ? chain[i + 1] : nullptr;
  }
}

// Turns the head if its start lies nearer to the second segment: from (0, 0) to (9, 0) with the
// second starting at (1, 0), 1 < 8 reverses it. A tie changes nothing.
void VertMove::CheckFirst() {
  if (count < 2) return;
  DropIndex();
  const Vert* second = head->next;
  if (VertDistance(head->x0, head->y0, second->x0, second->y0) <
      VertDistance(head->x1, head->y1, second->x0, second->y0)) {
    head->Reverse();
  }
}

// Moves the tail to the front, undirected changes aside, when its end is nearer to the head's
// start than its own start is to the segment before it.
void VertMove::CheckLast() {
  if (count < 2) return;
  DropIndex();
  Vert* last = tail;
  const Vert* beforeLast = tail->prev;
  if (VertDistance(last->x1, last->y1, head->x0, head->y0) <
      VertDistance(beforeLast->x1, beforeLast->y1, last->x0, last->y0)) {
    Unlink(last);
    InsertAfter(nullptr, last);
  }
}

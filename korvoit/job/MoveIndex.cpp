#include "korvoit/job/MoveIndex.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Key distance between neighbouring segments after a relabelling: room for
// 32 insertions at one place before the next one.
constexpr uint64_t kKeyStep = uint64_t{1} << 32;
// A grid is rebuilt once it holds this many times the points it was built for.
constexpr std::size_t kGrowthFactor = 2;
constexpr std::size_t kMinGridPoints = 16;
// Island search: a candidate must lie nearer than this.
constexpr double kIslandSearchBound = 9999.99;

bool StrictlyInside(const VertMove& move, float x, float y) {
  return move.minX < x && x < move.maxX && move.minY < y && y < move.maxY;
}

}  // namespace

bool YKey(float y, uint32_t* key) {
  if (std::isnan(y)) return false;
  if (y == 0.0f) y = 0.0f;  // -0 equals 0
  std::memcpy(key, &y, sizeof y);
  return true;
}

ClosestIndex::ClosestIndex(const VertMove& move) {
  uint64_t key = 0;
  for (Vert* v = move.head; v; v = v->next) {
    key += kKeyStep;
    keys_[v] = key;
    Index(v);
  }
  RebuildGrid();
  head_ = move.head;
  tail_ = move.tail;
  count_ = move.count;
}

bool ClosestIndex::Fits(const VertMove& move) const {
  return move.head == head_ && move.tail == tail_ && move.count == count_;
}

uint64_t ClosestIndex::Key(const Vert* vert) const {
  const auto it = keys_.find(vert);
  return it == keys_.end() ? std::numeric_limits<uint64_t>::max() : it->second;
}

void ClosestIndex::Index(Vert* vert) {
  byId_.push_back(vert);
  uint32_t y;
  if (YKey(vert->y0, &y)) byY_[y].push_back(vert);
  if (vert->y1 != vert->y0 && YKey(vert->y1, &y)) byY_[y].push_back(vert);
}

void ClosestIndex::RebuildGrid() {
  std::vector<PointGrid::Point> points;
  points.reserve(byId_.size());
  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  double maxX = -minX, maxY = -minX;
  for (std::size_t id = 0; id < byId_.size(); ++id) {
    const Vert* v = byId_[id];
    points.push_back({v->x1, v->y1, static_cast<uint32_t>(id)});
    if (!std::isfinite(v->x1) || !std::isfinite(v->y1)) continue;
    minX = std::min(minX, static_cast<double>(v->x1));
    minY = std::min(minY, static_cast<double>(v->y1));
    maxX = std::max(maxX, static_cast<double>(v->x1));
    maxY = std::max(maxY, static_cast<double>(v->y1));
  }
  if (minX > maxX) minX = minY = maxX = maxY = 0.0;
  // Room on every side, so a move that grows outward rebuilds only now and
  // then.
  const double margin = std::max({maxX - minX, maxY - minY, 1.0});
  ends_.Build(std::move(points), minX - margin, minY - margin, maxX + margin, maxY + margin);
}

void ClosestIndex::Relabel(const VertMove& move) {
  uint64_t key = 0;
  for (const Vert* v = move.head; v; v = v->next) {
    key += kKeyStep;
    keys_[v] = key;
  }
}

void ClosestIndex::Added(Vert* vert, const VertMove& move) {
  const uint64_t before = vert->prev ? Key(vert->prev) : 0;
  const uint64_t after = vert->next ? Key(vert->next) : before + 2 * kKeyStep;
  if (after > before && after - before >= 2) {
    keys_[vert] = before + (after - before) / 2;
  } else {
    Relabel(move);
  }
  Index(vert);
  const uint32_t id = static_cast<uint32_t>(byId_.size() - 1);
  const bool finite = std::isfinite(vert->x1) && std::isfinite(vert->y1);
  if ((finite && !ends_.Covers(vert->x1, vert->y1)) ||
      ends_.Live() + 1 > kGrowthFactor * std::max(ends_.Built(), kMinGridPoints)) {
    RebuildGrid();
  } else {
    ends_.Insert({vert->x1, vert->y1, id});
  }
  head_ = move.head;
  tail_ = move.tail;
  count_ = move.count;
}

ClosestIndex::Choice ClosestIndex::Find(const Vert& vert) const {
  // The segment whose end is nearest to the new start.
  Vert* best = nullptr;
  double bestDistance = kFarAway;
  uint64_t bestKey = 0;
  ends_.Search(
      vert.x0, vert.y0,
      [&](const PointGrid::Point& p, double d) {
        Vert* s = byId_[p.id];
        if (d < bestDistance) {
          best = s;
          bestDistance = d;
          bestKey = Key(s);
        } else if (best && d == bestDistance && Key(s) < bestKey) {
          best = s;
          bestKey = Key(s);
        }
      },
      [&] { return bestDistance; });

  // A segment with an end on the new end's Y whose end lies nearer still to
  // the new end takes the new segment reversed.
  Vert* flipped = nullptr;
  double flippedDistance = bestDistance;
  uint64_t flippedKey = 0;
  uint32_t y;
  if (YKey(vert.y1, &y)) {
    const auto it = byY_.find(y);
    if (it != byY_.end()) {
      for (Vert* s : it->second) {
        const double d = VertDistance(vert.x1, vert.y1, s->x1, s->y1);
        const uint64_t key = Key(s);
        if (d < flippedDistance || (flipped && d == flippedDistance && key < flippedKey)) {
          flipped = s;
          flippedDistance = d;
          flippedKey = key;
        }
      }
    }
  }
  if (flipped) return {flipped, true};
  return {best, false};
}

IslandFinder::IslandFinder(const MoveList& list) {
  std::vector<PointGrid::Point> points;
  std::vector<BoxGrid::Box> boxes;
  for (const VertMove* m = list.FirstMove(); m; m = m->next) {
    if (m->type == kVertTypeOuterBorder || m->inside || !m->head) continue;
    const uint32_t number = static_cast<uint32_t>(moves_.size());
    moves_.push_back(m);
    boxes.push_back({m->minX, m->minY, m->maxX, m->maxY, number});
    for (const Vert* s = m->head; s; s = s->next) {
      points.push_back({s->x0, s->y0, static_cast<uint32_t>(moveOf_.size())});
      moveOf_.push_back(number);
    }
  }
  starts_.Build(std::move(points));
  boxes_.Build(boxes);
  holdsEnd_.assign(moves_.size(), 0);
  holdsStart_.assign(moves_.size(), 0);
}

bool IslandFinder::MarkHolders(float x, float y, std::vector<char>& marks,
                               std::vector<uint32_t>& marked) const {
  bool any = false;
  boxes_.Any(x, y, x, y, [&](uint32_t number) {
    if (!marks[number] && StrictlyInside(*moves_[number], x, y)) {
      marks[number] = 1;
      marked.push_back(number);
      any = true;
    }
    return false;
  });
  return any;
}

int IslandFinder::Find(float x0, float y0, float x1, float y1) {
  // Each start point's candidate distance is its distance to the nearer end
  // of the searched segment, and the other end must lie inside the point's
  // move. One search around each end finds the points whose nearer end it is.
  double best = kIslandSearchBound;
  uint32_t bestId = 0;
  bool found = false;
  auto consider = [&](uint32_t id, double d) {
    if (d < best || (found && d == best && id < bestId)) {
      best = d;
      bestId = id;
      found = true;
    }
  };
  auto bound = [&] { return best; };
  marked_.clear();
  if (MarkHolders(x1, y1, holdsEnd_, marked_)) {
    starts_.Search(
        x0, y0,
        [&](const PointGrid::Point& p, double d0) {
          if (!holdsEnd_[moveOf_[p.id]]) return;
          if (d0 < VertDistance(x1, y1, p.x, p.y)) consider(p.id, d0);
        },
        bound);
  }
  for (uint32_t number : marked_) holdsEnd_[number] = 0;
  marked_.clear();
  if (MarkHolders(x0, y0, holdsStart_, marked_)) {
    starts_.Search(
        x1, y1,
        [&](const PointGrid::Point& p, double d1) {
          if (!holdsStart_[moveOf_[p.id]]) return;
          if (!(VertDistance(x0, y0, p.x, p.y) < d1)) consider(p.id, d1);
        },
        bound);
  }
  for (uint32_t number : marked_) holdsStart_[number] = 0;
  return found ? moves_[moveOf_[bestId]]->island : -1;
}

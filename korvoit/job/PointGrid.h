// Uniform grids that find candidates for the move ordering's searches:
// PointGrid visits points in rings around a query point so a nearest-point
// search stops once no unvisited point can beat the best one; BoxGrid hands
// out the boxes (of segments or moves) that may meet a query box. Both only
// narrow the candidates: the caller applies its own rule to each, so a search
// decides exactly what a scan over every point or segment would.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

// Distance between two points as every ordering decision measures it.
inline double VertDistance(double ax, double ay, double bx, double by) {
  const double dx = ax - bx;
  const double dy = ay - by;
  return std::sqrt(dx * dx + dy * dy);
}

// Items by cell, each cell's in the order they were added: one array of
// items chained cell by cell, so filling a grid allocates a few times, not
// once per cell.
template <class T>
class CellChains {
 public:
  // cells empty cells; room for about items items.
  void Reset(std::size_t cells, std::size_t items) {
    head_.assign(cells, kEnd);
    tail_.assign(cells, kEnd);
    items_.clear();
    next_.clear();
    items_.reserve(items);
    next_.reserve(items);
  }
  void Add(std::size_t cell, const T& item) {
    const auto at = static_cast<uint32_t>(items_.size());
    items_.push_back(item);
    next_.push_back(kEnd);
    if (head_[cell] == kEnd) {
      head_[cell] = at;
    } else {
      next_[tail_[cell]] = at;
    }
    tail_[cell] = at;
  }
  std::size_t Cells() const { return head_.size(); }
  template <class Visit>
  void ForEach(std::size_t cell, Visit&& visit) const {
    for (uint32_t i = head_[cell]; i != kEnd; i = next_[i]) visit(items_[i]);
  }
  // Visits until visit returns true; whether it did.
  template <class Visit>
  bool Any(std::size_t cell, Visit&& visit) const {
    for (uint32_t i = head_[cell]; i != kEnd; i = next_[i])
      if (visit(items_[i])) return true;
    return false;
  }

 private:
  static constexpr uint32_t kEnd = std::numeric_limits<uint32_t>::max();
  std::vector<uint32_t> head_, tail_, next_;
  std::vector<T> items_;
};

class PointGrid {
 public:
  struct Point {
    float x;
    float y;
    uint32_t id;  // caller's number; unique among the grid's points
  };

  // Builds over the points' bounding box with about one point per cell.
  void Build(std::vector<Point> points);
  // Builds over the given bounds, which must hold every finite point.
  void Build(std::vector<Point> points, double minX, double minY, double maxX, double maxY);

  // True when a point at (x, y) lies inside the grid's bounds.
  bool Covers(float x, float y) const;
  // Adds a point that the grid covers (or that has a non-finite coordinate).
  void Insert(const Point& point);
  // Removes the point with this id; a removed or unknown id is ignored.
  void Remove(uint32_t id);
  std::size_t Live() const { return live_; }
  std::size_t Built() const { return built_; }

  // Calls visit(point, distance) for every live point that may lie within
  // bound() of (qx, qy), nearest cells first; bound() is asked again after
  // every visit, so a visitor that lowers it shortens the search. Points at
  // exactly bound() are still visited, so ties reach the visitor.
  template <class Visit, class Bound>
  void Search(double qx, double qy, Visit&& visit, Bound&& bound) const;

 private:
  enum State : char { kAbsent = 0, kLive = 1, kRemoved = 2 };
  bool Dead(uint32_t id) const { return id >= state_.size() || state_[id] != kLive; }
  int CellX(double x) const;
  int CellY(double y) const;
  // Least distance from (qx, qy) to the cell, a little under the true value
  // so rounding never hides a point.
  double CellDistance(double qx, double qy, int ix, int iy) const;
  template <class Visit>
  void VisitCell(double qx, double qy, int ix, int iy, Visit& visit) const;
  void Compact();

  double minX_ = 0.0, minY_ = 0.0, maxX_ = -1.0, maxY_ = -1.0;
  double cell_ = 1.0;
  double slack_ = 0.0;  // rounding allowance of CellDistance
  int nx_ = 0, ny_ = 0;
  // The points of each cell in the order they came, chained through one
  // array (a vector per cell would cost an allocation per cell).
  CellChains<Point> cells_;
  std::vector<Point> odd_;    // points with a non-finite coordinate: always visited
  std::vector<State> state_;  // by id
  std::size_t live_ = 0;
  std::size_t built_ = 0;
  std::size_t stored_ = 0;  // points held, live or dead
};

template <class Visit>
void PointGrid::VisitCell(double qx, double qy, int ix, int iy, Visit& visit) const {
  cells_.ForEach(static_cast<std::size_t>(iy) * nx_ + ix, [&](const Point& p) {
    if (!Dead(p.id)) visit(p, VertDistance(qx, qy, p.x, p.y));
  });
}

template <class Visit, class Bound>
void PointGrid::Search(double qx, double qy, Visit&& visit, Bound&& bound) const {
  for (const Point& p : odd_) {
    if (!Dead(p.id)) visit(p, VertDistance(qx, qy, p.x, p.y));
  }
  if (nx_ == 0) return;
  if (!std::isfinite(qx) || !std::isfinite(qy)) {
    // No ring order from a point that is nowhere: every point is a candidate.
    for (int iy = 0; iy < ny_; ++iy)
      for (int ix = 0; ix < nx_; ++ix) VisitCell(qx, qy, ix, iy, visit);
    return;
  }
  const int cx = CellX(qx);
  const int cy = CellY(qy);
  int maxRing = cx;
  if (nx_ - 1 - cx > maxRing) maxRing = nx_ - 1 - cx;
  if (cy > maxRing) maxRing = cy;
  if (ny_ - 1 - cy > maxRing) maxRing = ny_ - 1 - cy;
  auto tryCell = [&](int ix, int iy) {
    if (ix < 0 || iy < 0 || ix >= nx_ || iy >= ny_) return;
    if (CellDistance(qx, qy, ix, iy) > bound()) return;
    VisitCell(qx, qy, ix, iy, visit);
  };
  for (int r = 0; r <= maxRing; ++r) {
    // Every cell of ring r lies at least r - 1 cells away from the query.
    if (r > 1 && (r - 1) * cell_ - 2.0 * slack_ > bound()) break;
    if (r == 0) {
      tryCell(cx, cy);
      continue;
    }
    for (int ix = cx - r; ix <= cx + r; ++ix) {
      tryCell(ix, cy - r);
      tryCell(ix, cy + r);
    }
    for (int iy = cy - r + 1; iy <= cy + r - 1; ++iy) {
      tryCell(cx - r, iy);
      tryCell(cx + r, iy);
    }
  }
}

// Outcome of a nearest-point search in which the smaller id wins a tie:
// with ids in list order (2 x position, + 1 for a segment's end) this is the
// first found by a scan in list order that tests a start before an end.
struct NearestPoint {
  double distance = std::numeric_limits<double>::infinity();
  uint32_t id = 0;
  bool found = false;

  void Consider(uint32_t candidate, double d) {
    if (d < distance || (found && d == distance && candidate < id)) {
      distance = d;
      id = candidate;
      found = true;
    }
  }
};

inline NearestPoint FindNearest(const PointGrid& grid, double x, double y) {
  NearestPoint nearest;
  grid.Search(
      x, y, [&](const PointGrid::Point& p, double d) { nearest.Consider(p.id, d); },
      [&] { return nearest.distance; });
  return nearest;
}

class BoxGrid {
 public:
  struct Box {
    float minX, minY, maxX, maxY;
    uint32_t id;  // caller's number
  };

  // Builds over the boxes' extent with about one box per cell.
  void Build(const std::vector<Box>& boxes);
  // Adds a box; one outside the extent goes into the edge cells.
  void Insert(const Box& box);

  // Calls visit(id) for every box that meets the query box, edges included,
  // until visit returns true, and returns whether it did. visit may also be
  // called for boxes that do not meet it, and for one box more than once.
  template <class Visit>
  bool Any(float minX, float minY, float maxX, float maxY, Visit&& visit) const;

 private:
  int CellX(double x) const;
  int CellY(double y) const;

  double minX_ = 0.0, minY_ = 0.0;
  double cell_ = 1.0;
  int nx_ = 0, ny_ = 0;
  CellChains<uint32_t> cells_;
  std::vector<uint32_t> wide_;  // spanning too many cells, or not finite
  std::vector<uint32_t> all_;
};

template <class Visit>
bool BoxGrid::Any(float minX, float minY, float maxX, float maxY, Visit&& visit) const {
  for (uint32_t id : wide_) {
    if (visit(id)) return true;
  }
  if (nx_ == 0) return false;
  if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) ||
      !std::isfinite(maxY)) {
    for (uint32_t id : all_) {
      if (visit(id)) return true;
    }
    return false;
  }
  const int x0 = CellX(minX), x1 = CellX(maxX);
  const int y0 = CellY(minY), y1 = CellY(maxY);
  for (int iy = y0; iy <= y1; ++iy) {
    for (int ix = x0; ix <= x1; ++ix) {
      if (cells_.Any(static_cast<std::size_t>(iy) * nx_ + ix, visit)) return true;
    }
  }
  return false;
}

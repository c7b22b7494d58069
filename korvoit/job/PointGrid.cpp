#include "korvoit/job/PointGrid.h"

#include <algorithm>
#include <limits>

namespace {

// Below this many points a grid is not worth shrinking after removals.
constexpr std::size_t kCompactMinimum = 64;
// A box spanning more cells than this is handed to every query instead of
// being filed into each cell it spans.
constexpr long kMaxCellsPerBox = 1024;

// Square cell side giving about one item per cell over a w x h box, never so
// small that one axis gets more cells than there are items.
double CellSide(double w, double h, std::size_t items) {
  const double n = static_cast<double>(std::max<std::size_t>(items, 1));
  double side = std::sqrt(w * h / n);
  side = std::max(side, std::max(w, h) / n);
  if (!(side > 0.0) || !std::isfinite(side)) side = 1.0;
  return side;
}

int CellCount(double extent, double side) {
  const double cells = std::floor(extent / side) + 1.0;
  if (!(cells >= 1.0)) return 1;
  // CellSide keeps this at most items + 1; the cap only guards odd extents.
  return static_cast<int>(std::min(cells, 1.0e6));
}

int ClampedCell(double v, double origin, double side, int cells) {
  const double f = std::floor((v - origin) / side);
  if (!(f > 0.0)) return 0;
  if (f >= cells - 1) return cells - 1;
  return static_cast<int>(f);
}

bool Finite(float x, float y) { return std::isfinite(x) && std::isfinite(y); }

}  // namespace

void PointGrid::Build(std::vector<Point> points) {
  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  double maxX = -minX, maxY = -minX;
  for (const Point& p : points) {
    if (!Finite(p.x, p.y)) continue;
    minX = std::min(minX, static_cast<double>(p.x));
    minY = std::min(minY, static_cast<double>(p.y));
    maxX = std::max(maxX, static_cast<double>(p.x));
    maxY = std::max(maxY, static_cast<double>(p.y));
  }
  if (minX > maxX) minX = minY = maxX = maxY = 0.0;
  Build(std::move(points), minX, minY, maxX, maxY);
}

void PointGrid::Build(std::vector<Point> points, double minX, double minY, double maxX,
                      double maxY) {
  minX_ = minX;
  minY_ = minY;
  maxX_ = maxX;
  maxY_ = maxY;
  const double w = maxX - minX, h = maxY - minY;
  cell_ = CellSide(w, h, points.size());
  nx_ = CellCount(w, cell_);
  ny_ = CellCount(h, cell_);
  slack_ = cell_ * 1e-6 +
           1e-9 * (std::fabs(minX) + std::fabs(maxX) + std::fabs(minY) + std::fabs(maxY) + 1.0);
  cells_.Reset(static_cast<std::size_t>(nx_) * ny_, points.size());
  odd_.clear();
  state_.clear();
  live_ = stored_ = 0;
  for (const Point& p : points) Insert(p);
  built_ = live_;
}

bool PointGrid::Covers(float x, float y) const {
  return x >= minX_ && x <= maxX_ && y >= minY_ && y <= maxY_;
}

void PointGrid::Insert(const Point& point) {
  if (point.id >= state_.size()) state_.resize(static_cast<std::size_t>(point.id) + 1, kAbsent);
  state_[point.id] = kLive;
  if (!Finite(point.x, point.y) || nx_ == 0) {
    odd_.push_back(point);
  } else {
    cells_.Add(static_cast<std::size_t>(CellY(point.y)) * nx_ + CellX(point.x), point);
  }
  ++live_;
  ++stored_;
}

void PointGrid::Remove(uint32_t id) {
  if (id >= state_.size() || state_[id] != kLive) return;
  state_[id] = kRemoved;
  --live_;
  // Rings over mostly empty cells cost more than a rebuild: shrink the grid
  // to the points that are left once three quarters have gone.
  if (stored_ > kCompactMinimum && live_ * 4 < stored_) Compact();
}

void PointGrid::Compact() {
  std::vector<Point> points;
  points.reserve(live_);
  for (const Point& p : odd_)
    if (!Dead(p.id)) points.push_back(p);
  for (std::size_t cell = 0; cell < cells_.Cells(); ++cell)
    cells_.ForEach(cell, [&](const Point& p) {
      if (!Dead(p.id)) points.push_back(p);
    });
  // Removed ids are absent from the new grid, so a late Remove is harmless.
  Build(std::move(points));
}

int PointGrid::CellX(double x) const { return ClampedCell(x, minX_, cell_, nx_); }
int PointGrid::CellY(double y) const { return ClampedCell(y, minY_, cell_, ny_); }

double PointGrid::CellDistance(double qx, double qy, int ix, int iy) const {
  const double lox = minX_ + ix * cell_ - slack_;
  const double hix = minX_ + (ix + 1) * cell_ + slack_;
  const double loy = minY_ + iy * cell_ - slack_;
  const double hiy = minY_ + (iy + 1) * cell_ + slack_;
  // Every point lies inside the bounds, so its cell's box holds it.
  const double dx = qx < lox ? lox - qx : qx > hix ? qx - hix : 0.0;
  const double dy = qy < loy ? loy - qy : qy > hiy ? qy - hiy : 0.0;
  return std::sqrt(dx * dx + dy * dy) * (1.0 - 1e-12) - slack_;
}

void BoxGrid::Build(const std::vector<Box>& boxes) {
  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  double maxX = -minX, maxY = -minX;
  for (const Box& b : boxes) {
    if (!Finite(b.minX, b.minY) || !Finite(b.maxX, b.maxY)) continue;
    minX = std::min(minX, static_cast<double>(b.minX));
    minY = std::min(minY, static_cast<double>(b.minY));
    maxX = std::max(maxX, static_cast<double>(b.maxX));
    maxY = std::max(maxY, static_cast<double>(b.maxY));
  }
  if (minX > maxX) minX = minY = maxX = maxY = 0.0;
  minX_ = minX;
  minY_ = minY;
  cell_ = CellSide(maxX - minX, maxY - minY, boxes.size());
  nx_ = CellCount(maxX - minX, cell_);
  ny_ = CellCount(maxY - minY, cell_);
  cells_.Reset(static_cast<std::size_t>(nx_) * ny_, boxes.size());
  wide_.clear();
  all_.clear();
  for (const Box& b : boxes) Insert(b);
}

void BoxGrid::Insert(const Box& b) {
  all_.push_back(b.id);
  if (!Finite(b.minX, b.minY) || !Finite(b.maxX, b.maxY)) {
    wide_.push_back(b.id);
    return;
  }
  // Cells are found by the same rounding as a query's, and clamped alike,
  // so a box meeting the query shares a cell with it.
  const int x0 = CellX(b.minX), x1 = CellX(b.maxX);
  const int y0 = CellY(b.minY), y1 = CellY(b.maxY);
  if (static_cast<long>(x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerBox) {
    wide_.push_back(b.id);
    return;
  }
  for (int iy = y0; iy <= y1; ++iy)
    for (int ix = x0; ix <= x1; ++ix) cells_.Add(static_cast<std::size_t>(iy) * nx_ + ix, b.id);
}

int BoxGrid::CellX(double x) const { return ClampedCell(x, minX_, cell_, nx_); }
int BoxGrid::CellY(double y) const { return ClampedCell(y, minY_, cell_, ny_); }

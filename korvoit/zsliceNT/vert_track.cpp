#include "korvoit/zsliceNT/vert_track.h"

#include <cmath>
#include <utility>

namespace {

// Largest cell index; a box's extent is spread over 11 cell widths so that
// its maximum lands in the last cell.
constexpr int kLastCell = kGridCells - 1;
constexpr double kGridSpan = 11.0;

// Angle steps of the directional search, in radians.
constexpr double kOneDegree = 0.017453292;
constexpr double kEightyNineDegrees = 1.5533435080000002;
constexpr double kNinetyOneDegrees = 1.588250092;
constexpr double kOneSeventyNineDegrees = 3.124139361589793;
constexpr double kOneEightyOneDegrees = 3.159045945589793;
// Half-width of the cone around the search direction (3 degrees).
constexpr double kSearchCone = 0.052359878;
// Deviations within half a degree count as equal; then the nearer cell wins.
constexpr float kSameDeviation = 0.0087266463f;
// Deviations past half a turn are measured the other way round.
constexpr float kHalfTurn = 3.142f;
constexpr float kFullTurn = 6.284f;
// Start of the farthest-candidate search: below any squared distance.
constexpr double kNoCandidate = -1e30;
// Chain ends this close across the search line count as lying on it.
constexpr int kEndBand = 3;

int truncated(double v) { return static_cast<int>(v); }

int cell_index(double scaled) {
  if (!(scaled >= 0.0)) return 0;  // also NaN
  if (scaled >= static_cast<double>(kLastCell)) return kLastCell;
  return static_cast<int>(scaled);
}

double squared_distance(int x0, int y0, int x1, int y1) {
  const double dx = static_cast<double>(x1) - x0;
  const double dy = static_cast<double>(y1) - y0;
  return dx * dx + dy * dy;
}

double direction(int from_x, int from_y, int to_x, int to_y) {
  return std::atan2(static_cast<double>(to_y) - from_y, static_cast<double>(to_x) - from_x);
}

// Frees a detached chain (vertices without owner) that v ends, or the ring v
// lies in.
void free_chain(VERTEX* v) {
  if (v->prev != nullptr && v->next != nullptr) {
    v->prev->next = nullptr;  // a ring: opened in front of v
  } else if (v->next == nullptr) {
    // v is the chain's last vertex: walk back to its first.
    while (v->prev != nullptr) v = v->prev;
  }
  while (v != nullptr) {
    VERTEX* following = v->next;
    v->owner = nullptr;
    delete v;
    v = following;
  }
}

}  // namespace

void VERT_TRACK::reverse() {
  VERTEX* start = vertex;
  if (start == nullptr) return;
  // Walk from this end to the other one (or once round a ring).
  const bool forward = start->next != nullptr;
  VERTEX* v = start;
  do {
    VERTEX* following = forward ? v->next : v->prev;
    std::swap(v->next, v->prev);
    v = following;
  } while (v != nullptr && v != start);
}

GRID::~GRID() {
  for (auto& column : cell) {
    for (VERT_TRACK*& head : column) {
      while (head != nullptr) {
        VERT_TRACK* t = head;
        if (t->vertex != nullptr) {
          free_chain(t->vertex);
          if (t->partner != t) t->partner->vertex = nullptr;  // the same chain
        }
        remove_vert_track(t);
      }
    }
  }
}

void GRID::setup(const DPOINT& min, const DPOINT& max) {
  xoffset = -min.x;
  yoffset = -min.y;
  xscale = (max.x - min.x) != 0.0 ? kGridSpan / (max.x - min.x) : 0.0;
  yscale = (max.y - min.y) != 0.0 ? kGridSpan / (max.y - min.y) : 0.0;
}

int GRID::column_of(double x) const { return cell_index((x + xoffset) * xscale); }

int GRID::row_of(double y) const { return cell_index((y + yoffset) * yscale); }

VERT_TRACK* GRID::push_vert_track(VERTEX* v) {
  auto* t = new VERT_TRACK(v);  // owned by the cell list from here on
  t->col = column_of(v->x);
  t->row = row_of(v->y);
  VERT_TRACK*& head = cell[t->col][t->row];
  t->next = head;
  if (head != nullptr) head->prev = t;
  head = t;
  return t;
}

void GRID::remove_vert_track(VERT_TRACK* t) {
  if (t == nullptr) return;
  if (t->prev != nullptr) {
    t->prev->next = t->next;
  } else {
    cell[t->col][t->row] = t->next;
  }
  if (t->next != nullptr) t->next->prev = t->prev;
  delete t;
}

void GRID::select_first_point(int col, int row, float angle, int ref_col, int ref_row,
                              int& best_col, int& best_row, int& best_distance,
                              float& best_deviation) {
  best_col = col;
  best_row = row;
  best_distance = (col - ref_col) * (col - ref_col) + (row - ref_row) * (row - ref_row);
  best_deviation = std::fabs(
      angle - std::atan2(static_cast<float>(row - ref_row), static_cast<float>(col - ref_col)));
}

bool GRID::check_current_vertex(int col, int row, float angle, int ref_col, int ref_row,
                                int& best_col, int& best_row, int& best_distance,
                                float& best_deviation) {
  float deviation = std::fabs(
      angle - std::atan2(static_cast<float>(row - ref_row), static_cast<float>(col - ref_col)));
  if (deviation > kHalfTurn) deviation = kFullTurn - deviation;
  const int distance = (col - ref_col) * (col - ref_col) + (row - ref_row) * (row - ref_row);
  const bool clearly_better = deviation < best_deviation - kSameDeviation;
  const bool as_good_and_near =
      std::fabs(deviation - best_deviation) <= kSameDeviation && distance <= best_distance;
  if (!clearly_better && !as_good_and_near) return false;
  best_col = col;
  best_row = row;
  best_distance = distance;
  best_deviation = deviation;
  return true;
}

int GRID::determine_quadrant(int& c0, int& c1, int& r0, int& r1, double angle, int col, int row) {
  auto window = [&](int a0, int a1, int b0, int b1, int code) {
    c0 = a0;
    c1 = a1;
    r0 = b0;
    r1 = b1;
    return code;
  };
  auto in = [angle](double lo, double hi) { return angle >= lo && angle <= hi; };
  if (in(kOneDegree, kEightyNineDegrees)) {
    return window(col, col + 2, row, row + 2, QUADRANT_UP_RIGHT);
  }
  if (in(kNinetyOneDegrees, kOneSeventyNineDegrees)) {
    return window(col - 1, col + 1, row, row + 2, QUADRANT_UP_LEFT);
  }
  if (in(-kEightyNineDegrees, -kOneDegree)) {
    return window(col, col + 2, row - 1, row + 1, QUADRANT_DOWN_RIGHT);
  }
  if (in(-kOneSeventyNineDegrees, -kNinetyOneDegrees)) {
    return window(col - 1, col + 1, row - 1, row + 1, QUADRANT_DOWN_LEFT);
  }
  if (in(-kOneEightyOneDegrees, -kOneSeventyNineDegrees) ||
      in(kOneSeventyNineDegrees, kOneEightyOneDegrees)) {
    return window(0, kLastCell, row, row + 1, QUADRANT_LEFT);
  }
  if (in(kEightyNineDegrees, kNinetyOneDegrees)) {
    return window(col, col + 1, 0, kLastCell, QUADRANT_UP);
  }
  if (in(-kNinetyOneDegrees, -kEightyNineDegrees)) {
    return window(col, col + 1, 0, kLastCell, QUADRANT_DOWN);
  }
  if (in(-kOneDegree, kOneDegree)) return window(0, kLastCell, row, row + 1, QUADRANT_RIGHT);
  return window(col, col + 1, row, row + 1, QUADRANT_NONE);
}

void GRID::do_directional_search(int c0, int c1, int r0, int r1, int& col, int& row, int& x, int& y,
                                 int current_x, int current_y, double angle) const {
  auto within_cone = [angle](double a) { return std::fabs(a - angle) <= kSearchCone; };
  auto in_window = [&](int c, int r) { return c >= c0 && c < c1 && r >= r0 && r < r1; };
  double best = kNoCandidate;
  for (int c = c0; c < c1; ++c) {
    for (int r = r0; r < r1; ++r) {
      if (!inside(c, r) || cell[c][r] == nullptr) continue;
      for (const VERT_TRACK* t = cell[c][r]; t != nullptr; t = t->next) {
        const int ex = truncated(t->vertex->x);
        const int ey = truncated(t->vertex->y);
        const int px = truncated(t->partner->vertex->x);
        const int py = truncated(t->partner->vertex->y);
        if (ex == current_x && ey == current_y) continue;
        if (!within_cone(direction(current_x, current_y, ex, ey))) continue;
        if (!within_cone(direction(current_x, current_y, px, py))) continue;
        const double d = squared_distance(current_x, current_y, ex, ey);
        if (d < best) continue;  // a later candidate wins a tie
        best = d;
        x = ex;
        y = ey;
        col = cell_column(ex);
        row = cell_row(ey);
        const int pcol = cell_column(px);
        const int prow = cell_row(py);
        if (!(px == current_x && py == current_y) && !in_window(pcol, prow)) {
          // The chain leads out of the window: continue from its far end.
          x = px;
          y = py;
          col = pcol;
          row = prow;
          best = squared_distance(current_x, current_y, px, py);
        }
      }
      if (best == kNoCandidate) {
        x = current_x;
        y = current_y;
      }
      current_x = x;
      current_y = y;
    }
  }
}

void GRID::find_closest_EndX(int c0, int c1, int r0, int r1, int& x1, int y, int& x2, int& y2,
                             int& min_x, int& min_x_y, int& max_x, int& max_x_y) const {
  for (int c = c0; c < c1; ++c) {
    for (int r = r0; r < r1; ++r) {
      if (!inside(c, r)) continue;
      for (const VERT_TRACK* t = cell[c][r]; t != nullptr; t = t->next) {
        const VERTEX* ends[2] = {t->vertex, t->partner->vertex};
        const int ey = truncated(ends[0]->y);
        const int py = truncated(ends[1]->y);
        if (std::abs(ey - y) > kEndBand || std::abs(py - y) > kEndBand) continue;
        for (const VERTEX* e : ends) {
          const int ex = truncated(e->x);
          const int ey2 = truncated(e->y);
          if (ex <= min_x) {
            min_x = ex;
            min_x_y = ey2;
          }
          if (ex >= max_x) {
            max_x = ex;
            max_x_y = ey2;
          }
        }
      }
    }
  }
  x1 = min_x;
  x2 = max_x;
  y2 = max_x_y;
}

void GRID::find_closest_EndY(int c0, int c1, int r0, int r1, int x, int& y1, int& x2, int& y2,
                             int& min_y_x, int& min_y, int& max_y_x, int& max_y) const {
  for (int c = c0; c < c1; ++c) {
    for (int r = r0; r < r1; ++r) {
      if (!inside(c, r)) continue;
      for (const VERT_TRACK* t = cell[c][r]; t != nullptr; t = t->next) {
        const VERTEX* ends[2] = {t->vertex, t->partner->vertex};
        const int ex = truncated(ends[0]->x);
        const int px = truncated(ends[1]->x);
        if (std::abs(ex - x) > kEndBand || std::abs(px - x) > kEndBand) continue;
        for (const VERTEX* e : ends) {
          const int ey = truncated(e->y);
          const int ex2 = truncated(e->x);
          if (ey <= min_y) {
            min_y = ey;
            min_y_x = ex2;
          }
          if (ey >= max_y) {
            max_y = ey;
            max_y_x = ex2;
          }
        }
      }
    }
  }
  y1 = min_y;
  x2 = max_y_x;
  y2 = max_y;
}

void GRID::merge(VERT_TRACK* a, VERT_TRACK* b) {
  if (a == nullptr || b == nullptr || a == b) return;
  auto is_last = [](const VERT_TRACK* t) { return t->vertex->next == nullptr; };
  auto is_first = [](const VERT_TRACK* t) { return t->vertex->prev == nullptr; };
  // Tracks lie on chain ends; a ring has no end to join.
  if ((!is_last(a) && !is_first(a)) || (!is_last(b) && !is_first(b))) return;

  VERT_TRACK* at_last = nullptr;   // the track whose vertex ends its chain at the joint
  VERT_TRACK* at_first = nullptr;  // the track whose vertex starts its chain there
  if (is_last(a) && is_first(b)) {
    at_last = a;
    at_first = b;
  } else if (is_first(a) && is_last(b)) {
    at_last = b;
    at_first = a;
  } else if (is_last(a)) {  // both last
    b->reverse();
    at_last = a;
    at_first = b;
  } else {  // both first
    a->reverse();
    at_last = a;
    at_first = b;
  }

  const bool one_chain = at_last->partner == at_first;
  VERTEX* gone = at_last->vertex;
  VERTEX* before = gone->prev;
  VERTEX* start = at_first->vertex;
  if (before == nullptr) {
    // A chain of one vertex: it simply disappears; the other chain keeps its end.
    gone->next = nullptr;
    gone->owner = nullptr;
    delete gone;
    remove_vert_track(at_last);
    return;
  }
  before->next = start;
  start->prev = before;
  gone->prev = nullptr;
  gone->next = nullptr;
  gone->owner = nullptr;
  delete gone;
  if (one_chain) {
    // The chain became a ring: one track remains, its own partner.
    remove_vert_track(at_last);
    at_first->partner = at_first;
    return;
  }
  VERT_TRACK* outer_last = at_last->partner;
  VERT_TRACK* outer_first = at_first->partner;
  remove_vert_track(at_last);
  // A chain of one vertex joined on stays an end: its vertex is now the far end.
  if (outer_first != at_first) remove_vert_track(at_first);
  outer_last->partner = outer_first;
  outer_first->partner = outer_last;
}

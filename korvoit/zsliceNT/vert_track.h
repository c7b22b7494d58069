// The end-point grid of the raw-output clean-up (POLYLIST::smooth_raw_polylist):
// a 12 x 12 grid over a layer's box whose cells list the ends of the layer's
// chains (VERT_TRACK), so that the chain to follow next is found among the
// few ends of one cell instead of among all chains.
//
// Ownership: while a chain's ends are tracked in a GRID the grid owns the
// chain's vertices (their polyline object is gone); destroying the grid frees
// the tracks and every chain still tracked. Taking a chain out (into a new
// POLYLINE) means removing its tracks first.
#pragma once

#include "korvoit/zsliceNT/vertex.h"

// One chain end in a cell of a GRID.
class VERT_TRACK {
 public:
  VERT_TRACK* next = nullptr;  // neighbours in the cell's list
  VERT_TRACK* prev = nullptr;
  VERTEX* vertex;       // the chain's end vertex
  VERT_TRACK* partner;  // the track of the other end; itself for a ring or one vertex
  int col = 0;          // the cell holding the track
  int row = 0;

  explicit VERT_TRACK(VERTEX* v) : vertex(v), partner(this) {}
  VERT_TRACK(const VERT_TRACK&) = delete;
  VERT_TRACK& operator=(const VERT_TRACK&) = delete;

  // Reverses the links of the chain this track's vertex ends (every vertex
  // swaps next and prev; positions and kinds stay where they are).
  void reverse();
};

// Cells per side of a GRID.
inline constexpr int kGridCells = 12;

// Codes of GRID::determine_quadrant: the direction class of an angle.
enum : int {
  QUADRANT_NONE = 0,
  QUADRANT_UP_RIGHT = 1,
  QUADRANT_UP_LEFT = 2,
  QUADRANT_DOWN_RIGHT = 3,
  QUADRANT_DOWN_LEFT = 4,
  QUADRANT_LEFT = 5,
  QUADRANT_UP = 6,
  QUADRANT_DOWN = 7,
  QUADRANT_RIGHT = 8
};

class GRID {
 public:
  VERT_TRACK* cell[kGridCells][kGridCells] = {};  // [column][row]: head of the cell's list
  double xscale = 0.0;
  double xoffset = 0.0;
  double yscale = 0.0;
  double yoffset = 0.0;

  GRID() = default;
  // Frees every track still in a cell and the chain it holds.
  ~GRID();
  GRID(const GRID&) = delete;
  GRID& operator=(const GRID&) = delete;

  // Covers the box (min)-(max): offsets minus the minimum, scales
  // 11 / extent (0 for an extent of 0).
  void setup(const DPOINT& min, const DPOINT& max);
  // Cell column / row of a coordinate: int((x + xoffset) * xscale), kept
  // within the grid.
  int column_of(double x) const;
  int row_of(double y) const;
  static bool inside(int col, int row) {
    return col >= 0 && col < kGridCells && row >= 0 && row < kGridCells;
  }

  // A new track for v pushed at the head of v's cell.
  VERT_TRACK* push_vert_track(VERTEX* v);
  // Takes t out of its cell and deletes it.
  void remove_vert_track(VERT_TRACK* t);

  // ---- Search helpers of the end-point grid (cell indices and chain ends
  // truncated to whole numbers; angles in radians). ----

  // (col, row) becomes the best cell, with its squared cell distance from
  // the reference cell and its deviation from angle.
  static void select_first_point(int col, int row, float angle, int ref_col, int ref_row,
                                 int& best_col, int& best_row, int& best_distance,
                                 float& best_deviation);
  // (col, row) replaces the best cell when its deviation is clearly smaller,
  // or about the same at no larger distance; returns true when it did.
  static bool check_current_vertex(int col, int row, float angle, int ref_col, int ref_row,
                                   int& best_col, int& best_row, int& best_distance,
                                   float& best_deviation);
  // Direction class of angle (QUADRANT_*) with the window of cells
  // [c0, c1) x [r0, r1) to search from (col, row).
  static int determine_quadrant(int& c0, int& c1, int& r0, int& r1, double angle, int col, int row);
  // The farthest chain end in the window lying, with its partner end, in
  // the direction angle from the current point (see vert_track.cpp).
  void do_directional_search(int c0, int c1, int r0, int r1, int& col, int& row, int& x, int& y,
                             int current_x, int current_y, double angle) const;
  // Over the window, of the chains whose two ends lie within 3 of y: the
  // end with the smallest x in (x1, y), the one with the largest in (x2, y2).
  // min_x/min_x_y and max_x/max_x_y are the running values (in and out).
  void find_closest_EndX(int c0, int c1, int r0, int r1, int& x1, int y, int& x2, int& y2,
                         int& min_x, int& min_x_y, int& max_x, int& max_x_y) const;
  // The same with x and y exchanged.
  void find_closest_EndY(int c0, int c1, int r0, int r1, int x, int& y1, int& x2, int& y2,
                         int& min_y_x, int& min_y, int& max_y_x, int& max_y) const;
  // Joins the chains ending at a and b so that a last vertex meets a first
  // one (reversing one chain when both ends are of the same kind); the last
  // vertex at the joint is freed. Both ends of one chain make it a ring.
  void merge(VERT_TRACK* a, VERT_TRACK* b);

 private:
  int cell_column(int x) const { return column_of(static_cast<double>(x)); }
  int cell_row(int y) const { return row_of(static_cast<double>(y)); }
};

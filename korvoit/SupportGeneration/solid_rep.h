// The part's solid occupancy on the support grid: per box the heights, in
// ascending order, at which the part's surface crosses the box's vertical
// centre line, each with the side the part lies on (+1 above a down-facing
// triangle, -1 below an up-facing one). Region finding builds it once per run;
// support generation asks it whether a point or span lies inside the part
// and where the nearest up-facing surface lies below a point. Heights are
// unsigned 16-bit thousandths of an inch.
#pragma once

#include "korvoit/SupportGeneration/grid_index.h"
#include "korvoit/base/linkedarray.h"

#include <cstdint>
#include <memory>
#include <vector>

class COMPONENT;
class N_TRIANGLE;

// One crossing of the part's surface with a box's centre line.
struct SOLID_CROSSING {
  std::uint16_t height;
  // +1: the part lies above (the triangle faces down); -1: below. 0 only
  // while the crossing is being removed.
  std::int16_t sign;
};

class SOLID_REP : public GRID_INDEX {
 public:
  // Points closer than this above the underside of the solid below them do
  // not count as inside the part (0.05 inch).
  static constexpr int kContainedDepth = 50;
  // Crossings closer than this in height are taken as one surface touching
  // itself.
  static constexpr int kTouchingDistance = 2;

  SOLID_REP() = default;
  // Over the component's extents in grid units with box grid_size.
  explicit SOLID_REP(COMPONENT& component);

  // Frees old lists; sets up over (min - 1) .. (max + box); every box empty.
  void initialize(int box, int min_x, int min_y, int max_x, int max_y);
  // mark_boxes for every triangle, then remove_nearly_touching and do_qv.
  void mark_triangles(LinkedArray<N_TRIANGLE>& triangles, int count);
  // One crossing per covered box centre; nothing for a vertical triangle
  // (flag 0x100).
  void mark_boxes(const N_TRIANGLE* triangle);
  // Inserts a crossing before the first one with a greater height (equal
  // heights keep their insertion order). Ignored outside the grid.
  void add_pt(int column, int row, std::uint16_t height, int sign);
  // Clean-ups after marking: cancels touching pairs and duplicates, then
  // keeps only the outermost of nested intervals.
  void remove_nearly_touching();
  void do_qv();

  // 1 when the box's list is empty or a sequence of [+1, -1] intervals;
  // 0 for an invalid list or a box outside the grid.
  int valid(int column, int row) const;
  // 1 when height z of the box lies more than kContainedDepth above the
  // underside of a solid interval (up to its top), or exactly on an
  // up-facing surface; 0 otherwise and outside the grid.
  int contained_ind(int column, int row, int z) const;
  int contained(int x, int y, int z) const;
  // Greatest height of a -1 crossing at or below z - clearance in the box of
  // (x, y); 0 when there is none or (x, y) is outside the grid.
  int GetClosestUpFacingSurfaceZ(int x, int y, int z, int clearance) const;
  // 1 when a solid interval (g, h) of the box of (x, y) has
  // g < z_low - margin and h > z_high + margin.
  int IsSolidContained(int x, int y, int z_low, int z_high, double margin) const;
  // The same over the 3 x 3 boxes around it (out-of-grid and empty boxes
  // skipped; every visited box must pass, and at least one is visited).
  int IsSolidContained3x3(int x, int y, int z_low, int z_high, double margin) const;
  // 1 when the part occupies some height strictly between z_low and z_high
  // in the box of (x, y): a solid interval (g, h) with g < z_high and
  // h > z_low. 0 outside the grid and for an empty box.
  int SolidWithin(int x, int y, int z_low, int z_high) const;
  int GetGridIncX() const { return x_inc; }
  int GetGridIncY() const { return y_inc; }
  // Sum over the box of (top - the crossing before it that is not a top).
  int length(int column, int row) const;
  // The part's volume in part units cubed, from the valid boxes.
  double volume() const;

  // Diagnostics on standard output.
  void print() const;
  void print(int column, int row) const;
  void check_integrity() const;
  // Frees all lists.
  void clear();

  // The box's crossings in ascending height; empty outside the grid.
  const std::vector<SOLID_CROSSING>& crossings(int column, int row) const;

 private:
  bool interval_contains(int column, int row, int z_low, int z_high, double margin) const;

  std::vector<std::vector<SOLID_CROSSING>> boxes_;  // [column][row], x_num * y_num
};

// The part's solid of a run (solid_rep, region-finding state record) is left
// by region finding for support generation of the same model and replaced by
// the next run.

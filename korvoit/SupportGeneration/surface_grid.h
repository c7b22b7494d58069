// Heights of one part surface over the support grid: one unsigned 16-bit
// height (thousandths of an inch) per box of a grid laid over the surface's
// outline, kEmptyHeight where the surface does not cover the box. Region
// finding fills one per up-facing surface and per down-facing region from the
// mesh and writes it into the region definition file; support generation
// reads it back and asks where a support must reach up to or may stand.
//
// The grid is set up over the outline's XY extents with box grid_size (the
// five-argument GRID_INDEX::setup), so a reader rebuilds it from the outline
// alone; the stored counts must agree with that.
#pragma once

#include "korvoit/SupportGeneration/grid_index.h"
#include "korvoit/SupportGeneration/n_polylist.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <vector>

class LIST;
class MASTER_GRID;
class N_TRIANGLE;
struct N2_VERTEX;

class SURFACE_GRID : public GRID_INDEX {
 public:
  // The surface's outline polygons; their extents are the grid's extents.
  std::unique_ptr<N_POLYLIST> outline;
  // 0, or -1 when the stream constructor met a short, inconsistent or
  // corrupt grid block (the grid is then empty, without boxes).
  int read_status = 0;

  // Takes the outline, recomputes its extents and sets the grid up over
  // them; every box starts empty for the creator to fill.
  explicit SURFACE_GRID(std::unique_ptr<N_POLYLIST> outline);
  // Reads the binary form with fp_read; check read_status afterwards.
  explicit SURFACE_GRID(std::FILE* stream);
  ~SURFACE_GRID() override;
  SURFACE_GRID(const SURFACE_GRID&) = delete;
  SURFACE_GRID& operator=(const SURFACE_GRID&) = delete;

  // Replaces the grid by one in binary form: the outline (polyline list
  // block), int32 x_num, int32 y_num, then x_num columns of y_num uint16
  // heights. The counts must be the ones the outline's extents give. 0; -1
  // with a message on a short read or counts that disagree with the outline.
  int fp_read(std::FILE* stream);
  // Writes the binary form. 0, or -1 when a write fails.
  int file_dump(std::FILE* stream);
  // "SURFACE_GRID\n", the outline's text form, "x_num: %i\t", "y_num: %i\n",
  // then every column's heights ("%6i" each) and a line end.
  void ascii_dump(std::FILE* stream);
  // Diagnostic text of the outline (vertex lines too under "-debug").
  virtual void PrintOn(std::ostream& out) const;

  // Height of a box; kEmptyHeight outside the grid.
  std::uint16_t height(int column, int row) const;
  // Sets a box's height; ignored outside the grid.
  void set_height(int column, int row, std::uint16_t value);
  // Every box empty.
  void clear_heights();

  // The box height at v when v lies within the outline's XY extents (bounds
  // included) over a covered box: *z = that height, 1. Otherwise *z = the
  // middle of the outline's z extent, 0.
  int z_value(const N2_VERTEX* v, int* z) const;
  // Smoothed height at v from its box and the four boxes half a box away
  // diagonally (empty ones filled from their neighbours). v should lie over
  // a covered box (call z_value first); outside the grid *z gets the middle
  // of the outline's z extent.
  void interp_z(const N2_VERTEX* v, int* z) const;
  // 1 when this outline's minimum z is below the other's, else 0.
  int compare_min_z(const SURFACE_GRID& other) const;
  void get_max(int* x, int* y, int* z) const;
  void get_min(int* x, int* y, int* z) const;

  // Copies the master's heights into every box (the master box at the same
  // place; outside the master the box is empty).
  void mark_from(const MASTER_GRID& master);
  // Empties the master boxes this grid covers.
  void reset_master(MASTER_GRID& master) const;
  // Writes the triangle's height into every box whose centre it covers.
  void mark_boxes(const N_TRIANGLE* triangle);
  // Empties every box, then marks each triangle (LIST of N_TRIANGLE*).
  void mark_boxes_from_trs(LIST* triangles);
  // Writes the heights of outline segments into the boxes they cross
  // (polygons: LIST of LIST* of N_SEGMENT*).
  void mark_boxes_from_segs(LIST* polygons);
  // Sets this grid up over the union of both outlines (same box size; else
  // nothing changes): each box takes this grid's height, else the other's,
  // the lower where both have one. The other's polylines move onto this
  // outline.
  void join(SURFACE_GRID& other);

 private:
  // Sets the grid up over the outline's XY extents and allocates empty boxes.
  void setup_from_outline();
  std::size_t box_count() const;

  std::vector<std::uint16_t> heights_;  // [column][row], x_num * y_num
};

std::ostream& operator<<(std::ostream& out, const SURFACE_GRID& grid);

// SURFACE_REGION: the support region under one down-facing surface of the
// part, an area whose underside must be held up. It is at once a REGION
// (parameters, support lines, triangles, the common record) and a
// SURFACE_GRID (the surface's height in every grid box), and adds the gusset
// bases traced down the part's walls from its outline and the coverage
// evaluators that tell whether the surface is already held.
//
// Record in the region definition file: the tag "SURFACE " (8 bytes), the
// common region record, the grid block, an int32 gusset base count and that
// many gusset base records.
//
// Read failures: the stream constructor folds every failure (region block,
// grid, gusset bases) into REGION::read_status.
#pragma once

#include "korvoit/SupportGeneration/coverage_evaluator.h"
#include "korvoit/SupportGeneration/region.h"
#include "korvoit/SupportGeneration/surface_grid.h"
#include "korvoit/base/list.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string_view>
#include <vector>

class GUSSET_BASE;
class LINE_REGION;
class N_POLYLINE;
class N_POLYLIST;
class SOLID_REP;
struct N2_VERTEX;

// The record tag, with its blank and no terminating zero.
inline constexpr std::string_view kSurfaceRecordTag = "SURFACE ";

class SURFACE_REGION : public REGION, public SURFACE_GRID {
 public:
  // Neighbour reach of the best-fit low-point pass after reading from a
  // file (thousandths of an inch).
  static constexpr int kFileCellReach = 200;
  // Box size of the evaluator that decides whether a region holds itself.
  static constexpr int kSelfSupportBox = 100;

  // Main evaluator: prepared by initialize_evaluator, asked by
  // fully_supported.
  SUPPORT_EVALUATOR evaluator;
  // Prepared by the enhanced (rule-driven) set-up.
  SUPPORT_EVALUATOR enhanced_evaluator;
  // Made and destroyed with the region; no design step uses it.
  SUPPORT_EVALUATOR brace_evaluator;
  // Reach of the best-fit low-point neighbour marking; kFileCellReach after
  // reading, 0 from the outline constructor until that pass sets it.
  int cell_reach = 0;
  // Owned GUSSET_BASE*, in file order. Hand bases over with
  // add_gusset_base, or join a LIST of bases made with new (MakeVlines)
  // onto it; the region deletes them.
  LIST gusset_bases;

  // Region finding: takes over the outline and lays the grid over it (every
  // box empty for the creator to mark); no gusset bases.
  explicit SURFACE_REGION(std::unique_ptr<N_POLYLIST> outline);
  // Support generation: reads a record body (everything after the tag)
  // from the current position. Check REGION::read_status afterwards.
  explicit SURFACE_REGION(std::FILE* stream);
  ~SURFACE_REGION() override;

  // Appends a gusset base; the region owns it.
  void add_gusset_base(std::unique_ptr<GUSSET_BASE> base);

  // ---- REGION operations

  // The grid's height at the vertex (SURFACE_GRID::z_value).
  int z_value(const N2_VERTEX* v, int* z) const override;
  // Clears every box whose surface the solid already holds (the box or one
  // of its eight neighbours inside the part at the box's height); 1 when no
  // box is left.
  int remove_supported(SOLID_REP* solid) override;
  // 1 when the gusset bases alone hold the whole surface.
  int self_supporting() override;
  // Per axis min + (max - min) / 2 of the outline's extents.
  REGION_CENTER get_center_of_extents() const override;
  // Shape class 1 (large and compact) to 4 (small or slender); the region
  // manager designs the classes in that order.
  int classify_by_shape() override;
  // "SURFACE_REGION\n", "%i support triangles\n", every gusset base's wall
  // leg (with "Vlines:" on standard output), then the grid's text dump.
  void ascii_dump(std::FILE* stream) override;
  // The whole record, tag first. 0, or -1 when a write fails.
  int file_dump(std::FILE* stream) override;
  // The same with the region part in its custom-draw form.
  int ZD_CUSTOMDRAW_file_dump(std::FILE* stream) override;
  // The grid's diagnostic text with the first line "SURFACE_REGION".
  void PrintOn(std::ostream& out) const override;
  void get_max(int* x, int* y, int* z) const override;
  void get_min(int* x, int* y, int* z) const override;
  // The base's line lists, then every gusset's top line.
  void clear_support_lines() override;
  // The surface's line design: scaffold, or gussets, hatch lines, projected
  // edges and braces (surface_region_generate.cpp). generate is 1 for a
  // fresh design, 0 when the stored lines are kept (only the gussets are
  // made then); the other two switches are not read. Returns 0, or the
  // scaffold's answer.
  int basic_support_lines_generation(int generate, int second, int third) override;
  // Prepares enhanced_evaluator for the rule engine; 1.
  int EnhancedEvaluator_Setup() override;
  // The curtains (REGION::generate_triangles), then, without a scaffold,
  // the gussets. The region's triangle count.
  int generate_triangles() override;

  // ---- queries

  // 1 when every box is empty.
  int obliterated() const;
  // Lowers min and raises max with the height of every non-empty box
  // (callers seed them with 1000000 and -1000000).
  void DetermineMinMaxZForRegion(int& min, int& max) const;
  // The lowest box height (empty boxes included) and the first box in
  // column-major order that holds it; kEmptyHeight and (0, 0) for a grid
  // without boxes.
  std::uint16_t find_lowest_z_box(int* column, int* row) const;
  // The centre and height of that box into point; 1.
  int find_lowest_z(N2_VERTEX* point) const;
  // 1 when the main evaluator holds every non-empty box at its centre and
  // height, else 0.
  int fully_supported() const;
  // 1 when every corner of every non-empty box (kept within the outline's
  // extents) lies within an evaluator box's diagonal of a gusset's top
  // line, else 0: the gussets alone then hold the surface.
  int held_everywhere() const;

  // ---- evaluator set-up

  // Nothing for a box size below 2 (taken as unsigned). Otherwise resets the
  // main evaluator with that box over the outline's extents widened by
  // grid_size, marks the four corners of every non-empty grid box as still
  // needing support, then marks the top vertex of every gusset base as held
  // at its height.
  void initialize_evaluator(int box);

  // 1 when the region lies enclosed inside the part (more than two of its
  // five probe points are inside), which only the interference detector can
  // tell; 0 without one.
  int DetermineIfInternalRegion() const;

  // ---- merging (the region manager's merge and subtraction passes)

  // 1 when the region lies on one up-facing surface: the first non-empty
  // box (column-major) touches one within tolerance (touches_upfacer) and
  // every later non-empty box has a height in that same surface at most
  // tolerance away. 1 for a region without boxes.
  int touches_upfacing(int tolerance) const override;
  // 1 when every vertex of the other's line has a height here less than
  // tolerance from its z; neither region changes.
  int incorporate(LINE_REGION* other, int tolerance) override;
  // At the first non-empty box whose centre lies on the other's surface
  // less than tolerance from this box's height, this grid joins the other's
  // and takes over its gusset bases: 1 (the caller deletes the other).
  // 0 otherwise, and always for grids of different box sizes.
  int incorporate(SURFACE_REGION* other, int tolerance) override;
  using REGION::incorporate;
  // The floor under every box centre ([column][row], x_num * y_num
  // entries): the highest up-facing surface below, else "Support Bottom".
  std::vector<int> get_upfacing_array() const;
  // Clears each box over which the other region has a box at a height g
  // between the floor (from get_upfacing_array) and this box's height,
  // floor < g < height; nothing when the XY extents are apart. The number of
  // boxes cleared.
  int subtract(const SURFACE_REGION& other, const std::vector<int>& floors);

  // ---- line trimming

  // Cuts lines back to the surface: best-fit low-point lines stay whole and
  // come first; every other line is split at the vertices where the surface
  // has no height (those vertices go), and each piece keeps the vertices
  // that lie at least "Intersection_Trimback" (a length) along it from both
  // of its ends; pieces left with fewer than two vertices go.
  void trim(N_POLYLIST* lines) const;
  // Removes vertices from the end while the surface has no height at the
  // last one, never the first ("bail" on standard output under -debug when
  // only a first vertex without height is left).
  void trim(N_POLYLINE* line) const;

 private:
  // The centre of a box at the box's height.
  N2_VERTEX box_point(int column, int row) const;
};

std::ostream& operator<<(std::ostream& out, const SURFACE_REGION& region);

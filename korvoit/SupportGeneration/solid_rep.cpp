/*
 * Turns a part's triangles into a solid model on an x/y grid: each box holds the heights where the
 * surface is crossed, sign 1 where material starts and -1 where it ends, going up. mark_triangles
 * fills the boxes through mark_boxes and add_pt, then thins each list to the outermost intervals.
 * The queries read those lists from the bottom up, so they depend on ascending order and on
 * marking having finished. Points outside the grid and columns without crossings count as holding
 * no material.
 */
#include "korvoit/SupportGeneration/solid_rep.h"

#include "korvoit/SupportGeneration/component.h"
#include "korvoit/SupportGeneration/grid_raster.h"
#include "korvoit/SupportGeneration/mesh_edges.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/units.h"
#include "korvoit/base/held_output.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using Crossings = std::vector<SOLID_CROSSING>;

// Sign 0 marks a crossing for removal. The walks below only mark, so their indices and references
// stay good until this single pass erases the marked ones and keeps the order of the rest.
void remove_zeroed(Crossings& list) {
  list.erase(
      std::remove_if(list.begin(), list.end(), [](const SOLID_CROSSING& c) { return c.sign == 0; }),
      list.end());
}

bool near(const SOLID_CROSSING& a, const SOLID_CROSSING& b) {
  return std::abs(int{a.height} - int{b.height}) <= SOLID_REP::kTouchingDistance;
}

// A surface that touches itself (two faces of the part meeting, or a
// crossing counted from both triangles of an edge) gives a top and a bottom
// at nearly one height: both go. After a cancelled pair the walk goes on
// from the anchor before it.
void cancel_touching_pairs(Crossings& list) {
  // A stack of crossings still waiting for a partner. With a touching distance below 400, the list
  // +100 +500 -500 -900 loses both 500s, and -900 is then compared with +100. A near crossing of
  // the same sign is neither stacked nor marked; it stays in the list for remove_duplicates.
  std::vector<std::size_t> anchors;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (anchors.empty()) {
      anchors.push_back(i);
      continue;
    }
    SOLID_CROSSING& anchor = list[anchors.back()];
    SOLID_CROSSING& next = list[i];
    if (!near(anchor, next)) {
      anchors.push_back(i);
    } else if (anchor.sign + next.sign == 0) {
      anchor.sign = 0;
      next.sign = 0;
      anchors.pop_back();
    }
  }
  remove_zeroed(list);
}

int sign_sum(const Crossings& list) {
  int sum = 0;
  for (const SOLID_CROSSING& c : list) sum += c.sign;
  return sum;
}

// Of a run of crossings with the same sign at nearly one height (one surface
// crossed twice, on a shared edge) only the last stays; only needed where
// the signs do not balance.
void remove_duplicates(Crossings& list) {
  if (list.empty() || sign_sum(list) == 0) return;
  std::size_t anchor = 0;
  for (std::size_t i = 1; i < list.size(); ++i) {
    if (!near(list[anchor], list[i])) {
      anchor = i;
    } else if (list[anchor].sign == list[i].sign) {
      list[anchor].sign = 0;
      // The anchor moves along with the run, so a chain of close steps collapses to its last
      // crossing even when its two ends lie further apart than the touching distance.
      anchor = i;
    }
  }
  remove_zeroed(list);
}

// Keeps only crossings whose running sign sum stays within 0..1 before and
// after them: the outermost of nested intervals.
void keep_outer_intervals(Crossings& list) {
  // The sum also counts crossings being dropped, which keeps the nesting depth right. For + + - -
  // it runs 1, 2, 1, 0: the second crossing reaches 2 and the third starts from 2, so both go and
  // the outer pair stays.
  int running = 0;
  for (SOLID_CROSSING& c : list) {
    const int before = running;
    running += c.sign;
    if (before < 0 || before > 1 || running < 0 || running > 1) c.sign = 0;
  }
  remove_zeroed(list);
}

// Gives crossings() something to refer to when there is no box to return.
const Crossings& no_crossings() {
  static const Crossings empty;
  return empty;
}

}  // namespace

SOLID_REP::SOLID_REP(COMPONENT& component) {
  int min_x, min_y, min_z, max_x, max_y, max_z;
  component.get_converted_min(&min_x, &min_y, &min_z);
  component.get_converted_max(&max_x, &max_y, &max_z);
  initialize(korvoit::mesh::state().grid_size, min_x, min_y, max_x, max_y);
}

void SOLID_REP::initialize(int box, int min_x, int min_y, int max_x, int max_y) {
  // Old lists must go first: the resize below would otherwise keep their crossings in the new
  // grid.
  clear();
  // One box of margin round the part, so marking never needs the edges.
  setup(box, saturating_add(min_x, -1), saturating_add(min_y, -1), saturating_add(max_x, box),
        saturating_add(max_y, box));
  boxes_.resize(static_cast<std::size_t>(x_num) * static_cast<std::size_t>(y_num));
}

void SOLID_REP::mark_triangles(LinkedArray<N_TRIANGLE>& triangles, int count) {
  for (int i = 0; i < count; ++i) mark_boxes(triangles.getPointer(static_cast<std::uint32_t>(i)));
  // Cleaning waits until the whole batch is marked, because a list makes sense only with both its
  // bottoms and its tops. A batch holding just the top of a solid would lose it in do_qv, as a
  // lone -1 takes the sum below 0. Touching pairs go first so that they don't disturb the nesting
  // count.
  remove_nearly_touching();
  do_qv();
}

void SOLID_REP::mark_boxes(const N_TRIANGLE* triangle) {
  // A vertical triangle has no inside above or below it.
  if (triangle->is_it(kTriVertical)) return;
  const int sign = triangle->is_it(kTriFacesDown) ? 1 : -1;
  rasterise_triangle(*this, triangle, false, [this, sign](int column, int row, double z) {
    add_pt(column, row, clamp_grid_height(z), sign);
  });
}

void SOLID_REP::add_pt(int column, int row, std::uint16_t height, int sign) {
  if (!in_grid(column, row) || boxes_.empty()) return;
  Crossings& list = boxes_[static_cast<std::size_t>(column) * static_cast<std::size_t>(y_num) +
                           static_cast<std::size_t>(row)];
  // Inserting before the first higher crossing keeps the list ascending, with equal heights in
  // order of arrival.
  const auto at = std::find_if(list.begin(), list.end(),
                               [height](const SOLID_CROSSING& c) { return c.height > height; });
  list.insert(at, SOLID_CROSSING{height, static_cast<std::int16_t>(sign)});
}

void SOLID_REP::remove_nearly_touching() {
  for (Crossings& list : boxes_) {
    cancel_touching_pairs(list);
    remove_duplicates(list);
  }
}

void SOLID_REP::do_qv() {
  for (Crossings& list : boxes_) keep_outer_intervals(list);
}

const std::vector<SOLID_CROSSING>& SOLID_REP::crossings(int column, int row) const {
  // The grid dimensions outlive clear(), so an index can be in the grid while there are no boxes.
  if (!in_grid(column, row) || boxes_.empty()) return no_crossings();
  return boxes_[static_cast<std::size_t>(column) * static_cast<std::size_t>(y_num) +
                static_cast<std::size_t>(row)];
}

int SOLID_REP::valid(int column, int row) const {
  if (!in_grid(column, row)) return 0;
  const Crossings& list = crossings(column, row);
  if (list.empty()) return 1;
  // Together with the running sum this accepts only strict alternation from a bottom to a top,
  // such as + - + -.
  if (list.front().sign != 1 || list.size() < 2) return 0;
  int running = 0;
  for (const SOLID_CROSSING& c : list) {
    running += c.sign;
    if (running < 0 || running > 1) return 0;
  }
  return running == 0 ? 1 : 0;
}

int SOLID_REP::contained_ind(int column, int row, int z) const {
  if (!in_grid(column, row) || !valid(column, row)) return 0;
  const Crossings& list = crossings(column, row);
  if (list.empty()) return 0;
  for (std::size_t i = 1; i < list.size(); ++i) {
    if (list[i].height < z) continue;
    const SOLID_CROSSING& below = list[i - 1];
    // Can hold only at the first step, when z lies under the lowest crossing.
    if (below.height > z) return 0;
    // The top itself counts as inside, but z must be more than kContainedDepth above the bottom.
    if (list[i].sign == -1) return z - below.height > kContainedDepth ? 1 : 0;
    return z == below.height ? 1 : 0;
  }
  return 0;
}

int SOLID_REP::contained(int x, int y, int z) const {
  return contained_ind(x_index(x), y_index(y), z);
}

int SOLID_REP::GetClosestUpFacingSurfaceZ(int x, int y, int z, int clearance) const {
  const int column = x_index(x), row = y_index(y);
  if (!in_grid(column, row)) return 0;
  // Widened so that the subtraction cannot overflow. With tops at 300 and 700, z 720 and clearance
  // 50, the limit is 670 and the result 300. With no top that low the result is 0.
  const long long limit = static_cast<long long>(z) - clearance;
  int result = 0;
  for (const SOLID_CROSSING& c : crossings(column, row)) {
    if (c.height > limit) break;
    if (c.sign == -1) result = c.height;
  }
  return result;
}

bool SOLID_REP::interval_contains(int column, int row, int z_low, int z_high, double margin) const {
  const Crossings& list = crossings(column, row);
  for (std::size_t i = 0; i + 1 < list.size(); ++i) {
    if (list[i].sign != 1 || list[i + 1].sign != -1) continue;
    // Both tests are strict and the margin widens the span. Solid from 100 to 500 contains 150 to
    // 400 with margin 20 (130 and 420), but not with margin 50, since 100 is not below 100.
    if (list[i].height < z_low - margin && list[i + 1].height > z_high + margin) return true;
  }
  return false;
}

int SOLID_REP::IsSolidContained(int x, int y, int z_low, int z_high, double margin) const {
  const int column = x_index(x), row = y_index(y);
  if (!in_grid(column, row) || crossings(column, row).empty()) return 0;
  return interval_contains(column, row, z_low, z_high, margin) ? 1 : 0;
}

int SOLID_REP::SolidWithin(int x, int y, int z_low, int z_high) const {
  const int column = x_index(x), row = y_index(y);
  if (!in_grid(column, row)) return 0;
  const Crossings& list = crossings(column, row);
  for (std::size_t i = 0; i + 1 < list.size(); ++i) {
    if (list[i].sign != 1 || list[i + 1].sign != -1) continue;
    // Any overlap is enough, but touching is not: solid from 100 to 500 does not meet a span from
    // 500 to 600.
    if (list[i].height < z_high && list[i + 1].height > z_low) return 1;
  }
  return 0;
}

int SOLID_REP::IsSolidContained3x3(int x, int y, int z_low, int z_high, double margin) const {
  const int column = x_index(x), row = y_index(y);
  int visited = 0;
  for (int dc = -1; dc <= 1; ++dc) {
    for (int dr = -1; dr <= 1; ++dr) {
      const int c = column + dc, r = row + dr;
      // Empty neighbours are skipped rather than counted as failures, so the answer can be 1 even
      // when the middle box is empty. One filled box that does not contain the span makes it 0.
      if (!in_grid(c, r) || crossings(c, r).empty()) continue;
      ++visited;
      if (!interval_contains(c, r, z_low, z_high, margin)) return 0;
    }
  }
  return visited > 0 ? 1 : 0;
}

int SOLID_REP::length(int column, int row) const {
  int total = 0;
  bool have_base = false;
  int base = 0;
  for (const SOLID_CROSSING& c : crossings(column, row)) {
    if (c.sign != -1) {
      base = c.height;
      have_base = true;
    } else if (have_base) {
      // Relies on bottoms and tops alternating, which volume() checks through valid(). For +100
      // -300 +600 -700 the total is 200 + 100 = 300.
      total += c.height - base;
    }
  }
  return total;
}

double SOLID_REP::volume() const {
  double sum = 0.0;
  for (int column = 0; column < x_num; ++column) {
    for (int row = 0; row < y_num; ++row) {
      if (valid(column, row)) sum += length(column, row);
    }
  }
  const double factor = get_conversion_factor();
  // The grid size is read from the mesh state now, so it must still be the box size the grid was
  // set up with.
  const double side = korvoit::mesh::state().grid_size / factor;
  // One division by the factor for each dimension: two in side, the last for the summed heights.
  // With factor 1000, grid size 50 and sum 2000 this gives 0.05 * 0.05 * 2 = 0.005.
  return sum * side * side / factor;
}

void SOLID_REP::print(int column, int row) const {
  const Crossings& list = crossings(column, row);
  if (list.empty()) return;
  korvoit::print_output(stdout, "%i %i  \t", column, row);
  for (const SOLID_CROSSING& c : list) korvoit::print_output(stdout, "%3i %4i\t", c.sign, c.height);
  korvoit::print_output(stdout, "\n");
}

void SOLID_REP::print() const {
  for (int column = 0; column < x_num; ++column) {
    for (int row = 0; row < y_num; ++row) print(column, row);
  }
}

void SOLID_REP::check_integrity() const {
  int bad = 0;
  for (int column = 0; column < x_num; ++column) {
    for (int row = 0; row < y_num; ++row) {
      // Empty columns are valid, so each column reported here has crossings to print.
      if (valid(column, row)) continue;
      korvoit::print_output(stdout, "%i %i --------------------------\n", column, row);
      print(column, row);
      ++bad;
    }
  }
  korvoit::print_output(stdout, "bad cols = %i\n", bad);
}

void SOLID_REP::clear() {
  boxes_.clear();
  // clear() alone keeps the vector's capacity; this asks for that memory back as well.
  boxes_.shrink_to_fit();
}

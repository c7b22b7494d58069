/*
 * Tracks support coverage in two overlapping box grids, cuts support lines where the boxes say
 * they are not needed, and lengthens short ones. Lookups find nothing until reset has sized both
 * cell arrays; after that, set fills boxes and the mark_supported overloads lower or zero them.
 * The queries and both removal passes read these same cells through one bounds-checked lookup, so
 * a point off a grid gives null. A removal pass replaces cut lines with newly built pieces, so
 * pointers to the old ones do not outlive it. WidenSupportLine is independent of the cells and
 * works from the lines and the region's surfaces.
 */
#include "korvoit/SupportGeneration/coverage_evaluator.h"

#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/region.h"
#include "korvoit/SupportGeneration/surface_grid.h"
#include "korvoit/base/held_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// The element after it in a first-to-last walk (null after last, also on a
// circular list).
LIST_ITEM* step(const LIST& list, const LIST_ITEM* it) {
  return it == list.last ? nullptr : it->next;
}

N2_VERTEX* V(LIST_ITEM* it) { return static_cast<N2_VERTEX*>(it->data); }
N_POLYLINE* L(LIST_ITEM* it) { return static_cast<N_POLYLINE*>(it->data); }

// Multiplies in size_t, because an int product of two large dimensions could overflow.
std::size_t cell_count(const GRID_INDEX& grid) {
  return static_cast<std::size_t>(grid.x_num) * static_cast<std::size_t>(grid.y_num);
}

std::uint16_t clamp_cell(int z) { return static_cast<std::uint16_t>(std::clamp(z, 0, 65535)); }

// Held at height z: value below z plus the slack.
bool held(std::uint16_t value, int z) {
  // Summed in 64 bits so that a z near the int maximum cannot overflow. At z 1000 a value of 1002
  // holds and 1003 does not; a box at 0 holds every z from -2 up.
  return std::int64_t{value} < std::int64_t{z} + SUPPORT_EVALUATOR::kSupportSlack;
}

// remove_unnecessary2 keeps a vertex only up to this X (thousandths of an
// inch, far beyond any build platform).
constexpr int kMaxEvaluatedX = 65000;

}  // namespace

void SUPPORT_EVALUATOR::reset(int box, int min_x, int min_y, int max_x, int max_y) {
  clear();
  // Integer division: an odd box size of 25 shifts the second grid by 12.
  const int half = box / 2;
  first_grid.setup2(box, min_x, min_y, max_x, max_y);
  second_grid.setup2(box, saturating_add(min_x, -half), saturating_add(min_y, -half),
                     saturating_add(max_x, half), saturating_add(max_y, half));
  first_cells_.assign(cell_count(first_grid), 0);
  second_cells_.assign(cell_count(second_grid), 0);
  has_cells_ = true;
}

void SUPPORT_EVALUATOR::clear() {
  // Swapping with an empty vector releases the memory; the vector's own clear() would keep its
  // capacity.
  std::vector<std::uint16_t>().swap(first_cells_);
  std::vector<std::uint16_t>().swap(second_cells_);
  has_cells_ = false;
  first_grid.x_num = first_grid.y_num = 0;
  second_grid.x_num = second_grid.y_num = 0;
}

std::uint16_t* SUPPORT_EVALUATOR::cell(const GRID_INDEX& grid, std::vector<std::uint16_t>& cells,
                                       int column, int row) {
  // The grids are public, so one could be set up again without reset. The size check refuses the
  // lookup when the box count no longer matches the array.
  if (!grid.in_grid(column, row) || cells.size() != cell_count(grid)) return nullptr;
  // Cells are stored column by column: with y_num 10, column 2, row 3 is cell 23.
  return &cells[static_cast<std::size_t>(column) * static_cast<std::size_t>(grid.y_num) +
                static_cast<std::size_t>(row)];
}

const std::uint16_t* SUPPORT_EVALUATOR::cell(const GRID_INDEX& grid,
                                             const std::vector<std::uint16_t>& cells, int column,
                                             int row) const {
  if (!grid.in_grid(column, row) || cells.size() != cell_count(grid)) return nullptr;
  return &cells[static_cast<std::size_t>(column) * static_cast<std::size_t>(grid.y_num) +
                static_cast<std::size_t>(row)];
}

const std::uint16_t* SUPPORT_EVALUATOR::first_at(int x, int y) const {
  return cell(first_grid, first_cells_, first_grid.x_index(x), first_grid.y_index(y));
}
const std::uint16_t* SUPPORT_EVALUATOR::second_at(int x, int y) const {
  return cell(second_grid, second_cells_, second_grid.x_index(x), second_grid.y_index(y));
}
std::uint16_t* SUPPORT_EVALUATOR::first_at(int x, int y) {
  return cell(first_grid, first_cells_, first_grid.x_index(x), first_grid.y_index(y));
}
std::uint16_t* SUPPORT_EVALUATOR::second_at(int x, int y) {
  return cell(second_grid, second_cells_, second_grid.x_index(x), second_grid.y_index(y));
}

void SUPPORT_EVALUATOR::set(int x, int y, std::uint16_t value) {
  if (std::uint16_t* c = first_at(x, y)) *c = value;
  if (std::uint16_t* c = second_at(x, y)) *c = value;
}

void SUPPORT_EVALUATOR::mark_supported(const N2_VERTEX* vertex) {
  // A negative height becomes 0, the value for nothing to support. One above 65535 becomes 65535,
  // which cannot lower a box at kNeedsSupport.
  const std::uint16_t z = clamp_cell(vertex->z);
  for (std::uint16_t* c : {first_at(vertex->x, vertex->y), second_at(vertex->x, vertex->y)}) {
    // Values only go down here, so a box already at 0 stays at 0 and the order in which vertices
    // are marked does not matter.
    if (c != nullptr && z < *c) *c = z;
  }
}

void SUPPORT_EVALUATOR::mark_supported(const N_POLYLINE* polyline) {
  if (polyline->vertices.first == nullptr) return;
  const N2_VERTEX* a = V(polyline->vertices.first);
  const N2_VERTEX* b = V(polyline->vertices.last);
  // The walk leaves its boxes in the grid's own box_list, so it runs on a copy and first_grid
  // stays as it was.
  GRID_INDEX walk = first_grid;
  walk.boxes_between(a->x, a->y, b->x, b->y);
  for (const GRID_BOX& box : walk.box_list) {
    if (std::uint16_t* c = cell(first_grid, first_cells_, box.column, box.row)) *c = 0;
  }
  if (std::uint16_t* c = second_at(b->x, b->y)) *c = 0;
}

int SUPPORT_EVALUATOR::num_supported(const N_POLYLINE* polyline) const {
  if (!has_cells_) return 1;
  if (polyline->vertices.first == nullptr) return 0;
  const N2_VERTEX* a = V(polyline->vertices.first);
  const N2_VERTEX* b = V(polyline->vertices.last);
  GRID_INDEX walk = first_grid;
  walk.boxes_between(a->x, a->y, b->x, b->y);
  int i = 0;
  for (const GRID_BOX& box : walk.box_list) {
    const std::uint16_t* c = cell(first_grid, first_cells_, box.column, box.row);
    if (c != nullptr && *c != 0) ++i;
  }
  const std::uint16_t* last = second_at(b->x, b->y);
  const int j = last != nullptr && *last != 0 ? 1 : 0;
  // Three open first-grid boxes with an open end box give 4, but the same three with a closed end
  // box give 1, not 3.
  if (i != 0 && j != 0) return i + j;
  return i != 0 || j != 0 ? 1 : 0;
}

int SUPPORT_EVALUATOR::supported(int x, int y, int z) const {
  const std::uint16_t* first = first_at(x, y);
  // The first grid decides alone here: a point in the margin that only the second grid covers is
  // never held, whatever its box contains.
  if (first == nullptr) return 0;
  if (held(*first, z)) return 1;
  // The second grid reaches half a box further, but a rectangle narrower
  // than a box can leave the first grid's far edge outside it.
  const std::uint16_t* second = second_at(x, y);
  return second != nullptr && held(*second, z) ? 1 : 0;
}

int SUPPORT_EVALUATOR::held_in_first_grid(int x, int y, int z) const {
  const std::uint16_t* first = first_at(x, y);
  return first != nullptr && held(*first, z) ? 1 : 0;
}

// Tests for non-zero only, so a box still at kNeedsSupport answers 1. This is a different question
// from supported(), which compares heights.
int SUPPORT_EVALUATOR::is_box_supported(int x, int y) const {
  const std::uint16_t* first = first_at(x, y);
  const std::uint16_t* second = second_at(x, y);
  if (first == nullptr || second == nullptr) korvoit::print_output(stdout, "hmf\n");
  if (first != nullptr && *first != 0) return 1;
  return second != nullptr && *second != 0 ? 1 : 0;
}

int SUPPORT_EVALUATOR::WidenSupportLine(N_POLYLIST* lines, int target_length,
                                        REGION* region) const {
  LIST& list = lines->polylines;
  for (LIST_ITEM* it = list.first; it != nullptr;) {
    // Fetched before the element is unlinked, since removal can change both its links and the
    // list's last.
    LIST_ITEM* next = step(list, it);
    N_POLYLINE* line = L(it);
    if (static_cast<int>(line->length()) < 1) {
      it->remove();
      delete line;
    }
    it = next;
  }
  for (LIST_ITEM* it = list.first; it != nullptr; it = step(list, it)) {
    N_POLYLINE* line = L(it);
    const int length = static_cast<int>(line->length());
    const int shortfall = target_length - length;
    // Only a line longer than the target stops the walk. Lines before it have already been
    // lengthened by then, and the extents are not recomputed on this path.
    if (shortfall < 0) return length;
    if (line->vertices.count < 2) continue;
    N2_VERTEX* first = V(line->vertices.first);
    const N2_VERTEX* second = V(line->vertices.first->next);
    if (region != nullptr) {
      if (const SURFACE_GRID* below = region->closest_upfacing(first)) {
        int ground = 0;
        below->z_value(first, &ground);
        if (std::int64_t{first->z} - ground < kLowStartClearance) continue;
      }
    }
    // Points from the second vertex through the first, so the line grows outwards at its start.
    const float dx = static_cast<float>(first->x) - static_cast<float>(second->x);
    const float dy = static_cast<float>(first->y) - static_cast<float>(second->y);
    const float norm = std::sqrt(dx * dx + dy * dy);
    float ux = 0.0f, uy = 0.0f;
    // Coinciding vertices have no direction; the test avoids a division by zero.
    if (norm > 0.0f) {
      ux = dx / norm;
      uy = dy / norm;
    }
    const float d = static_cast<float>(shortfall);
    // With the second vertex at (0, 0), the first at (100, 0), length 100 and target 250, the new
    // vertex is (250, 0) at the first one's z. Adding in double keeps large integer coordinates
    // exact.
    N2_VERTEX* added =
        new_N2_VERTEX(truncate_to_int32(first->x + static_cast<double>(ux * d)),
                      truncate_to_int32(first->y + static_cast<double>(uy * d)), first->z);
    added->kind = kVertexPlain;
    added->end_mark = kEndMarkExtended;
    added->aux_z = kAuxZUnset;
    added->kept = 0;
    line->vertices.prepend(added);
  }
  lines->calculate_extents();
  return 0;
}

template <class Keep>
void SUPPORT_EVALUATOR::cut_lines(N_POLYLIST* lines, bool keep_best_fit_whole, Keep keep) const {
  std::vector<std::unique_ptr<N_POLYLINE>> best_fit;
  std::vector<std::unique_ptr<N_POLYLINE>> pieces;
  LIST& list = lines->polylines;
  for (LIST_ITEM* it = list.first; it != nullptr; it = step(list, it)) {
    N_POLYLINE* line = L(it);
    if (keep_best_fit_whole && line->type == kLineBestFit) {
      best_fit.emplace_back(line);
      // Ownership has moved to best_fit; the null makes the later delete over the old list a no-op
      // for this element.
      it->data = nullptr;
      continue;
    }
    std::vector<std::unique_ptr<N_POLYLINE>> own;
    bool open_piece = false;
    bool starts_whole = false;  // the first vertex is kept
    const LIST& vertices = line->vertices;
    for (LIST_ITEM* v = vertices.first; v != nullptr; v = step(vertices, v)) {
      const N2_VERTEX* vertex = V(v);
      const std::uint16_t* first = first_at(vertex->x, vertex->y);
      const std::uint16_t* second = second_at(vertex->x, vertex->y);
      const bool inside = first != nullptr && second != nullptr;
      // A rejected vertex only closes the current piece; the next kept vertex opens another. The
      // rule is asked only when both cells exist, so vertices off either grid are copied without
      // it.
      if (inside && !keep(*vertex, *first, *second)) {
        open_piece = false;
        continue;
      }
      if (!open_piece) {
        own.push_back(std::make_unique<N_POLYLINE>());
        own.back()->type = line->type;
        open_piece = true;
        if (v == vertices.first) starts_whole = true;
      }
      own.back()->vertices.append(new_N2_VERTEX(*vertex));
    }
    // A closed line (an edge round an outline, its last vertex repeating its
    // first) is one loop: the piece that runs through its start is one piece,
    // wherever the outline happened to start.
    const bool closed = vertices.count > 2 && V(vertices.first)->x == V(vertices.last)->x &&
                        V(vertices.first)->y == V(vertices.last)->y &&
                        V(vertices.first)->z == V(vertices.last)->z;
    // For a loop A B C D A with C rejected, the pieces are A B and D A. Appending the first piece
    // without its leading A, which the tail already ends with, gives D A B. An uncut loop is a
    // single piece and is left closed.
    if (closed && starts_whole && open_piece && own.size() >= 2) {
      N_POLYLINE& tail = *own.back();
      const LIST& head = own.front()->vertices;
      for (LIST_ITEM* v = step(head, head.first); v != nullptr; v = step(head, v))
        tail.vertices.append(new_N2_VERTEX(*V(v)));
      // The joined piece takes the first slot, which frees the head piece whose vertices have just
      // been copied.
      own.front() = std::move(own.back());
      own.pop_back();
    }
    // Short pieces are dropped only after the join, so a lone vertex at the end of a loop can
    // still become part of a longer piece.
    for (auto& piece : own)
      if (piece->vertices.count >= 2) pieces.push_back(std::move(piece));
  }
  // The old lines (the best-fit ones already taken out) give way to the
  // kept ones.
  for (LIST_ITEM* it = list.first; it != nullptr; it = step(list, it)) delete L(it);
  list.clear();
  // release hands each line over to the list, which holds plain pointers.
  for (auto& line : best_fit) list.append(line.release());
  for (auto& line : pieces) list.append(line.release());
  lines->calculate_extents();
}

void SUPPORT_EVALUATOR::remove_unnecessary(N_POLYLIST* lines) const {
  // A vertex survives only if neither grid holds it. At z 500, boxes of 500 and 65000 cut it,
  // since 500 is below 503.
  cut_lines(lines, false, [](const N2_VERTEX& v, std::uint16_t first, std::uint16_t second) {
    return !(held(first, v.z) || held(second, v.z));
  });
}

void SUPPORT_EVALUATOR::remove_unnecessary2(N_POLYLIST* lines) const {
  // The vertex's own height plays no part: a box at 0 or lowered to a support height in either
  // grid cuts the line there.
  cut_lines(lines, true, [](const N2_VERTEX& v, std::uint16_t first, std::uint16_t second) {
    return v.x <= kMaxEvaluatedX && first >= kNeedsSupport && second >= kNeedsSupport;
  });
}

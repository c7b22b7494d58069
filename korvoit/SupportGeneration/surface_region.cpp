#include "korvoit/SupportGeneration/surface_region.h"

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/gusset_base.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/solid_rep.h"
#include "korvoit/base/held_output.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr AsgError kTroubleReading = 5;

// Shape classes. Regions up to this area (square thousandths of an inch)
// are judged by their proportions alone.
constexpr std::int64_t kSmallAreaLimit = 3999;
// A larger region whose first outline is shorter than this is compact
// enough to count as small.
constexpr std::int64_t kShortPerimeter = 406;
// Area a region of perimeter P must reach to count as broad rather than
// strip-like: 135 P - 18225.
constexpr std::int64_t kBroadAreaPerPerimeter = 135;
constexpr std::int64_t kBroadAreaOffset = 18225;
// Small regions at least this many times wider than deep count as slender.
constexpr std::int64_t kSlenderRatio = 5;

// The element after it in a first-to-last walk (null after last, also on a
// circular list).
LIST_ITEM* step(const LIST& list, const LIST_ITEM* it) {
  return it == list.last ? nullptr : it->next;
}

N2_VERTEX* V(LIST_ITEM* it) { return static_cast<N2_VERTEX*>(it->data); }
N_POLYLINE* L(LIST_ITEM* it) { return static_cast<N_POLYLINE*>(it->data); }
GUSSET_BASE* G(LIST_ITEM* it) { return static_cast<GUSSET_BASE*>(it->data); }

// XY(Z) edge length as the shape class measures it: the integer sum of the
// squared differences, its square root in single precision, truncated.
std::int64_t edge_length(const N2_VERTEX& a, const N2_VERTEX& b) {
  const std::int64_t dx = std::int64_t{b.x} - a.x;
  const std::int64_t dy = std::int64_t{b.y} - a.y;
  const std::int64_t dz = std::int64_t{b.z} - a.z;
  return static_cast<std::int64_t>(std::sqrt(static_cast<float>(dx * dx + dy * dy + dz * dz)));
}

// Perimeter of a polyline, the closing edge included when it is closed.
std::int64_t perimeter(const N_POLYLINE& line) {
  const LIST& vertices = line.vertices;
  std::int64_t sum = 0;
  for (LIST_ITEM* it = vertices.first; it != nullptr && it != vertices.last; it = it->next) {
    sum += edge_length(*V(it), *V(it->next));
  }
  if (vertices.circular() && vertices.count >= 2) {
    sum += edge_length(*V(vertices.last), *V(vertices.first));
  }
  return sum;
}

}  // namespace

// ------------------------------------------------------------ construction

SURFACE_REGION::SURFACE_REGION(std::unique_ptr<N_POLYLIST> outline)
    : REGION(), SURFACE_GRID(std::move(outline)) {
  rgn_type = REGION_TYPE::Surface;
}

SURFACE_REGION::SURFACE_REGION(std::FILE* stream)
    : REGION(stream), SURFACE_GRID(std::make_unique<N_POLYLIST>()) {
  rgn_type = REGION_TYPE::Surface;
  cell_reach = kFileCellReach;
  // After a failed region block the stream position means nothing.
  if (REGION::read_status != 0) return;
  if (fp_read(stream) != 0) {
    SURFACE_GRID::read_status = -1;
    REGION::read_status = -1;
    return;
  }
  std::int32_t count = 0;
  if (std::fread(&count, sizeof count, 1, stream) != 1 || count < 0) {
    ErrorMsg(kTroubleReading, "surface region gusset base count");
    REGION::read_status = -1;
    return;
  }
  // Bases are read one by one, so a count larger than the file ends at the
  // first short record instead of costing memory up front.
  for (std::int32_t i = 0; i < count; ++i) {
    auto base = std::make_unique<GUSSET_BASE>(stream);
    if (base->read_status != 0) {
      ErrorMsg(kTroubleReading,
               "surface region gusset base " + std::to_string(i) + " of " + std::to_string(count));
      REGION::read_status = -1;
      return;
    }
    add_gusset_base(std::move(base));
  }
}

SURFACE_REGION::~SURFACE_REGION() {
  for (LIST_ITEM* it = gusset_bases.first; it != nullptr; it = step(gusset_bases, it)) {
    delete G(it);
  }
  gusset_bases.clear();
}

void SURFACE_REGION::add_gusset_base(std::unique_ptr<GUSSET_BASE> base) {
  gusset_bases.append(base.get());
  base.release();
}

// ------------------------------------------------------------ REGION slots

int SURFACE_REGION::z_value(const N2_VERTEX* v, int* z) const {
  return SURFACE_GRID::z_value(v, z);
}

int SURFACE_REGION::remove_supported(SOLID_REP* solid) {
  if (solid == nullptr) return obliterated();
  const int column_shift = x_ind_offset(*solid);
  const int row_shift = y_ind_offset(*solid);
  // The box itself, then its neighbours: +row, -row, +column, -column and
  // the four diagonals.
  static constexpr int kNeighbours[9][2] = {{0, 0}, {0, 1},  {0, -1}, {1, 0},  {-1, 0},
                                            {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  for (int i = 0; i < x_num; ++i) {
    for (int j = 0; j < y_num; ++j) {
      const std::uint16_t h = height(i, j);
      if (h == kEmptyHeight) continue;
      const std::int64_t column = std::int64_t{i} + column_shift;
      const std::int64_t row = std::int64_t{j} + row_shift;
      for (const auto& n : kNeighbours) {
        const std::int64_t c = column + n[0], r = row + n[1];
        if (c < 0 || r < 0 || c >= solid->x_num || r >= solid->y_num) continue;
        if (solid->contained_ind(static_cast<int>(c), static_cast<int>(r), h) != 0) {
          set_height(i, j, kEmptyHeight);
          break;
        }
      }
    }
  }
  return obliterated();
}

int SURFACE_REGION::self_supporting() {
  initialize_evaluator(kSelfSupportBox);
  return fully_supported();
}

REGION_CENTER SURFACE_REGION::get_center_of_extents() const {
  REGION_CENTER centre;
  centre.x =
      static_cast<int>(outline->min[0] + (std::int64_t{outline->max[0]} - outline->min[0]) / 2);
  centre.y =
      static_cast<int>(outline->min[1] + (std::int64_t{outline->max[1]} - outline->min[1]) / 2);
  return centre;
}

int SURFACE_REGION::classify_by_shape() {
  const auto area = static_cast<std::int64_t>(outline->calculate_area());
  const std::int64_t p =
      outline->polylines.first != nullptr ? perimeter(*L(outline->polylines.first)) : 0;
  const std::int64_t dx = std::int64_t{outline->max[0]} - outline->min[0];
  const std::int64_t dy = std::int64_t{outline->max[1]} - outline->min[1];
  if (area > kSmallAreaLimit) {
    if (p < kShortPerimeter) return 4;
    const std::int64_t e = kBroadAreaPerPerimeter * p - kBroadAreaOffset;
    if (area < e / 4) return 3;
    if (area < e) return 2;
    return 1;
  }
  if (dy > 0 && dx / dy < kSlenderRatio) return 4;
  return area > (dx * dy) / 4 ? 4 : 3;
}

void SURFACE_REGION::ascii_dump(std::FILE* stream) {
  std::fprintf(stream, "SURFACE_REGION\n");
  std::fprintf(stream, "%i support triangles\n", triangle_count);
  for (LIST_ITEM* it = gusset_bases.first; it != nullptr; it = step(gusset_bases, it)) {
    korvoit::print_output(stdout, "Vlines:\n");
    G(it)->vline.ascii_dump(stream);
  }
  SURFACE_GRID::ascii_dump(stream);
}

int SURFACE_REGION::file_dump(std::FILE* stream) {
  if (std::fwrite(kSurfaceRecordTag.data(), 1, kSurfaceRecordTag.size(), stream) !=
      kSurfaceRecordTag.size()) {
    return -1;
  }
  if (REGION::file_dump(stream) != 0 || SURFACE_GRID::file_dump(stream) != 0) return -1;
  const std::int32_t count = gusset_bases.count;
  if (std::fwrite(&count, sizeof count, 1, stream) != 1) return -1;
  for (LIST_ITEM* it = gusset_bases.first; it != nullptr; it = step(gusset_bases, it)) {
    if (G(it)->file_dump(stream) != 0) return -1;
  }
  return 0;
}

int SURFACE_REGION::ZD_CUSTOMDRAW_file_dump(std::FILE* stream) {
  if (std::fwrite(kSurfaceRecordTag.data(), 1, kSurfaceRecordTag.size(), stream) !=
      kSurfaceRecordTag.size()) {
    return -1;
  }
  if (REGION::ZD_CUSTOMDRAW_file_dump(stream) != 0 || SURFACE_GRID::file_dump(stream) != 0) {
    return -1;
  }
  const std::int32_t count = gusset_bases.count;
  if (std::fwrite(&count, sizeof count, 1, stream) != 1) return -1;
  for (LIST_ITEM* it = gusset_bases.first; it != nullptr; it = step(gusset_bases, it)) {
    if (G(it)->file_dump(stream) != 0) return -1;
  }
  return 0;
}

void SURFACE_REGION::PrintOn(std::ostream& out) const {
  std::ostringstream grid_text;
  SURFACE_GRID::PrintOn(grid_text);
  std::string text = grid_text.str();
  constexpr std::string_view kGridTitle = "SURFACE_GRID\n";
  if (text.compare(0, kGridTitle.size(), kGridTitle) == 0) text.erase(0, kGridTitle.size());
  out << "SURFACE_REGION\n" << text;
}

void SURFACE_REGION::get_max(int* x, int* y, int* z) const { SURFACE_GRID::get_max(x, y, z); }
void SURFACE_REGION::get_min(int* x, int* y, int* z) const { SURFACE_GRID::get_min(x, y, z); }

void SURFACE_REGION::clear_support_lines() {
  REGION::clear_support_lines();
  for (LIST_ITEM* it = gusset_bases.first; it != nullptr; it = step(gusset_bases, it)) {
    G(it)->gline.wipe_out();
  }
}

// ------------------------------------------------------------ queries

int SURFACE_REGION::obliterated() const {
  for (int i = 0; i < x_num; ++i) {
    for (int j = 0; j < y_num; ++j) {
      if (height(i, j) != kEmptyHeight) return 0;
    }
  }
  return 1;
}

void SURFACE_REGION::DetermineMinMaxZForRegion(int& min, int& max) const {
  for (int i = 0; i < x_num; ++i) {
    for (int j = 0; j < y_num; ++j) {
      const std::uint16_t h = height(i, j);
      if (h == kEmptyHeight) continue;
      if (h < min) min = h;
      if (h > max) max = h;
    }
  }
}

std::uint16_t SURFACE_REGION::find_lowest_z_box(int* column, int* row) const {
  std::uint16_t lowest = kEmptyHeight;
  *column = 0;
  *row = 0;
  for (int i = 0; i < x_num; ++i) {
    for (int j = 0; j < y_num; ++j) {
      const std::uint16_t h = height(i, j);
      if (h < lowest) {
        lowest = h;
        *column = i;
        *row = j;
      }
    }
  }
  return lowest;
}

int SURFACE_REGION::find_lowest_z(N2_VERTEX* point) const {
  int column = 0, row = 0;
  const std::uint16_t h = find_lowest_z_box(&column, &row);
  point->x = x_center(column);
  point->y = y_center(row);
  point->z = h;
  return 1;
}

int SURFACE_REGION::fully_supported() const {
  for (int i = 0; i < x_num; ++i) {
    for (int j = 0; j < y_num; ++j) {
      const std::uint16_t h = height(i, j);
      if (h == kEmptyHeight) continue;
      if (evaluator.supported(x_center(i), y_center(j), h) == 0) return 0;
    }
  }
  return 1;
}

int SURFACE_REGION::held_everywhere() const {
  // A gusset's top line holds what lies within a box's diagonal of it (the
  // farthest a box the line crosses reaches), measured from the line itself
  // rather than by the boxes it crosses: a box crossed by a line's last few
  // units would hold up to a whole box beyond its end on one side of a part
  // and nothing beyond it on the mirrored side.
  struct Segment {
    double ax, ay, dx, dy, length2;
  };
  std::vector<Segment> tops;
  for (LIST_ITEM* it = gusset_bases.first; it != nullptr; it = step(gusset_bases, it)) {
    if (it->data == nullptr) continue;
    const LIST& line = G(it)->gline.vertices;
    if (line.count < 2) continue;
    const N2_VERTEX& a = *V(line.first);
    const N2_VERTEX& b = *V(line.last);
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    tops.push_back({static_cast<double>(a.x), static_cast<double>(a.y), dx, dy, dx * dx + dy * dy});
  }
  if (tops.empty() || !evaluator.has_cells()) return 0;
  const double reach = evaluator.first_grid.x_inc * std::sqrt(2.0);
  const double reach2 = reach * reach;
  auto held = [&](double x, double y) {
    for (const Segment& s : tops) {
      double t = s.length2 > 0 ? ((x - s.ax) * s.dx + (y - s.ay) * s.dy) / s.length2 : 0.0;
      t = std::clamp(t, 0.0, 1.0);
      const double ex = x - s.ax - t * s.dx, ey = y - s.ay - t * s.dy;
      if (ex * ex + ey * ey <= reach2) return true;
    }
    return false;
  };
  // The corners of the surface's boxes, kept within the outline's extents:
  // a box reaching past the surface's edge stands for the edge.
  const int lo_x = outline->min[0], hi_x = outline->max[0];
  const int lo_y = outline->min[1], hi_y = outline->max[1];
  for (int i = 0; i < x_num; ++i) {
    for (int j = 0; j < y_num; ++j) {
      if (height(i, j) == kEmptyHeight) continue;
      const int x0 = std::clamp(saturating_add(x_center(i), -(x_inc / 2)), lo_x, hi_x);
      const int x1 = std::clamp(saturating_add(x_center(i), x_inc - 1 - x_inc / 2), lo_x, hi_x);
      const int y0 = std::clamp(saturating_add(y_center(j), -(y_inc / 2)), lo_y, hi_y);
      const int y1 = std::clamp(saturating_add(y_center(j), y_inc - 1 - y_inc / 2), lo_y, hi_y);
      for (const auto& [x, y] :
           {std::pair{x0, y0}, std::pair{x1, y0}, std::pair{x0, y1}, std::pair{x1, y1}}) {
        if (!held(x, y)) return 0;
      }
    }
  }
  return 1;
}

// ------------------------------------------------------------ evaluator

void SURFACE_REGION::initialize_evaluator(int box) {
  if (static_cast<unsigned>(box) < 2u) return;
  const int margin = korvoit::mesh::state().grid_size;
  // The boxes lie on multiples of their size, as the support grid's do, so
  // that a mirrored or turned region is judged on mirrored or turned boxes.
  auto on_boxes = [box](int v) {
    const std::int64_t q = v >= 0 ? v / box : -((-std::int64_t{v} + box - 1) / box);
    return static_cast<int>(q * box);
  };
  evaluator.reset(box, on_boxes(saturating_add(outline->min[0], -margin)),
                  on_boxes(saturating_add(outline->min[1], -margin)),
                  saturating_add(outline->max[0], margin), saturating_add(outline->max[1], margin));
  for (int i = 0; i < x_num; ++i) {
    for (int j = 0; j < y_num; ++j) {
      if (height(i, j) == kEmptyHeight) continue;
      const int x0 = saturating_add(x_center(i), -(x_inc / 2));
      const int x1 = saturating_add(x0, x_inc - 1);
      const int y0 = saturating_add(y_center(j), -(y_inc / 2));
      const int y1 = saturating_add(y0, y_inc - 1);
      evaluator.set(x0, y0, SUPPORT_EVALUATOR::kNeedsSupport);
      evaluator.set(x1, y0, SUPPORT_EVALUATOR::kNeedsSupport);
      evaluator.set(x0, y1, SUPPORT_EVALUATOR::kNeedsSupport);
      evaluator.set(x1, y1, SUPPORT_EVALUATOR::kNeedsSupport);
    }
  }
  // The outline's own points belong to the footprint too: its edge may lie
  // in a box that no box corner of the surface reaches, and whether it does
  // depends only on where the edge falls on the box grid. Such a box must
  // not count as ground with nothing to hold.
  for (LIST_ITEM* it = outline->polylines.first; it != nullptr; it = step(outline->polylines, it)) {
    const LIST& vertices = L(it)->vertices;
    for (LIST_ITEM* v = vertices.first; v != nullptr; v = step(vertices, v)) {
      evaluator.set(V(v)->x, V(v)->y, SUPPORT_EVALUATOR::kNeedsSupport);
    }
  }
  for (LIST_ITEM* it = gusset_bases.first; it != nullptr; it = step(gusset_bases, it)) {
    const LIST& base_line = G(it)->vline.vertices;
    if (base_line.first != nullptr) evaluator.mark_supported(V(base_line.first));
  }
}

// ------------------------------------------------------------ trimming

void SURFACE_REGION::trim(N_POLYLIST* lines) const {
  // The trim-back is a length: a piece keeps the vertices that lie at least
  // that far along it from both of its ends.
  const double t = params.con_value("Intersection_Trimback");
  std::vector<std::unique_ptr<N_POLYLINE>> best_fit;
  std::vector<std::unique_ptr<N_POLYLINE>> kept;
  auto keep_middle = [&kept, t](std::vector<const N2_VERTEX*>& piece, int type) {
    std::vector<double> along(piece.size(), 0.0);
    for (std::size_t i = 1; i < piece.size(); ++i) {
      along[i] = along[i - 1] + std::hypot(static_cast<double>(piece[i]->x - piece[i - 1]->x),
                                           static_cast<double>(piece[i]->y - piece[i - 1]->y));
    }
    const double length = along.empty() ? 0.0 : along.back();
    auto line = std::make_unique<N_POLYLINE>();
    line->type = type;
    for (std::size_t i = 0; i < piece.size(); ++i) {
      if (along[i] >= t && length - along[i] >= t) line->vertices.append(new_N2_VERTEX(*piece[i]));
    }
    if (line->vertices.count >= 2) kept.push_back(std::move(line));
    piece.clear();
  };
  LIST& list = lines->polylines;
  for (LIST_ITEM* it = list.first; it != nullptr; it = step(list, it)) {
    N_POLYLINE* line = L(it);
    if (line->type == kLineBestFit) {
      best_fit.emplace_back(line);
      it->data = nullptr;
      continue;
    }
    std::vector<const N2_VERTEX*> piece;
    const LIST& vertices = line->vertices;
    for (LIST_ITEM* v = vertices.first; v != nullptr; v = step(vertices, v)) {
      int z = 0;
      if (z_value(V(v), &z) != 0) {
        piece.push_back(V(v));
      } else {
        keep_middle(piece, line->type);
      }
    }
    keep_middle(piece, line->type);
  }
  for (LIST_ITEM* it = list.first; it != nullptr; it = step(list, it)) delete L(it);
  list.clear();
  for (auto& line : best_fit) list.append(line.release());
  for (auto& line : kept) list.append(line.release());
}

void SURFACE_REGION::trim(N_POLYLINE* line) const {
  LIST& vertices = line->vertices;
  while (vertices.count > 1) {
    int z = 0;
    if (z_value(V(vertices.last), &z) != 0) return;
    N2_VERTEX* last = V(vertices.last);
    vertices.last->remove();
    delete_N2_VERTEX(last);
  }
  if (vertices.first != nullptr) {
    int z = 0;
    if (z_value(V(vertices.first), &z) == 0 && korvoit::mesh::state().debug)
      korvoit::print_output(stdout, "bail\n");
  }
}

std::ostream& operator<<(std::ostream& out, const SURFACE_REGION& region) {
  region.PrintOn(out);
  return out;
}

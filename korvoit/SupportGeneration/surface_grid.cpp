/*
 * Keeps a height per box of a grid derived from an outline, and fills, stores, samples and merges
 * those heights. The outline's extents fix the grid's origin and counts, so whatever changes the
 * outline has to recompute the extents and set the grid up again before boxes are indexed. Heights
 * come from a stream, a master grid, triangles or segments; z_value and interp_z then read them
 * back for a point. Box access goes through height and set_height, which tolerate positions
 * outside the grid, so the copying loops need no bounds tests of their own.
 */
#include "korvoit/SupportGeneration/surface_grid.h"

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/ctl_file.h"
#include "korvoit/SupportGeneration/geometry.h"
#include "korvoit/SupportGeneration/grid_raster.h"
#include "korvoit/SupportGeneration/master_grid.h"
#include "korvoit/SupportGeneration/mesh_edges.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/base/list.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr AsgError kTroubleReading = 5;

// Walks a LIST from first to last (stopping after last, also on circular
// lists).
template <class Visit>
void each(const LIST& list, Visit visit) {
  for (LIST_ITEM* it = list.first; it != nullptr; it = it == list.last ? nullptr : it->next) {
    visit(it->data);
  }
}

// The middle of two corner heights, or the one that has a height, or
// `fallback` when neither has.
std::uint16_t mean_of_present(std::uint16_t a, std::uint16_t b, std::uint16_t fallback) {
  // The halved sum rounds down: 101 and 104 give 102.
  if (a != kEmptyHeight && b != kEmptyHeight) {
    return static_cast<std::uint16_t>((unsigned{a} + unsigned{b}) / 2u);
  }
  if (a != kEmptyHeight) return a;
  if (b != kEmptyHeight) return b;
  return fallback;
}

// Twice the signed XY area of a polyline's vertices taken as a ring.
double signed_area(const N_POLYLINE& line) {
  // Shoelace sum: a counterclockwise square of side 10 gives +200, the same square clockwise -200.
  double sum = 0.0;
  const N2_VERTEX* first = nullptr;
  const N2_VERTEX* previous = nullptr;
  each(line.vertices, [&](void* data) {
    const auto* v = static_cast<const N2_VERTEX*>(data);
    if (previous != nullptr) {
      sum += static_cast<double>(previous->x) * v->y - static_cast<double>(v->x) * previous->y;
    } else {
      first = v;
    }
    previous = v;
  });
  // Adds the edge from the last vertex back to the first. If the line already repeats its first
  // point at the end, this term is 0, so open and closed lines give the same area.
  if (first != nullptr && previous != first) {
    sum +=
        static_cast<double>(previous->x) * first->y - static_cast<double>(first->x) * previous->y;
  }
  return sum;
}

const char* flag_text(int value) { return value != 0 ? "T" : "F"; }

}  // namespace

// A null list is replaced by an empty one because the other methods dereference outline without a
// test.
SURFACE_GRID::SURFACE_GRID(std::unique_ptr<N_POLYLIST> polylist)
    : outline(polylist ? std::move(polylist) : std::make_unique<N_POLYLIST>()) {
  setup_from_outline();
}

// A constructor has no return value, so the result of fp_read is kept in read_status.
SURFACE_GRID::SURFACE_GRID(std::FILE* stream) : outline(std::make_unique<N_POLYLIST>()) {
  read_status = fp_read(stream);
}

SURFACE_GRID::~SURFACE_GRID() = default;

// The order matters: setup needs fresh extents, and box_count needs the counts that setup has just
// derived. Earlier heights are lost, so join takes them out first.
void SURFACE_GRID::setup_from_outline() {
  outline->calculate_extents();
  setup(korvoit::mesh::state().grid_size, outline->min[0], outline->min[1], outline->max[0],
        outline->max[1]);
  heights_.assign(box_count(), kEmptyHeight);
}

// Each count is widened before the multiplication, so the product is not limited to int.
std::size_t SURFACE_GRID::box_count() const {
  return static_cast<std::size_t>(x_num) * static_cast<std::size_t>(y_num);
}

// Reads in the order file_dump writes: outline, two counts, heights. The old grid is given up
// before the first read, so a failure leaves no boxes rather than the earlier contents.
int SURFACE_GRID::fp_read(std::FILE* stream) {
  // Counts and heights are cleared together, so that box_count still matches the size of heights_.
  auto fail = [this](const std::string& detail) {
    ErrorMsg(kTroubleReading, detail);
    x_num = y_num = 0;
    heights_.clear();
    return -1;
  };
  heights_.clear();
  x_num = y_num = 0;
  if (outline->fp_read(stream) != 0) return fail("surface grid outline unreadable");
  outline->calculate_extents();
  setup(korvoit::mesh::state().grid_size, outline->min[0], outline->min[1], outline->max[0],
        outline->max[1]);
  std::int32_t counts[2];
  if (std::fread(counts, sizeof(std::int32_t), 2, stream) != 2) {
    return fail("surface grid counts missing");
  }
  // The grid comes from the outline alone; counts that disagree with it
  // would index heights the grid does not have.
  if (counts[0] != x_num) return fail("Bad ODF, x_num and calculated x_num differ");
  if (counts[1] != y_num) return fail("Bad ODF, y_num and calculated y_num");
  const std::size_t count = box_count();
  const std::int64_t remaining = ctl_remaining_bytes(stream);
  // Rejects a short stream before any height is stored. A negative remaining skips this test, and
  // the chunked read below then has to notice the missing data.
  if (remaining >= 0 && static_cast<std::uint64_t>(remaining) < count * sizeof(std::uint16_t)) {
    return fail("surface grid heights truncated");
  }
  // Storage grows with the heights really read, a chunk at a time, so a
  // stream that ends early never costs the memory its counts claim.
  constexpr std::size_t kChunk = 1 << 16;
  // With 150000 boxes the passes read 65536, 65536 and 18928 heights.
  while (heights_.size() < count) {
    const std::size_t at = heights_.size();
    const std::size_t take = std::min(kChunk, count - at);
    heights_.resize(at + take);
    if (std::fread(heights_.data() + at, sizeof(std::uint16_t), take, stream) != take) {
      return fail("surface grid heights truncated");
    }
  }
  return 0;
}

// A failed write returns at once, leaving in the stream whatever was written before it.
int SURFACE_GRID::file_dump(std::FILE* stream) {
  if (outline->file_dump(stream, false) != 0) return -1;
  const std::int32_t counts[2] = {x_num, y_num};
  if (std::fwrite(counts, sizeof(std::int32_t), 2, stream) != 2) return -1;
  // An empty grid skips the call, as an empty vector's data() may be null.
  if (!heights_.empty() && std::fwrite(heights_.data(), sizeof(std::uint16_t), heights_.size(),
                                       stream) != heights_.size()) {
    return -1;
  }
  return 0;
}

void SURFACE_GRID::ascii_dump(std::FILE* stream) {
  std::fprintf(stream, "SURFACE_GRID\n");
  outline->ascii_dump(stream);
  std::fprintf(stream, "x_num: %i\t", x_num);
  std::fprintf(stream, "y_num: %i\n", y_num);
  for (int column = 0; column < x_num; ++column) {
    // One printed line is one grid column, with its rows running from left to right.
    for (int row = 0; row < y_num; ++row) std::fprintf(stream, "%6i", height(column, row));
    std::fprintf(stream, "\n");
  }
}

void SURFACE_GRID::PrintOn(std::ostream& out) const {
  out << "SURFACE_GRID\n"
      << "\tPerimeter polylist has " << outline->polylines.count << " polygons."
      << "\n\tMin,Max\t" << outline->min[0] << "," << outline->min[1] << " : " << outline->max[0]
      << "," << outline->max[1];
  int k = 0;
  each(outline->polylines, [&](void* data) {
    const auto* line = static_cast<const N_POLYLINE*>(data);
    // The sign of the ring's area picks the word; a polygon of zero area is printed as Excluding.
    out << "\n\t" << (signed_area(*line) > 0.0 ? "Enclosing" : "Excluding") << " polygon#" << ++k
        << " with " << line->vertices.count << " vertices."
        << "\n\tMin,Max\t" << line->min[0] << "," << line->min[1] << "," << line->min[2] << " : "
        << line->max[0] << "," << line->max[1] << "," << line->max[2] << "\n";
    // Leaves only the lambda for this polygon; the walk goes on with the next one.
    if (!korvoit::mesh::state().debug) return;
    each(line->vertices, [&](void* vertex) {
      const auto* v = static_cast<const N2_VERTEX*>(vertex);
      out << "\t" << v->x << "," << v->y << "," << v->z << " : " << flag_text(v->kind) << ","
          << flag_text(v->end_mark) << "\n";
    });
  });
}

std::ostream& operator<<(std::ostream& out, const SURFACE_GRID& grid) {
  grid.PrintOn(out);
  return out;
}

std::uint16_t SURFACE_GRID::height(int column, int row) const {
  // The size test covers a grid whose counts and storage disagree, as between setup and the end of
  // the height loop in fp_read.
  if (!in_grid(column, row) || heights_.size() != box_count()) return kEmptyHeight;
  // Columns are stored one after another: with y_num 10, column 2 row 3 is element 23.
  return heights_[static_cast<std::size_t>(column) * static_cast<std::size_t>(y_num) +
                  static_cast<std::size_t>(row)];
}

void SURFACE_GRID::set_height(int column, int row, std::uint16_t value) {
  if (!in_grid(column, row) || heights_.size() != box_count()) return;
  heights_[static_cast<std::size_t>(column) * static_cast<std::size_t>(y_num) +
           static_cast<std::size_t>(row)] = value;
}

void SURFACE_GRID::clear_heights() { std::fill(heights_.begin(), heights_.end(), kEmptyHeight); }

// Writes *z in both cases, so only the return value tells a measured height from the outline's
// middle.
int SURFACE_GRID::z_value(const N2_VERTEX* v, int* z) const {
  if (v->x >= outline->min[0] && v->x <= outline->max[0] && v->y >= outline->min[1] &&
      v->y <= outline->max[1]) {
    const std::uint16_t h = height(x_index(v->x), y_index(v->y));
    if (h != kEmptyHeight) {
      *z = h;
      return 1;
    }
  }
  *z = static_cast<int>((std::int64_t{outline->min[2]} + outline->max[2]) / 2);
  return 0;
}

// Samples four corners around v and interpolates between them. The height of v's own box is no
// fifth sample: it only stands in for a corner that has no height and no neighbour with one.
void SURFACE_GRID::interp_z(const N2_VERTEX* v, int* z) const {
  const int column = x_index(v->x), row = y_index(v->y);
  if (!in_grid(column, row)) {
    *z = static_cast<int>((std::int64_t{outline->min[2]} + outline->max[2]) / 2);
    return;
  }
  const std::uint16_t centre = height(column, row);
  // With grid_size 100 and v->x 1000 the corners lie at 950 and 1051. The extra unit keeps the
  // square from having zero width when h is 0.
  const int h = korvoit::mesh::state().grid_size / 2;
  const int left = saturating_add(v->x, -h), right = saturating_add(v->x, h + 1);
  const int bottom = saturating_add(v->y, -h), top = saturating_add(v->y, h + 1);
  // A corner whose box falls outside the grid uses the point's own column or
  // row.
  auto corner_height = [&](int x, int y) {
    // Column and row fall back separately, so a corner outside in x alone keeps its own row.
    int c = x_index(x), r = y_index(y);
    if (c < 0 || c >= x_num) c = column;
    if (r < 0 || r >= y_num) r = row;
    return height(c, r);
  };
  std::uint16_t top_left = corner_height(left, top);
  std::uint16_t top_right = corner_height(right, top);
  std::uint16_t bottom_left = corner_height(left, bottom);
  std::uint16_t bottom_right = corner_height(right, bottom);
  // Remembered because top_right may be filled in before bottom_right is worked out, and a filled
  // value must not count there as a measured one.
  const bool top_right_had_height = top_right != kEmptyHeight;
  // The fills run in order and later ones may use earlier results. If only top_left has a height,
  // 400, then top_right and bottom_left become 400 and bottom_right takes 400 from bottom_left;
  // centre is not used.
  if (top_left == kEmptyHeight) top_left = mean_of_present(top_right, bottom_left, centre);
  if (top_right == kEmptyHeight) top_right = mean_of_present(top_left, bottom_right, centre);
  if (bottom_left == kEmptyHeight) bottom_left = mean_of_present(top_left, bottom_right, centre);
  if (bottom_right == kEmptyHeight) {
    bottom_right =
        mean_of_present(top_right_had_height ? top_right : kEmptyHeight, bottom_left, centre);
  }
  const N2_VERTEX c1(left, top, top_left), c2(right, top, top_right);
  const N2_VERTEX c3(left, bottom, bottom_left), c4(right, bottom, bottom_right);
  set_z_on_3d_square_with_average_center(v, &c1, &c2, &c3, &c4, z);
}

// Equal minima give 0 whichever grid is asked.
int SURFACE_GRID::compare_min_z(const SURFACE_GRID& other) const {
  return outline->min[2] < other.outline->min[2] ? 1 : 0;
}

void SURFACE_GRID::get_max(int* x, int* y, int* z) const {
  *x = outline->max[0];
  *y = outline->max[1];
  *z = outline->max[2];
}

void SURFACE_GRID::get_min(int* x, int* y, int* z) const {
  *x = outline->min[0];
  *y = outline->min[1];
  *z = outline->min[2];
}

// The offsets turn this grid's indices into the master's: with a column offset of 10, column 4
// reads master column 14.
void SURFACE_GRID::mark_from(const MASTER_GRID& master) {
  const int column_offset = x_ind_offset(master);
  const int row_offset = y_ind_offset(master);
  for (int column = 0; column < x_num; ++column) {
    for (int row = 0; row < y_num; ++row) {
      set_height(
          column, row,
          master.height(saturating_add(column, column_offset), saturating_add(row, row_offset)));
    }
  }
}

// Clears the whole x_num by y_num rectangle, including master boxes whose counterpart here is
// empty.
void SURFACE_GRID::reset_master(MASTER_GRID& master) const {
  const int column_offset = x_ind_offset(master);
  const int row_offset = y_ind_offset(master);
  for (int column = 0; column < x_num; ++column) {
    for (int row = 0; row < y_num; ++row) {
      master.set_height(saturating_add(column, column_offset), saturating_add(row, row_offset),
                        kEmptyHeight);
    }
  }
}

// Overwrites without comparing, so where triangles share a box the one marked last decides its
// height.
void SURFACE_GRID::mark_boxes(const N_TRIANGLE* triangle) {
  rasterise_triangle(*this, triangle, false, [this](int column, int row, double z) {
    set_height(column, row, clamp_grid_height(z));
  });
}

void SURFACE_GRID::mark_boxes_from_trs(LIST* triangles) {
  clear_heights();
  each(*triangles, [this](void* data) { mark_boxes(static_cast<const N_TRIANGLE*>(data)); });
}

// Does not clear first: boxes the segments miss keep their heights, and a later segment replaces
// an earlier one's value.
void SURFACE_GRID::mark_boxes_from_segs(LIST* polygons) {
  each(*polygons, [this](void* polygon) {
    each(*static_cast<LIST*>(polygon), [this](void* data) {
      const auto* segment = static_cast<const N_SEGMENT*>(data);
      const N2_VERTEX a(segment->ends[0]), b(segment->ends[1]);
      const int count = boxes_between(a.x, a.y, b.x, b.y);
      const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
      // dx is 0 here only if dy is 0 too, so the segment is a point with no span to interpolate
      // over; its one height goes into the first listed box.
      if (std::abs(dx) >= std::abs(dy) && dx == 0.0) {  // no length at all
        set_height(box_list[0].column, box_list[0].row, clamp_grid_height(a.z));
        return;
      }
      for (int i = 0; i < count; ++i) {
        const GRID_BOX& box = box_list[static_cast<std::size_t>(i)];
        // Interpolates along the longer axis. A segment from (0,0) to (10,100) is measured by each
        // row's centre y, because x hardly changes from box to box.
        const double z = std::abs(dx) >= std::abs(dy)
                             ? interpolate(a.x, a.z, b.x, b.z, x_center(box.column))
                             : interpolate(a.y, a.z, b.y, b.z, y_center(box.row));
        set_height(box.column, box.row, clamp_grid_height(z));
      }
    });
  });
}

// Works from saved copies of the old grid, because the joined outline gives new extents and so new
// indices. The other grid loses its polylines but keeps its counts and heights, which the loop
// below still reads.
void SURFACE_GRID::join(SURFACE_GRID& other) {
  if (other.x_inc != x_inc || other.y_inc != y_inc) return;
  // Copies just the index part, with the old origin and counts, before setup_from_outline replaces
  // them.
  const GRID_INDEX old_index = *this;
  const std::vector<std::uint16_t> old_heights = std::move(heights_);
  outline->polylines.join(&other.outline->polylines);
  other.outline->calculate_extents();
  setup_from_outline();
  // Every grid here has its origin on a multiple of the box size, so boxes
  // map onto boxes by a whole column and row shift.
  const int old_columns = x_ind_offset(old_index), old_rows = y_ind_offset(old_index);
  // If the joined grid starts 3 columns before the old one, old_columns is -3 and new column 5
  // reads old column 2.
  const int other_columns = x_ind_offset(other), other_rows = y_ind_offset(other);
  for (int column = 0; column < x_num; ++column) {
    for (int row = 0; row < y_num; ++row) {
      const int c = column + old_columns, r = row + old_rows;
      // old_heights is indexed directly, so it needs the bounds test that height makes for the
      // other grid.
      const std::uint16_t mine = old_index.in_grid(c, r)
                                     ? old_heights[static_cast<std::size_t>(c) *
                                                       static_cast<std::size_t>(old_index.y_num) +
                                                   static_cast<std::size_t>(r)]
                                     : kEmptyHeight;
      const std::uint16_t theirs = other.height(column + other_columns, row + other_rows);
      // Heights 700 and 650 give 650; 700 and an empty box give 700.
      set_height(column, row, std::min(mine, theirs));  // empty is the largest value
    }
  }
}

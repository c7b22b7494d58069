/*
 * Builds, transforms, measures and stores a list of polylines by walking it once and handing the
 * work to the polylines themselves. The per-line operations are one call of the local each() with
 * a small lambda; inset, fp_read and the area and extent methods also combine the lines' results
 * into the list's own box and area. Those two fields are a cache: extend, shift_z,
 * remove_short_lines and AddPolyline do not refresh them, so calculate_extents and calculate_area
 * must follow where current values matter. Polylines enter the list through append_owned and are
 * deleted by wipe_out or remove_short_lines.
 */
#include "korvoit/SupportGeneration/n_polylist.h"

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/o_polylist.h"
#include "korvoit/base/stdio_file.h"

#include <cstdint>
#include <memory>
#include <string>

namespace {

constexpr AsgError kTroubleReading = 5;
constexpr AsgError kVertexCountOutOfRange = 22;

N_POLYLINE* L(const LIST_ITEM* item) { return static_cast<N_POLYLINE*>(item->data); }

LIST_ITEM* step(const LIST& list, const LIST_ITEM* it) {
  // Stops at the last element rather than at a null next pointer, because the vertex lists walked
  // in file_dump can be rings, where next never becomes null.
  return it == list.last ? nullptr : it->next;
}

// Calls f with every polyline from first to last; f may remove the element
// it is called for.
template <class F>
void each(const LIST& polylines, F f) {
  for (LIST_ITEM* it = polylines.first; it;) {
    // The successor is taken before f runs, since f may unlink the element (remove_short_lines
    // does). f must leave that successor in the list, or the walk would go on from an element that
    // is no longer part of it.
    LIST_ITEM* following = step(polylines, it);
    f(it);
    it = following;
  }
}

void append_owned(LIST& polylines, std::unique_ptr<N_POLYLINE> line) {
  // Ownership is given up only once append has returned; if append throws, the unique_ptr still
  // deletes the polyline.
  polylines.append(line.get());
  line.release();
}

}  // namespace

// ------------------------------------------------------------- construction

N_POLYLIST::N_POLYLIST(const O_POLYLIST* source) {
  for (int axis = 0; axis < 3; ++axis) {
    // Extents never computed (max below min) stay empty rather than
    // overflowing the integer range.
    const bool empty = source->max[axis] < source->min[axis];
    max[axis] = empty ? kEmptyMax : part_to_units(source->max[axis]);
    min[axis] = empty ? kEmptyMin : part_to_units(source->min[axis]);
  }
  // The area is not converted: it stays 0 until calculate_area runs.
  each(source->polygons, [this](LIST_ITEM* it) {
    append_owned(polylines, std::make_unique<N_POLYLINE>(static_cast<const O_POLYLINE*>(it->data)));
  });
}

N_POLYLIST::N_POLYLIST(const N_POLYLIST* source) : area(source->area) {
  // Box and area are taken as stored, not recomputed, so stale values in the source are carried
  // over.
  for (int axis = 0; axis < 3; ++axis) {
    max[axis] = source->max[axis];
    min[axis] = source->min[axis];
  }
  each(source->polylines, [this](LIST_ITEM* it) {
    append_owned(polylines, std::make_unique<N_POLYLINE>(static_cast<const N_POLYLINE*>(L(it))));
  });
}

N_POLYLIST::N_POLYLIST(const N_POLYLIST& source) : N_POLYLIST(&source) {}

N_POLYLIST::N_POLYLIST(const R_POLYGON2_ARRAY* contours, float scale) {
  // A contour too short to form a polyline still adds an empty one, so polyline i keeps matching
  // contour i.
  for (const R_POLYGON2& polygon : contours->polygons)
    append_owned(polylines, std::make_unique<N_POLYLINE>(&polygon, contours->z, scale));
  calculate_extents();
  calculate_area();
}

N_POLYLIST::N_POLYLIST(FILE* stream) { read_status = fp_read(stream); }

N_POLYLIST::~N_POLYLIST() { wipe_out(); }

int N_POLYLIST::fp_read(FILE* stream) {
  // wipe_out leaves area and box alone, so both are reset here; a failed read then ends with no
  // lines, area 0 and an empty box. read_status is set by the stream constructor only, so a direct
  // caller relies on the return value.
  wipe_out();
  area = 0.0;
  for (int axis = 0; axis < 3; ++axis) {
    max[axis] = kEmptyMax;
    min[axis] = kEmptyMin;
  }
  std::int32_t header[2];  // flags, polyline count
  if (std::fread(header, sizeof(std::int32_t), 2, stream) != 2) {
    ErrorMsg(kTroubleReading, "missing polyline list header");
    return -1;
  }
  const std::int32_t flags = header[0];
  const std::int32_t count = header[1];
  if (count < 0) {
    ErrorMsg(kVertexCountOutOfRange, "polyline count " + std::to_string(count));
    return -1;
  }
  // Polylines are read one at a time, so a count larger than the file ends
  // at the first short read.
  for (std::int32_t i = 0; i < count; ++i) {
    auto line = std::make_unique<N_POLYLINE>();
    if (line->fp_read(stream) != 0) {
      ErrorMsg(kTroubleReading,
               "polyline " + std::to_string(i) + " of " + std::to_string(count) + " unreadable");
      // Drops the lines already read, so a failure does not leave a partial list behind.
      wipe_out();
      return -1;
    }
    append_owned(polylines, std::move(line));
  }
  calculate_extents();
  // Bit 1 (stored support lines) tells the reader nothing.
  if (flags & kPolylistClosedFlag) {
    // Polylines are read as open ones, so this flag is what restores the rings. Without it they
    // stay open and area stays 0.
    close();
    calculate_area();
  }
  return 0;
}

// ------------------------------------------------------- per-line operations

void N_POLYLIST::close() {
  each(polylines, [](LIST_ITEM* it) { L(it)->close(); });
}

void N_POLYLIST::open() {
  each(polylines, [](LIST_ITEM* it) { L(it)->open(); });
}

void N_POLYLIST::remove_close_points(int d) {
  each(polylines, [d](LIST_ITEM* it) { L(it)->remove_close_points(d); });
}

void N_POLYLIST::remove_close_points_3D(int d) {
  each(polylines, [d](LIST_ITEM* it) { L(it)->remove_close_points_3D(d); });
}

void N_POLYLIST::remove_shallow_points(double tol) {
  each(polylines, [tol](LIST_ITEM* it) { L(it)->remove_shallow_points(tol); });
}

void N_POLYLIST::remove_shallow_points_3D(double tol) {
  each(polylines, [tol](LIST_ITEM* it) { L(it)->remove_shallow_points_3D(tol); });
}

void N_POLYLIST::extend(int length_wanted) {
  each(polylines, [length_wanted](LIST_ITEM* it) { L(it)->extend(length_wanted); });
}

void N_POLYLIST::shift_z(int dz) {
  each(polylines, [dz](LIST_ITEM* it) { L(it)->shift_z(dz); });
}

void N_POLYLIST::MakeEndsStrandsGoDown(int n) {
  each(polylines, [n](LIST_ITEM* it) { L(it)->MakeEndsStrandsGoDown(n); });
}

int N_POLYLIST::inset(float d) {
  int all = 1;
  // There is no early exit: a line that fails clears all and the walk goes on. A line's inset does
  // not update its extents or area, hence the two recalculations afterwards.
  each(polylines, [&all, d](LIST_ITEM* it) {
    if (!L(it)->inset(d)) all = 0;
  });
  calculate_extents();
  calculate_area();
  return all;
}

int N_POLYLIST::FilterCloseVertices(int ignore_cad, float d, int mode) {
  int removed = 0;
  each(polylines,
       [&](LIST_ITEM* it) { removed += L(it)->FilterCloseVertices(ignore_cad, d, mode); });
  return removed;
}

void N_POLYLIST::quantize(int step_length) {
  // Best-fit low-point lines keep their vertices as fitted.
  each(polylines, [step_length](LIST_ITEM* it) {
    if (L(it)->type != kLineBestFit) L(it)->quantize(step_length);
  });
}

int N_POLYLIST::closed() {
  for (LIST_ITEM* it = polylines.first; it; it = step(polylines, it))
    if (!L(it)->vertices.circular()) return 0;
  return 1;
}

void N_POLYLIST::calculate_extents() {
  for (int axis = 0; axis < 3; ++axis) {
    max[axis] = kEmptyMax;
    min[axis] = kEmptyMin;
  }
  // Refreshes the stored extents of the lines as well as the list's box. Lines spanning X 100 to
  // 500 and 300 to 900 give a box from 100 to 900.
  each(polylines, [this](LIST_ITEM* it) {
    N_POLYLINE* line = L(it);
    line->calculate_extents();
    for (int axis = 0; axis < 3; ++axis) {
      if (line->max[axis] > max[axis]) max[axis] = line->max[axis];
      if (line->min[axis] < min[axis]) min[axis] = line->min[axis];
    }
  });
}

double N_POLYLIST::calculate_area() {
  area = 0.0;
  // A polyline stores twice its signed area but returns the signed area itself, and the sum uses
  // the return value. A counter-clockwise square of side 1000 adds 1000000 here while its own
  // field holds 2000000; a clockwise one subtracts.
  each(polylines, [this](LIST_ITEM* it) { area += L(it)->calculate_area(); });
  return area;
}

double N_POLYLIST::length() {
  double total = 0.0;
  each(polylines, [&total](LIST_ITEM* it) { total += L(it)->length(); });
  return total;
}

void N_POLYLIST::reverse() {
  each(polylines, [](LIST_ITEM* it) { L(it)->reverse(); });
  // Flips the stored sum without recomputing it, so it is right only if it was current before the
  // call.
  area = -area;
}

void N_POLYLIST::remove_short_lines(int length_wanted) {
  each(polylines, [length_wanted](LIST_ITEM* it) {
    N_POLYLINE* line = L(it);
    // The test is strict: with a limit of 1000, a line of length 999.5 goes and one of exactly
    // 1000 stays. The element is unlinked before its line is deleted, so the list does not hold a
    // dangling pointer.
    if (line->length() < length_wanted) {
      it->remove();
      delete line;
    }
  });
}

void N_POLYLIST::AddPolyline(const N_POLYLINE& line) {
  append_owned(polylines, std::make_unique<N_POLYLINE>(&line));
}

int N_POLYLIST::z_value() {
  if (!polylines.first || !L(polylines.first)->vertices.first) return -1;
  // Only one vertex is looked at, so the answer describes the whole list only when its lines lie
  // at one height.
  return static_cast<const N2_VERTEX*>(L(polylines.first)->vertices.first->data)->z;
}

void N_POLYLIST::wipe_out() {
  // The elements point to deleted polylines until clear() drops them, so nothing may read the list
  // between these two statements.
  each(polylines, [](LIST_ITEM* it) { delete L(it); });
  polylines.clear();
}

// ------------------------------------------------------------------ output

int N_POLYLIST::file_dump(FILE* stream, bool lines) {
  // closed() returns exactly 1 or 0, which doubles as kPolylistClosedFlag. The bit covers the list
  // as a whole: with two rings and one open line it is 0, and fp_read then leaves all three open.
  // An empty list is written with the bit set.
  const std::int32_t header[2] = {closed() | (lines ? kPolylistLinesFlag : 0), polylines.count};
  if (std::fwrite(header, sizeof(std::int32_t), 2, stream) != 2) return -1;
  for (LIST_ITEM* it = polylines.first; it; it = step(polylines, it))
    if (L(it)->file_dump(stream) != 0) return -1;
  return 0;
}

int N_POLYLIST::file_dump(const std::string& path) {
  // A file already at that path is left as it is.
  if (!polylines.first) return 0;  // an empty list leaves no file
  StdioFile file(std::fopen(path.c_str(), "wt"));
  if (!file) return -1;
  std::fprintf(file.get(), "%d\n", polylines.count);
  for (LIST_ITEM* it = polylines.first; it; it = step(polylines, it)) {
    const LIST& vertices = L(it)->vertices;
    std::fprintf(file.get(), "%d\n", vertices.count);
    for (LIST_ITEM* v = vertices.first; v; v = step(vertices, v)) {
      const N2_VERTEX& vertex = *static_cast<const N2_VERTEX*>(v->data);
      std::fprintf(file.get(), "%d %d %d\n", vertex.x, vertex.y, vertex.z);
    }
  }
  // The error state must be read before fclose, which ends the stream. fclose can fail too when it
  // flushes buffered text, so both results count; release() keeps file from closing the stream a
  // second time.
  const bool failed = std::ferror(file.get()) != 0;
  return std::fclose(file.release()) != 0 || failed ? -1 : 0;
}

void N_POLYLIST::ascii_dump(FILE* stream) {
  std::fprintf(stream, "POLYLIST containing %i polygon%c\n", polylines.count,
               polylines.count < 2 ? ' ' : 's');
  std::fprintf(stream, "Max %8i %8i %8i,  ", max[0], max[1], max[2]);
  std::fprintf(stream, "Min %8i %8i %8i\n", min[0], min[1], min[2]);
  for (LIST_ITEM* it = polylines.first; it; it = step(polylines, it)) L(it)->ascii_dump(stream);
}

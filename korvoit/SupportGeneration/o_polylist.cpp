/*
 * Builds, measures and writes a set of polygons reached through a linked list of plain pointers,
 * while a separate owner vector keeps alive the ones made here. Both stream readers funnel into
 * one template that reads a header, then polygon after polygon, and ends by computing extents and,
 * for closed sets, areas. The measuring and closing methods walk the list, so they also cover
 * polygons handed in from outside. Stored extents and total area are snapshots, to be recalculated
 * after the polygons change.
 */
#include "korvoit/SupportGeneration/o_polylist.h"

#include "korvoit/SupportGeneration/asg_error.h"

#include <cstdint>
#include <string>

namespace {

constexpr AsgError kTroubleReading = 5;
constexpr AsgError kVertexCountOutOfRange = 22;

O_POLYLINE* data(const LIST_ITEM* item) { return static_cast<O_POLYLINE*>(item->data); }

// Stops after the last item by comparing with list.last instead of waiting for a null next, so a
// walk also ends when the list is circular.
LIST_ITEM* step(const LIST& list, const LIST_ITEM* it) {
  return it == list.last ? nullptr : it->next;
}

}  // namespace

// other must not be null. The area and extents are taken over as they stand, not recomputed from
// the copied polygons.
O_POLYLIST::O_POLYLIST(const O_POLYLIST* other) : total_area(other->total_area) {
  for (int axis = 0; axis < 3; ++axis) {
    max[axis] = other->max[axis];
    min[axis] = other->min[axis];
  }
  for (LIST_ITEM* it = other->polygons.first; it; it = step(other->polygons, it)) {
    own_polygons_.push_back(std::make_unique<O_POLYLINE>(data(it)));
    polygons.append(own_polygons_.back().get());
  }
}

O_POLYLIST::O_POLYLIST(const O_POLYLIST& other) : O_POLYLIST(&other) {}

O_POLYLIST::O_POLYLIST(FILE* stream) { read_status_ = fp_read(stream); }

O_POLYLIST::O_POLYLIST(O_VERTEX* array, int array_count, FILE* stream) {
  read_status_ = fp_read(array, array_count, stream);
}

// The list holds only pointers; the polygons made here go with own_polygons_.
O_POLYLIST::~O_POLYLIST() = default;

// Callers clear the list first, so that it never holds pointers to deleted polygons.
void O_POLYLIST::release_own_polygons() { own_polygons_.clear(); }

template <class ReadPolygon>
int O_POLYLIST::read_set(FILE* stream, ReadPolygon read_polygon) {
  polygons.clear();
  release_own_polygons();
  total_area = 0.0;
  std::int32_t header[2];  // closed flag, polygon count
  if (std::fread(header, sizeof(std::int32_t), 2, stream) != 2) {
    ErrorMsg(kTroubleReading, "missing polygon list header");
    return -1;
  }
  const std::int32_t closed_flag = header[0];
  const std::int32_t count = header[1];
  // A count of 0 is valid and gives an empty set with a result of 0.
  if (count < 0) {
    ErrorMsg(kVertexCountOutOfRange, "polygon count " + std::to_string(count));
    return -1;
  }
  // Polygons are read one at a time, so a count larger than the file ends at
  // the first short read.
  for (std::int32_t i = 0; i < count; ++i) {
    auto polygon = std::make_unique<O_POLYLINE>();
    // One bad polygon discards those already read, so a caller never sees half a set.
    if (read_polygon(*polygon) != 0) {
      polygons.clear();
      release_own_polygons();
      return -1;
    }
    // The list keeps the raw address, which stays valid when the vector grows because only the
    // unique_ptr moves, not the polygon.
    own_polygons_.push_back(std::move(polygon));
    polygons.append(own_polygons_.back().get());
  }
  calculate_extents();
  // Closing has to come first, since an open polygon's area is 0. Any nonzero flag counts as set.
  if (closed_flag) {
    close();
    calculate_area();
  }
  return 0;
}

int O_POLYLIST::fp_read(FILE* stream) {
  return read_set(stream, [stream](O_POLYLINE& polygon) { return polygon.fp_read(stream); });
}

int O_POLYLIST::fp_read(O_VERTEX* array, int array_count, FILE* stream) {
  return read_set(stream,
                  [=](O_POLYLINE& polygon) { return polygon.fp_read(array, array_count, stream); });
}

void O_POLYLIST::calculate_extents() {
  for (int axis = 0; axis < 3; ++axis) {
    max[axis] = -kOEmptyExtent;
    min[axis] = kOEmptyExtent;
  }
  for (LIST_ITEM* it = polygons.first; it; it = step(polygons, it)) {
    O_POLYLINE* polygon = data(it);
    polygon->calculate_extents();
    for (int axis = 0; axis < 3; ++axis) {
      if (polygon->max[axis] > max[axis]) max[axis] = polygon->max[axis];
      if (polygon->min[axis] < min[axis]) min[axis] = polygon->min[axis];
    }
  }
}

// Signed areas let holes subtract: a counter-clockwise 10 by 10 square gives 200 and a clockwise 2
// by 2 hole gives -8, so the total is 192, twice the net area of 96.
double O_POLYLIST::calculate_area() {
  total_area = 0.0;
  for (LIST_ITEM* it = polygons.first; it; it = step(polygons, it))
    total_area += data(it)->calculate_area();
  return total_area;
}

// Overwrites the same total_area that calculate_area stores.
double O_POLYLIST::calculate_area_xy(char plane) {
  total_area = 0.0;
  for (LIST_ITEM* it = polygons.first; it; it = step(polygons, it))
    total_area += data(it)->calculate_area_xy(plane);
  return total_area;
}

void O_POLYLIST::close() {
  for (LIST_ITEM* it = polygons.first; it; it = step(polygons, it)) data(it)->close();
}

void O_POLYLIST::open() {
  for (LIST_ITEM* it = polygons.first; it; it = step(polygons, it)) data(it)->open();
}

int O_POLYLIST::closed() {
  for (LIST_ITEM* it = polygons.first; it; it = step(polygons, it))
    if (!data(it)->vertices.circular()) return 0;
  return 1;
}

int O_POLYLIST::file_dump(FILE* stream) {
  // Same order as read_set expects: flag, then count. A single open polygon makes the flag 0 for
  // the whole set.
  const std::int32_t header[2] = {closed(), polygons.count};
  if (std::fwrite(header, sizeof(std::int32_t), 2, stream) != 2) return -1;
  for (LIST_ITEM* it = polygons.first; it; it = step(polygons, it))
    if (data(it)->file_dump(stream) != 0) return -1;
  return 0;
}

void O_POLYLIST::ascii_dump(FILE* stream) {
  std::fprintf(stream, "POLYLIST containing %i polygon%c\n", polygons.count,
               polygons.count < 2 ? ' ' : 's');
  std::fprintf(stream, "Max %8.2e %8.2e %8.2e,  ", max[0], max[1], max[2]);
  std::fprintf(stream, "Min %8.2e %8.2e %8.2e\n", min[0], min[1], min[2]);
  for (LIST_ITEM* it = polygons.first; it; it = step(polygons, it)) data(it)->ascii_dump(stream);
}

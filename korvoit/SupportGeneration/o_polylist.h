// A set of float polygons (O_POLYLINE) with combined extents and area: the
// outline of one region as region finding traces it.
//
// Ownership: the set never releases polygons handed to it (their owner
// allocates them with new and deletes them). It does delete, when it is
// destroyed, exactly the polygons it made itself: the copies of the copy
// constructor and the polygons read by the stream readers. Do not delete
// those through the polygon list.
#pragma once

#include "korvoit/SupportGeneration/o_polyline.h"
#include "korvoit/base/list.h"

#include <cstdio>
#include <memory>
#include <vector>

class O_POLYLIST {
 public:
  // Sum of the polygons' areas (each twice its signed area).
  double total_area = 0.0;
  double max[3] = {-kOEmptyExtent, -kOEmptyExtent, -kOEmptyExtent};
  double min[3] = {kOEmptyExtent, kOEmptyExtent, kOEmptyExtent};
  // Data are O_POLYLINE*.
  LIST polygons;

  O_POLYLIST() = default;
  // Copies total area, extents and every polygon (as the polygon copy does).
  explicit O_POLYLIST(const O_POLYLIST* other);
  O_POLYLIST(const O_POLYLIST& other);
  O_POLYLIST& operator=(const O_POLYLIST&) = delete;
  // Read with fp_read; check read_status() afterwards.
  explicit O_POLYLIST(FILE* stream);
  O_POLYLIST(O_VERTEX* array, int array_count, FILE* stream);
  ~O_POLYLIST();

  // Reads an int32 closed flag, an int32 polygon count and that many polygons
  // (O_POLYLINE::fp_read), computes the extents and, when the flag is set,
  // closes every polygon and computes the areas. 0 on success; -1 on a short
  // or corrupt input, with a message, and the set left empty.
  int fp_read(FILE* stream);
  // The same with polygons of indices into array (of array_count vertices).
  int fp_read(O_VERTEX* array, int array_count, FILE* stream);
  // 0, or -1 when the stream constructor met a short or corrupt input.
  int read_status() const { return read_status_; }

  // Every polygon's extents, then the set's box (empty extents when empty).
  void calculate_extents();
  // Sum of every polygon's calculate_area, stored as total_area.
  double calculate_area();
  double calculate_area_xy(char plane);
  void close();
  void open();
  // 1 when every polygon is closed (also for an empty set), else 0.
  int closed();
  // int32 closed flag, int32 polygon count, then each polygon's file_dump.
  // 0, or -1 when a write fails.
  int file_dump(FILE* stream);
  void ascii_dump(FILE* stream);

 private:
  // Reads the header and the polygons with read_polygon; shared by both readers.
  template <class ReadPolygon>
  int read_set(FILE* stream, ReadPolygon read_polygon);
  void release_own_polygons();

  std::vector<std::unique_ptr<O_POLYLINE>> own_polygons_;
  int read_status_ = 0;
};

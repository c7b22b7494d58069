// The triangles of a part as its intermediate file holds them: 40 bytes each
// (the nine coordinates, orientation, facing sign and attribute), packed and
// unpacked here only.
//
// TRIANGLE_RECORDS holds a whole part between reading the work STL and
// parking it in the intermediate file. A TRIANGLE on the heap takes about
// 192 bytes with its links, normal and vertex copies, none of which the file
// keeps; the records and their sort order take 44, so a 100,000-triangle
// part needs 4.4 MB instead of 19.2 MB at the moment it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TRIANGLE;

// One triangle of the intermediate file (host byte order): x, y, z of A, B
// and C by rising z, orientation and facing sign as signed bytes, the
// attribute word.
struct TRIPART_RECORD {
  float coords[3][3];
  std::int8_t orientation;
  std::int8_t znorm;
  std::uint16_t attribute;

  static TRIPART_RECORD pack(const TRIANGLE& t);
  // The record of one work STL facet record (STL_FACET_BYTES bytes): the
  // triangle read_triangle makes of it, without its normal. Ends the run like
  // read_triangle on a coordinate it cannot take.
  static TRIPART_RECORD read(const unsigned char* record);
  // Fills the coordinates, orientation, facing sign and attribute of t; its
  // normal and area stay as they are.
  void unpack(TRIANGLE& t) const;
};
inline constexpr std::size_t kTripartRecordBytes = 40;
static_assert(sizeof(TRIPART_RECORD) == kTripartRecordBytes, "the record has no padding");

class TRIANGLE_RECORDS {
 public:
  // capacity: how many triangles will be added at most (room is taken once,
  // and its pages are first touched where the records are written).
  explicit TRIANGLE_RECORDS(std::size_t capacity);

  // Adds a record after those added so far.
  void add(const TRIANGLE& t);
  void add(const TRIPART_RECORD& r);
  std::size_t size() const { return order_.size(); }
  bool empty() const { return order_.empty(); }

  // For a caller that fills the room in pieces, several at once on
  // different threads: slot i of the room (i below the capacity). Slots
  // count only once keep() takes them.
  TRIPART_RECORD* slot(std::size_t i) { return records_.get() + i; }
  // Takes slots [first, first + n) as the next records, in their order;
  // first lies past every slot added or kept so far.
  void keep(std::size_t first, std::size_t n);

  // Puts the records in triangle order (bottom z, top z, up-facing first);
  // equal triangles keep the order they were added in, as the part's merge
  // sort keeps them.
  void sort();
  // The i-th record in triangle order (after sort).
  const TRIPART_RECORD& operator[](std::size_t i) const { return records_[order_[i]]; }

 private:
  std::size_t capacity_;
  std::size_t next_ = 0;  // the first slot past those taken
  std::unique_ptr<TRIPART_RECORD[]> records_;
  // The slots taken, in the order they were added; after sort(), in
  // triangle order.
  std::vector<std::uint32_t> order_;
};

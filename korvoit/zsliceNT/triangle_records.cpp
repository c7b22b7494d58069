#include "korvoit/zsliceNT/triangle_records.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <stdexcept>

#include "korvoit/zsliceNT/triangle.h"

static_assert(sizeof(TRIANGLE{}.coords) == sizeof(TRIPART_RECORD{}.coords));

TRIPART_RECORD TRIPART_RECORD::pack(const TRIANGLE& t) {
  TRIPART_RECORD r;
  std::memcpy(r.coords, t.coords, sizeof r.coords);
  r.orientation = static_cast<std::int8_t>(t.orientation);
  r.znorm = static_cast<std::int8_t>(t.znorm);
  r.attribute = t.attribute;
  return r;
}

TRIPART_RECORD TRIPART_RECORD::read(const unsigned char* record) {
  double points[3][3];
  std::uint16_t attribute = 0;
  TRIANGLE::read_binary_triangle(record, points, &attribute);
  return pack(TRIANGLE(points, attribute));
}

void TRIPART_RECORD::unpack(TRIANGLE& t) const {
  std::memcpy(t.coords, coords, sizeof coords);
  t.orientation = orientation;
  t.znorm = znorm;
  t.attribute = attribute;
}

TRIANGLE_RECORDS::TRIANGLE_RECORDS(std::size_t capacity)
    : capacity_(capacity), records_(std::make_unique_for_overwrite<TRIPART_RECORD[]>(capacity)) {
  order_.reserve(capacity);
}

void TRIANGLE_RECORDS::add(const TRIANGLE& t) { add(TRIPART_RECORD::pack(t)); }

void TRIANGLE_RECORDS::add(const TRIPART_RECORD& r) {
  if (next_ == capacity_) throw std::length_error("more triangles than the part announced");
  records_[next_] = r;
  keep(next_, 1);
}

void TRIANGLE_RECORDS::keep(std::size_t first, std::size_t n) {
  if (first < next_ || first > capacity_ || n > capacity_ - first)
    throw std::length_error("more triangles than the part announced");
  const std::size_t taken = order_.size();
  order_.resize(taken + n);
  std::iota(order_.begin() + static_cast<std::ptrdiff_t>(taken), order_.end(),
            static_cast<std::uint32_t>(first));
  next_ = first + n;
}

void TRIANGLE_RECORDS::sort() {
  // The slots were taken in rising order, so the slot number breaks ties,
  // which makes the sort stable without the extra buffer of a stable sort.
  std::sort(order_.begin(), order_.end(), [this](std::uint32_t i, std::uint32_t j) {
    const TRIPART_RECORD& a = records_[i];
    const TRIPART_RECORD& b = records_[j];
    if (a.coords[0][2] != b.coords[0][2]) return a.coords[0][2] < b.coords[0][2];
    if (a.coords[2][2] != b.coords[2][2]) return a.coords[2][2] < b.coords[2][2];
    if (a.znorm != b.znorm) return a.znorm > b.znorm;
    return i < j;
  });
}

#include "korvoit/zsliceNT/triangle_records.h"

#include <algorithm>
#include <cstring>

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

void TRIPART_RECORD::unpack(TRIANGLE& t) const {
  std::memcpy(t.coords, coords, sizeof coords);
  t.orientation = orientation;
  t.znorm = znorm;
  t.attribute = attribute;
}

TRIANGLE_RECORDS::TRIANGLE_RECORDS(std::size_t expected) { records_.reserve(expected); }

void TRIANGLE_RECORDS::add(const TRIANGLE& t) { records_.push_back(TRIPART_RECORD::pack(t)); }

void TRIANGLE_RECORDS::sort() {
  order_.resize(records_.size());
  for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<std::uint32_t>(i);
  // The index breaks ties, which makes the sort stable without the extra
  // buffer of a stable sort.
  std::sort(order_.begin(), order_.end(), [this](std::uint32_t i, std::uint32_t j) {
    const TRIPART_RECORD& a = records_[i];
    const TRIPART_RECORD& b = records_[j];
    if (a.coords[0][2] != b.coords[0][2]) return a.coords[0][2] < b.coords[0][2];
    if (a.coords[2][2] != b.coords[2][2]) return a.coords[2][2] < b.coords[2][2];
    if (a.znorm != b.znorm) return a.znorm > b.znorm;
    return i < j;
  });
}

#include "korvoit/zsliceNT/triangle_records.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <utility>
#include <vector>

#include "korvoit/base/task_pool.h"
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

namespace {

// Fewer records are sorted on the calling thread alone.
constexpr std::size_t kRecordsPerSortRun = 16384;

}  // namespace

void TRIANGLE_RECORDS::sort() {
  // The slots were taken in rising order, so the slot number breaks ties,
  // which makes the sort stable without the extra buffer of a stable sort,
  // and the order the only one: sorted in runs and merged, as below, the
  // records come out as one sort puts them.
  const auto before = [this](std::uint32_t i, std::uint32_t j) {
    const TRIPART_RECORD& a = records_[i];
    const TRIPART_RECORD& b = records_[j];
    if (a.coords[0][2] != b.coords[0][2]) return a.coords[0][2] < b.coords[0][2];
    if (a.coords[2][2] != b.coords[2][2]) return a.coords[2][2] < b.coords[2][2];
    if (a.znorm != b.znorm) return a.znorm > b.znorm;
    return i < j;
  };
  const std::size_t n = order_.size();
  const int threads = korvoit::nested_thread_count();
  const std::size_t runs =
      std::min(static_cast<std::size_t>(std::max(threads, 1)), n / kRecordsPerSortRun);
  if (runs <= 1) {
    std::sort(order_.begin(), order_.end(), before);
    return;
  }

  // Equal runs sorted on the pool, then merged pairwise, each round's merges
  // on the pool, between order_ and a buffer.
  std::vector<std::size_t> bounds(runs + 1);
  for (std::size_t k = 0; k <= runs; ++k) bounds[k] = n * k / runs;
  const korvoit::TaskPool pool(threads);
  pool.run(runs, [&](std::size_t k) {
    std::sort(order_.begin() + static_cast<std::ptrdiff_t>(bounds[k]),
              order_.begin() + static_cast<std::ptrdiff_t>(bounds[k + 1]), before);
  });
  std::vector<std::uint32_t> buffer(n);
  std::uint32_t* from = order_.data();
  std::uint32_t* to = buffer.data();
  while (bounds.size() > 2) {
    const std::size_t sorted = bounds.size() - 1;
    pool.run((sorted + 1) / 2, [&](std::size_t p) {
      const std::size_t a = bounds[2 * p];
      const std::size_t b = bounds[std::min(2 * p + 1, sorted)];
      const std::size_t c = bounds[std::min(2 * p + 2, sorted)];
      std::merge(from + a, from + b, from + b, from + c, to + a, before);
    });
    std::vector<std::size_t> merged;
    for (std::size_t k = 0; k < sorted; k += 2) merged.push_back(bounds[k]);
    merged.push_back(n);
    bounds = std::move(merged);
    std::swap(from, to);
  }
  if (from != order_.data()) order_.swap(buffer);
}

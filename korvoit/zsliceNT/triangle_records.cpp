#include "korvoit/zsliceNT/triangle_records.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "korvoit/SupportGeneration/task_pool.h"
#include "korvoit/zsliceNT/layer_tasks.h"
#include "korvoit/zsliceNT/triangle.h"

namespace {

// Facets one task converts: some 0.3 ms of work, so that a chunk of the
// work STL spreads over every thread.
constexpr std::size_t kFacetsPerTask = 1024;

}  // namespace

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
    : capacity_(capacity), records_(std::make_unique_for_overwrite<TRIPART_RECORD[]>(capacity)) {}

void TRIANGLE_RECORDS::add(const TRIANGLE& t) { add(TRIPART_RECORD::pack(t)); }

void TRIANGLE_RECORDS::add(const TRIPART_RECORD& r) {
  if (size_ == capacity_) throw std::length_error("more triangles than the part announced");
  records_[size_++] = r;
}

const TRIPART_RECORD* TRIANGLE_RECORDS::convert(const unsigned char* facets, std::size_t n) {
  if (n > capacity_ - size_) throw std::length_error("more triangles than the part announced");
  TRIPART_RECORD* out = records_.get() + size_;
  const std::size_t tasks = (n + kFacetsPerTask - 1) / kFacetsPerTask;
  const auto convertTask = [&](std::size_t k) {
    const std::size_t last = std::min(n, (k + 1) * kFacetsPerTask);
    for (std::size_t i = k * kFacetsPerTask; i < last; ++i)
      out[i] = TRIPART_RECORD::read(facets + STL_FACET_BYTES * i);
  };
  if (korvoit::configured_thread_count() <= 1 || tasks <= 1) {
    for (std::size_t k = 0; k < tasks; ++k) convertTask(k);
    return out;
  }

  std::vector<std::string> messages;
  std::vector<char> done(tasks, 0);
  const HeldLayerFailure failure = forEachLayerTaskHeld(
      tasks,
      [&](std::size_t k) {
        convertTask(k);
        done[k] = 1;
      },
      messages);
  // What the one-by-one conversion gives: the lines of every task up to the
  // one that failed, then its error. A task the abort request kept from
  // starting is done here, since reading a part does not stop for it.
  const bool failed = failure.error != nullptr;
  const std::size_t last = failed ? failure.layer : tasks - 1;
  for (std::size_t k = 0; k <= last; ++k) {
    if (!done[k] && !(failed && k == failure.layer)) convertTask(k);
    writeHeldLayerMessages(messages[k]);
  }
  if (failed) rethrowHeldLayerFailure(failure.error);
  return out;
}

void TRIANGLE_RECORDS::sort() {
  order_.resize(size_);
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

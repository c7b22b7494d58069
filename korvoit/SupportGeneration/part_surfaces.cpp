#include "korvoit/SupportGeneration/part_surfaces.h"

#include "korvoit/SupportGeneration/compressed.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Buckets of the grid: about two triangles to a bucket but at least this
// many times a triangle's average size, so that a triangle meets few
// buckets; never more than this many buckets, and never more than this many
// bucket entries a triangle on average (long thin triangles widen the
// buckets).
constexpr double kTrianglesPerBucket = 2.0;
constexpr double kTriangleSizes = 1.5;
constexpr double kMaxBuckets = 1 << 20;
constexpr double kEntriesPerTriangle = 4.0;
constexpr double kWidening = 1.5;

// A query point is moved by this share of the part's XY size first, so that
// it never lies exactly on an edge or a corner of the mesh: every triangle
// either holds it or not, and a line through a shared edge is not counted
// twice.
constexpr double kNudgeX = 0.70710678e-7;
constexpr double kNudgeY = 0.57721566e-7;

}  // namespace

PartSurfaces::PartSurfaces(COMPRESSED_STL& list) {
  const int vertex_count = std::max(list.num_vertices(), 0);
  corners_.reserve(static_cast<std::size_t>(vertex_count));
  for (int i = 0; i < vertex_count; ++i) {
    const SbVec3f& v = list.vertex_array[static_cast<std::uint32_t>(i)];
    corners_.push_back(Corner{v.x, v.y, v.z});
  }
  const int count = list.num_triangles();
  triangles_.reserve(static_cast<std::size_t>(std::max(count, 0)));
  signs_.reserve(static_cast<std::size_t>(std::max(count, 0)));
  double max_x = -std::numeric_limits<double>::infinity();
  double max_y = max_x;
  min_x_ = min_y_ = std::numeric_limits<double>::infinity();
  double sum_w = 0.0, sum_h = 0.0;
  for (int i = 0; i < count; ++i) {
    const R_INT4& record = list.triangle_array[static_cast<std::uint32_t>(i)];
    Triangle t{};
    bool usable = true;
    for (int k = 0; k < 3; ++k) {
      if (record.v[k] < 0 || record.v[k] >= vertex_count) usable = false;
      t.corner[k] = static_cast<std::uint32_t>(record.v[k]);
    }
    if (!usable) continue;
    const Corner& a = corners_[t.corner[0]];
    const Corner& b = corners_[t.corner[1]];
    const Corner& c = corners_[t.corner[2]];
    const double area2 = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                         (static_cast<double>(c.x) - a.x) * (static_cast<double>(b.y) - a.y);
    // A vertical triangle holds no inside above or below it.
    if (area2 == 0.0 || !std::isfinite(area2)) continue;
    const auto [lo_x, hi_x] = std::minmax({a.x, b.x, c.x});
    const auto [lo_y, hi_y] = std::minmax({a.y, b.y, c.y});
    min_x_ = std::min(min_x_, static_cast<double>(lo_x));
    min_y_ = std::min(min_y_, static_cast<double>(lo_y));
    max_x = std::max(max_x, static_cast<double>(hi_x));
    max_y = std::max(max_y, static_cast<double>(hi_y));
    sum_w += hi_x - lo_x;
    sum_h += hi_y - lo_y;
    triangles_.push_back(t);
    signs_.push_back(area2 < 0.0 ? 1 : -1);
  }
  if (triangles_.empty()) return;
  // The triangles' XY boxes (lowest x, highest x, lowest y, highest y), for
  // laying out the buckets.
  std::vector<std::array<float, 4>> boxes;
  boxes.reserve(triangles_.size());
  for (const Triangle& t : triangles_) {
    const Corner& a = corners_[t.corner[0]];
    const Corner& b = corners_[t.corner[1]];
    const Corner& c = corners_[t.corner[2]];
    const auto [lo_x, hi_x] = std::minmax({a.x, b.x, c.x});
    const auto [lo_y, hi_y] = std::minmax({a.y, b.y, c.y});
    boxes.push_back({lo_x, hi_x, lo_y, hi_y});
  }

  const double n = static_cast<double>(triangles_.size());
  const double width = std::max(max_x - min_x_, 1e-9);
  const double height = std::max(max_y - min_y_, 1e-9);
  // Buckets shaped like the triangles on average.
  const double mean_w = std::max(sum_w / n, width * 1e-6);
  const double mean_h = std::max(sum_h / n, height * 1e-6);
  const double buckets = std::clamp(n / kTrianglesPerBucket, 1.0, kMaxBuckets);
  const double area = width * height / buckets;
  step_x_ = std::clamp(std::max(std::sqrt(area * mean_w / mean_h), kTriangleSizes * mean_w),
                       width / 4096.0, width);
  step_y_ = std::clamp(std::max(area / step_x_, kTriangleSizes * mean_h), height / 4096.0, height);
  auto span = [](double lo, double hi, double origin, double step) {
    return static_cast<long long>(std::floor((hi - origin) / step)) -
           static_cast<long long>(std::floor((lo - origin) / step)) + 1;
  };
  for (;;) {
    double entries = 0.0;
    for (const auto& box : boxes) {
      entries += static_cast<double>(span(box[0], box[1], min_x_, step_x_) *
                                     span(box[2], box[3], min_y_, step_y_));
    }
    if (entries <= kEntriesPerTriangle * n || (step_x_ >= width && step_y_ >= height)) break;
    step_x_ = std::min(step_x_ * kWidening, width);
    step_y_ = std::min(step_y_ * kWidening, height);
  }
  columns_ = static_cast<int>(std::floor(width / step_x_)) + 1;
  rows_ = static_cast<int>(std::floor(height / step_y_)) + 1;

  // Counting sort of the triangles into their buckets.
  const std::size_t bucket_count =
      static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
  starts_.assign(bucket_count + 1, 0);
  auto each_bucket = [&](const std::array<float, 4>& box, auto visit) {
    const int c0 =
        std::clamp(static_cast<int>(std::floor((box[0] - min_x_) / step_x_)), 0, columns_ - 1);
    const int c1 =
        std::clamp(static_cast<int>(std::floor((box[1] - min_x_) / step_x_)), 0, columns_ - 1);
    const int r0 =
        std::clamp(static_cast<int>(std::floor((box[2] - min_y_) / step_y_)), 0, rows_ - 1);
    const int r1 =
        std::clamp(static_cast<int>(std::floor((box[3] - min_y_) / step_y_)), 0, rows_ - 1);
    for (int c = c0; c <= c1; ++c)
      for (int r = r0; r <= r1; ++r)
        visit(static_cast<std::size_t>(c) * static_cast<std::size_t>(rows_) +
              static_cast<std::size_t>(r));
  };
  for (const auto& box : boxes) each_bucket(box, [&](std::size_t b) { ++starts_[b + 1]; });
  for (std::size_t b = 0; b < bucket_count; ++b) starts_[b + 1] += starts_[b];
  members_.resize(starts_[bucket_count]);
  std::vector<std::uint32_t> fill(starts_.begin(), starts_.end() - 1);
  for (std::size_t i = 0; i < triangles_.size(); ++i) {
    each_bucket(boxes[i],
                [&](std::size_t b) { members_[fill[b]++] = static_cast<std::uint32_t>(i); });
  }
}

std::size_t PartSurfaces::bucket_of(double x, double y) const {
  const double c = std::floor((x - min_x_) / step_x_);
  const double r = std::floor((y - min_y_) / step_y_);
  if (!(c >= 0.0 && r >= 0.0 && c < columns_ && r < rows_)) return starts_.size();
  return static_cast<std::size_t>(c) * static_cast<std::size_t>(rows_) +
         static_cast<std::size_t>(r);
}

void PartSurfaces::crossings(double x, double y, std::vector<Crossing>& out) const {
  out.clear();
  if (starts_.empty()) return;
  const double size = std::max(step_x_ * columns_, step_y_ * rows_);
  x += kNudgeX * size;
  y += kNudgeY * size;
  const std::size_t b = bucket_of(x, y);
  if (b + 1 >= starts_.size()) return;
  for (std::uint32_t m = starts_[b]; m < starts_[b + 1]; ++m) {
    const std::uint32_t i = members_[m];
    const Corner* p[3] = {&corners_[triangles_[i].corner[0]], &corners_[triangles_[i].corner[1]],
                          &corners_[triangles_[i].corner[2]]};
    const int sign = signs_[i];
    // Edge functions: the point is inside when it lies on the inner side of
    // all three edges (left of them for a triangle that runs anticlockwise
    // seen from above, right of them otherwise).
    double e[3];
    for (int k = 0; k < 3; ++k) {
      const Corner& a = *p[(k + 1) % 3];
      const Corner& c = *p[(k + 2) % 3];
      e[k] = (static_cast<double>(c.x) - a.x) * (y - a.y) -
             (static_cast<double>(c.y) - a.y) * (x - a.x);
    }
    const bool inside = sign < 0 ? (e[0] > 0.0 && e[1] > 0.0 && e[2] > 0.0)
                                 : (e[0] < 0.0 && e[1] < 0.0 && e[2] < 0.0);
    if (!inside) continue;
    const double total = e[0] + e[1] + e[2];
    const double z = (e[0] * p[0]->z + e[1] * p[1]->z + e[2] * p[2]->z) / total;
    out.push_back(Crossing{z, sign});
  }
  // Upward: a downward-facing crossing enters the part, an upward-facing one
  // leaves it; where two meet at one height the part is left first.
  std::sort(out.begin(), out.end(), [](const Crossing& a, const Crossing& b) {
    return a.z < b.z || (a.z == b.z && a.sign < b.sign);
  });
}

std::optional<std::pair<float, float>> PartSurfaces::solid_around(float x, float y, float z) const {
  thread_local std::vector<Crossing> list;
  crossings(x, y, list);
  int depth = 0;
  double bottom = 0.0;
  for (const Crossing& c : list) {
    if (c.sign > 0) {
      if (depth++ == 0) bottom = c.z;
    } else if (depth > 0 && --depth == 0) {
      // A span (bottom, c.z).
      if (bottom < z && z < c.z) {
        return std::pair<float, float>{static_cast<float>(bottom), static_cast<float>(c.z)};
      }
      if (bottom >= z) break;
    }
  }
  return std::nullopt;
}

float PartSurfaces::out_of_part(float x, float y, float z, float reach, float top_reach,
                                float bottom_reach) const {
  const auto span = solid_around(x, y, z);
  if (!span) return z;
  const auto [bottom, top] = *span;
  if (z - bottom <= top - z) return z - bottom <= reach ? std::min(z, bottom + top_reach) : z;
  return top - z <= reach ? std::max(z, top - bottom_reach) : z;
}

// The part's own surfaces, for keeping supports out of the part. The
// support grid and the part's solid answer at box centres only; a support
// line between two centres, under a sloped or curved surface, would take a
// height that lies above the surface where the line really is. PartSurfaces
// keeps the part's triangles (in part units) in a bucket grid over XY and
// answers exactly, at any XY point, where the part is solid along the
// vertical line through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class COMPRESSED_STL;

class PartSurfaces {
 public:
  // Takes every triangle of the list that is not vertical.
  explicit PartSurfaces(COMPRESSED_STL& list);

  // The solid span (bottom, top) of the part along the vertical line at
  // (x, y) that holds z strictly inside, if there is one.
  std::optional<std::pair<float, float>> solid_around(float x, float y, float z) const;

  // Moves a point that lies just inside the part out of it, to the nearer
  // of the span's ends when that is at most reach away: down to the
  // underside it lies above (but no lower than top_reach above it: supports
  // may reach that far into the part) or up to the top it lies below (no
  // higher than bottom_reach below it). Points outside the part stay, and so
  // do points deeper inside, such as a support's corner that touches a wall
  // of the part from the side. Lengths in part units.
  float out_of_part(float x, float y, float z, float reach, float top_reach,
                    float bottom_reach) const;

  std::size_t triangle_count() const { return triangles_.size(); }

 private:
  struct Corner {
    float x, y, z;
  };
  // The corners of a triangle, as indices into corners_.
  struct Triangle {
    std::uint32_t corner[3];
  };
  struct Crossing {
    double z;
    int sign;
  };

  void crossings(double x, double y, std::vector<Crossing>& out) const;
  std::size_t bucket_of(double x, double y) const;

  std::vector<Corner> corners_;
  std::vector<Triangle> triangles_;
  // +1 when a triangle faces down (the part lies above it), -1 up.
  std::vector<std::int8_t> signs_;
  // Bucket grid over the triangles' XY extents: bucket (i, j) lists the
  // triangles whose XY box meets it, from starts_[b] to starts_[b + 1].
  double min_x_ = 0.0, min_y_ = 0.0, step_x_ = 1.0, step_y_ = 1.0;
  int columns_ = 0, rows_ = 0;
  std::vector<std::uint32_t> starts_;
  std::vector<std::uint32_t> members_;
};

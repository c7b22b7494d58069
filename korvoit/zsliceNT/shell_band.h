// Records of the shell band and of flat facets.
//
// Facets of the work STL may carry attribute 1 or 2. The cut hands the
// attribute on to its segments and from there to the contour vertices as
// their kind, so a non-zero kind marks a stretch of the layer's outline. With
// the fracture option a triangle part cuts a band along the marked stretches
// out of the layer and hands it back as the layer's shell: the marked
// stretches of the raw contour are recorded as shell runs, found again on the
// finished contour (whose vertices the booleans have re-made), and closed
// into band polygons against an offset copy. The operations are members of
// TRIPART (part.h), which holds the lists.
//
// The flat-facet records group the edges of flat facets by height, so that
// the outline of each flat area can be found; no slicing flow fills them.
#pragma once

#include <cstdint>
#include <vector>

// One point of a shell run, quantised like the booleans' output grid so that
// it can be found again on the finished contour by exact comparison.
struct VERTEX_POINT {
  double x = 0.0;
  double y = 0.0;
};

// One marked stretch of a layer's raw contour, in contour order; id counts
// 1, 2, 3 ... within the layer.
struct SHELL_LIST_STRUCT {
  std::vector<VERTEX_POINT> points;
  std::int32_t id = 0;
};

// One edge of a flat facet.
struct TRISEG {
  double x1 = 0.0, y1 = 0.0, z1 = 0.0;
  double x2 = 0.0, y2 = 0.0, z2 = 0.0;
};

// The edges of the flat facets at one height.
struct FLAT_TRIS_INFO {
  float z = 0.0f;
  std::vector<TRISEG> edges;
};

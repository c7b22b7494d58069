// LINE_REGION: a down-facing edge of the part that needs support, as an
// open polyline in thousandths of an inch (LINE records of the region
// definition file; point regions become short lines too). Its support is one
// support line along the edge, with optional cross braces.
#pragma once

#include "korvoit/SupportGeneration/coverage_evaluator.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/region.h"

#include <cstdio>
#include <memory>
#include <ostream>

class POINT_REGION;

// classify_by_shape of every line region: the manager sorts lines after all
// surface classes.
inline constexpr int kLineRegionClass = 7;

// A point becomes a line this long along Y, centred on the point.
inline constexpr int kPointLineHalfLength = 5;

class LINE_REGION : public REGION {
 public:
  // The edge, owned, never null; its extents are kept current.
  std::unique_ptr<N_POLYLINE> line;
  // Carried for the region kinds' common shape; nothing here uses it.
  SUPPORT_EVALUATOR evaluator;

  // Reads the record body after its tag: the region's own data, then the
  // line, which is quantised to grid_size. Check read_status.
  explicit LINE_REGION(std::FILE* stream);
  // The point as a line from (x, y - 5, z) to (x, y + 5, z), with default
  // region settings (the point region's own parameters are not taken).
  explicit LINE_REGION(const POINT_REGION* point);
  ~LINE_REGION() override;

  using REGION::incorporate;

  // The height interpolated between the two line vertices nearest in XY
  // (inverse-distance weights); the nearest vertex's height when it lies
  // closer than 1. 1, or 0 for a line without vertices.
  int z_value(const N2_VERTEX* v, int* z) const override;
  // Deletes the vertices at which the solid holds the part (at the vertex
  // or a box away less 5 in x or y); 1 when fewer than two remain.
  int remove_supported(SOLID_REP* solid) override;
  // 1 when every vertex of the line, quantised to grid_size, lies within
  // tolerance of an up-facing surface.
  int touches_upfacing(int tolerance) const override;
  // Per axis min + (max - min) / 2 of the line.
  REGION_CENTER get_center_of_extents() const override;
  int incorporate(SURFACE_REGION* other, int tolerance) override;
  // Joins the other line to this one's end (reversed when its end is the
  // nearer) when either end of it lies within tolerance of this line's last
  // vertex in 3-D; 1 when joined (the caller deletes the other, now empty).
  int incorporate(LINE_REGION* other, int tolerance) override;
  int classify_by_shape() override;
  // The support line: a copy of the edge, shifted down into the part when
  // short, quantised, its low vertices marked, braced. The number of support
  // lines; 0 unless generate is 1 and "Use Supports" is on.
  int basic_support_lines_generation(int generate, int second, int third) override;
  // "LINE_REGION\n", the triangle count line and the line's text form.
  void ascii_dump(std::FILE* stream) override;
  // The line record: tag, the region's own data, the line. 0, or -1 when a
  // write fails.
  int file_dump(std::FILE* stream) override;
  int ZD_CUSTOMDRAW_file_dump(std::FILE* stream) override;
  void PrintOn(std::ostream& out) const override;
  void get_max(int* x, int* y, int* z) const override;
  void get_min(int* x, int* y, int* z) const override;

  // Gives every local minimum of z along each support line, and the first
  // lowest vertex, kind kVertexBraceCarrier.
  void mark_Lowest_Vertex();
  // Braces along each support line every "Brace Interval" of XY length
  // (starting half an interval in); a line that earns none gets one at its
  // first vertex.
  void add_cross_braces();
  // Drops the last vertex of every two-vertex support line shorter than
  // kShortTwoVertexLine; no design step calls it.
  void filter_two_vertices_Line_Region();

  // Two-vertex support lines shorter than this keep one vertex.
  static constexpr double kShortTwoVertexLine = 125.0;
};

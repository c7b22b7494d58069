// Thin overhang test of region construction: a down-facing region needs no
// support when it is a narrow overhang bridging between edges that the part
// itself holds, that is when every point of it lies within the overhang
// threshold T' of a boundary edge below which the part continues downward.
// One OverhangRgn is made per region; the thin-region test stores the width
// of the region's rectangular envelope in it first.
#pragma once

#include "korvoit/SupportGeneration/dpoint.h"

#include <memory>
#include <string>
#include <vector>

class LIST;
class Line2D;
class N_TRIANGLE;
struct N_SEGMENT;
struct O_VERTEX;

// The overhang threshold T' of every comparison of the test: the threshold in
// part units plus 0.001, so a distance of exactly the threshold still counts.
double GetOverhangRegionThreshold();

class OverhangRgn {
 public:
  OverhangRgn();
  ~OverhangRgn();
  OverhangRgn(const OverhangRgn&) = delete;
  OverhangRgn& operator=(const OverhangRgn&) = delete;

  // Marks the region's triangles (N_TRIANGLE*) as region members, finds the
  // supported boundary segments of the loops (each a LIST of N_SEGMENT* end to
  // end; the exterior loop's flag byte is 1) and answers whether the region
  // qualifies as a thin overhang. The int is not used.
  bool TestForOverhangRegion(int unused, LIST* triangles, LIST& loops);
  void SetRectEnvelopeWidth(double width) { rect_envelope_width = width; }

  // Tests every loop segment (CheckPrimaryOutsideTriDownSloping) and collects
  // the exterior boundary, the unsupported segments and vertices and the
  // supported chains. The int is not used.
  void FindSupportedSegments(int unused, LIST& loops);
  // True when there is a supported chain and every interior test point and
  // every unsupported exterior vertex lies close enough to one.
  bool QualifyOverhangRegion();
  // Decides whether s is held by the triangle outside the region (sets the
  // segment's supported flag and that triangle's sloping flag when it is).
  void CheckPrimaryOutsideTriDownSloping(N_SEGMENT* s);
  // How far the vertices beyond the outside triangle O lie below s's line: the
  // larger of the two neighbours' values, DBL_MIN for a missing one.
  double CheckSecondaryOutsideTriDownSloping(N_SEGMENT* s, N_TRIANGLE* outside);
  // 3-D distance of v from the line through s's ends.
  double TriangleHeight(N_SEGMENT* s, O_VERTEX* v);
  void CalculateExtents();
  // Horizontal test lines across the boundary box, from the middle outward.
  bool TestYGridLines();
  // Crossings of line with the boundary, ascending in x; true when even.
  bool GetGridYIntersctns(Line2D& line, std::vector<dPOINT>& crossings);
  // Test points along the inside spans of one grid line.
  bool TestYGridLine(std::vector<dPOINT>& crossings, double y);
  bool IsInteriorVtxSupported(O_VERTEX* p);
  // XY distance of p from the nearest supported chain (DBL_MAX without one);
  // the walk stops at the first new smallest value within T'.
  double GetClosestDistance_VtxUnsprt_SupportedSide(O_VERTEX* p);
  // XY distance of p from the exterior boundary (-1 when it is empty); the
  // walk stops at the first new smallest value within T'/2.
  double GetClosestDistance_AllVtx(O_VERTEX* p);

  // Height of the line a-b at p, and the linear interpolation, as the free
  // functions of the same names compute them.
  double z_interp(O_VERTEX* a, O_VERTEX* b, O_VERTEX* p);
  double interpolate(double x1, double y1, double x2, double y2, double x);

  void MarkRegionTriangels(LIST* triangles);
  // CalculateExtents, then TestYGridLines.
  bool IsInteriorSupported();
  // The triangle's vertex that is not an end of s, taken from its first other
  // side.
  O_VERTEX* other_vertex(N_TRIANGLE* t, N_SEGMENT* s);

  // Diagnostic tables (comma-separated) of the segments (N_SEGMENT*) with
  // their triangles, and of the chains and unsupported vertices, written to
  // the caller's path; nothing happens when it cannot be created.
  void WriteExcel(LIST* segments, const std::string& path);
  void WriteExcel_SprtVtxUnsprtVtxDist(const std::string& path);

  double rect_envelope_width;
  double min_x, max_x, min_y, max_y;
  // Exterior loop vertices in order, its first vertex repeated at the end.
  std::vector<O_VERTEX*> boundary;
  std::vector<N_SEGMENT*> unsupported_segments;
  std::vector<O_VERTEX*> unsupported_vertices;
  // Runs of consecutive supported segments, as their vertices.
  std::vector<std::unique_ptr<std::vector<O_VERTEX*>>> chains;

 private:
  // The smallest XY distance of p from the polyline of points, or a smaller
  // best so far; stops as soon as a new smallest value is within limit.
  static bool closest_on(const std::vector<O_VERTEX*>& points, const O_VERTEX* p, double limit,
                         double& best);
};

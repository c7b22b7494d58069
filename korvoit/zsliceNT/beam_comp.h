// Beam-width compensation: offsets a layer's contours so that a path of
// finite width laid along the new contours covers the old ones. A positive
// distance moves every contour to its left (outlines shrink, holes grow), a
// negative one to its right. The offset is taken in small steps; in each
// step every vertex moves along the bisector of its corner by a distance set
// by the corner's angle, unless the move would cross an edge of the layer,
// and the contours are smoothed between steps. A union cleans up the result.
//
// The step settings, the distances of the current step and the edge index
// are process-wide (polygon_state.h) and the final union uses the single
// boolean engine: one thread at a time (the slicer's worker thread).
#pragma once

#include "korvoit/zsliceNT/pb_vec.h"
#include "korvoit/zsliceNT/polyline2f.h"
#include "korvoit/zsliceNT/segment_grid.h"

class BeamComp {
 public:
  // Corner angles A0, A1, A2 (15, 70 and 290 degrees, in radians) that
  // separate sharp corners, ordinary corners and very reflex corners.
  static const float inset_change_angles[3];

  // The offset of every polyline of list by d, in list order, tags kept.
  static Polylist2f inset(const Polylist2f& list, float d);
  // One step of polyline row of list: one output point per input point,
  // each vertex moved by its corner's distance unless a probe of the move
  // crosses an edge indexed in map (which must be set up over list).
  static Polyline2f checked_inset(PlistMap& map, const Polylist2f& list, int row, float d);
  // The polyline's points with extra points near sharp and reflex corners,
  // so that the moved corners keep the edges beside them straight.
  static DynArray<PbVec2f> add_extra_points(float D, const Polyline2f& polyline);
  // The distance a vertex with the given interior angle moves in a step of d.
  static float desired_inset_distance(float d, float angle);
  // Whether to add a point on the edge this_edge long, and where (out: its
  // distance from the vertex).
  static int place_additional_point(float D, float this_edge, float other_edge, float angle,
                                    float& out);
  // Sets the two step distances (dist_at_angle1, dist_at_angle2 of the
  // polygon state) for a step distance d.
  static void calculate_constants(float d);
  // One polyline: smoothed, extra points added, one full-distance move
  // without the crossing test.
  static Polyline2f inset(const Polyline2f& polyline, float d);
};

// The vertex b (between a and c) moved by t perpendicular to the mean
// direction of its two edges, to the left of the direction of travel.
PbVec2f inset(const PbVec2f& a, const PbVec2f& b, const PbVec2f& c, float t);

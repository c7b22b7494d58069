// Edge and point regions: after the surface passes, what still hangs in the
// air. Chains of shallow mesh edges that form a downward ridge or a lowest
// edge become edge regions (LINE records); single vertices that are the
// lowest point of their neighbourhood become point regions (POINT_RGN
// records). Both passes work on the edge model and add the vertex mark "in a
// line" and the segment marks supported, taken and tested.
//
// N_SEGMENT::supported, the edge support test these passes ask, is defined
// here too.
#pragma once

#include <cstdio>

#include "korvoit/base/linkedarray.h"

class N_TRIANGLE;
struct N_SEGMENT;
struct O_VERTEX;

// Squared 3D length (grid units) above which an edge's lower end is not
// looked at: about 0.173 inch.
inline constexpr float kLowerVertexMaxLengthSq = 30000.0f;
// Drop per unit of horizontal distance from an edge's lower end to a
// neighbour that holds the edge.
inline constexpr float kLowerVertexMinSlope = 0.25f;
// Steps of a walk around one vertex.
inline constexpr int kVertexWalkLimit = 100;

// The next edge of an edge region around vertex after s: the first segment
// met walking round the vertex from s's first triangle that is neither
// supported nor taken; null when the walk ends (open edge, back at s, or
// after kVertexWalkLimit steps).
N_SEGMENT* neighbouring_segment(const O_VERTEX* vertex, N_SEGMENT* s);

// 1 when the segment's lower end has a clearly lower neighbour (or the
// segment is taken), so the edge needs no region of its own; else 0.
int LowerVertexSupported(N_SEGMENT* segment);

// The edge pass: writes one LINE record per edge region found among the
// triangles. 0, or -1 when a record cannot be written (the pass stops).
int find_line_regions(FILE* file, LinkedArray<N_TRIANGLE>& triangles, int triangle_count);

// The point pass over the first vertex_count vertices of Vertex_array: writes
// one POINT_RGN record per point region. 0, or -1 when a record cannot be
// written (the pass stops).
int find_point_regions(FILE* file, int vertex_count);

// The segment table of the edge model built on the task pool: the segments
// set_up_stl_data's edge-at-a-time builder makes, the same ones at the same
// indices with the same ends and triangles, whatever the number of threads.
//
// That builder takes the triangles in list order and their edges a-b, a-c,
// b-c, each with its ends in compare_never_same order (the key), and pairs
// the edges of one key in the order it meets them: the first makes a
// segment, the second joins it, a third makes another that the fourth joins,
// and so on. So a segment's index is the number of segments made before it
// in that order, and which edges share it follows from the order of the
// edges of its key alone: the table is built from the edges grouped by key.
#pragma once

#include "korvoit/base/linkedarray.h"

inline constexpr int kMaxSegmentTableTriangles = 0x7FFFFFFF / 3;

class COMPRESSED_STL;
struct N_SEGMENT;
class N_TRIANGLE;
struct O_VERTEX;

// Numbers the first count triangles (SetNo) and fills their segments and the
// segment array as the edge-at-a-time builder does; a triangle with a vertex
// index outside [0, vertex_count) is numbered but gets no segments. The
// triangle array must hold count elements, vertices vertex_count. Returns
// the number of segments made. Takes meshes of up to
// kMaxSegmentTableTriangles triangles.
int build_segment_table(COMPRESSED_STL& list, LinkedArray<N_TRIANGLE>& triangles, int count,
                        LinkedArray<O_VERTEX>& vertices, int vertex_count,
                        LinkedArray<N_SEGMENT>& segments);

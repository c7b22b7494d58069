/*
 * Raises the edges that down-facing triangles share with other triangles by a height dz and writes
 * the resulting mesh. MakeEdgeSegments turns the down-facing triangles into a segment list, and
 * CreateKnifeBucket works out the cuts without moving a triangle. TrimUpfacingTriangles applies
 * the cuts and leaves the new points in the segments, from which TrimDownfacingTriangles moves the
 * down-facing side. The segment list is the state these steps share, so its order must not change
 * between them. The changed vertices return to the mesh by triangle index, ready for
 * DumpZCompedSTL.
 */
#include "korvoit/SupportGeneration/z_compensation.h"

#include <cstddef>

#include "korvoit/SupportGeneration/stl_facets.h"

namespace {

constexpr const char* kDumpHeader = "Dralvik STL";

float SquaredDistance(const TheVertex& a, const TheVertex& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// Matching of two vertex pairs: 1 straight, 2 crosswise, 0 none.
int MatchPairs(const TheVertex& a1, const TheVertex& a2, const TheVertex& b1, const TheVertex& b2,
               float tolerance) {
  // Straight is tested first, so when both orders fit, as with a segment shorter than the
  // tolerance, the answer is 1.
  if (a1.CompareVertices(b1, tolerance) && a2.CompareVertices(b2, tolerance)) return 1;
  if (a1.CompareVertices(b2, tolerance) && a2.CompareVertices(b1, tolerance)) return 2;
  return 0;
}

// Which edge of the triangle (0: 1->2, 1: 2->3, 2: 3->1) the segment matches,
// or -1.
int MatchedEdge(const TheTriangle& t, const TheSegment& s) {
  for (int edge = 0; edge < 3; ++edge) {
    TheSegment side;
    // Corners count from 1 and wrap around: edge 2 runs from corner 3 to corner (2 + 1) % 3 + 1 =
    // 1.
    side.vertex1 = t.GetVertexValue(edge + 1);
    side.vertex2 = t.GetVertexValue((edge + 1) % 3 + 1);
    int direction = 0;
    // Either direction counts, because two triangles with consistent winding run along their
    // shared edge in opposite senses. The first matching edge wins.
    if (side.CompareSegmentBothDirections(s, kZCompEdgeTolerance, &direction)) return edge;
  }
  return -1;
}

// The matched edge's end points moved toward the third corner up by dz.
void CutPoints(const TheTriangle& t, int edge, float dz, TheVertex* first, TheVertex* second) {
  // For edge 1 the corners are 2, 3 and, as c, 1. Each end slides along its own side: with a = (0,
  // 0, 0), c = (10, 0, 20) and dz = 5 the cut point is (2.5, 0, 5). An end level with c stays
  // where it is.
  const TheVertex a = t.GetVertexValue(edge + 1);
  const TheVertex b = t.GetVertexValue((edge + 1) % 3 + 1);
  const TheVertex c = t.GetVertexValue((edge + 2) % 3 + 1);
  *first = Operations::InterpolateInZ(a, c, a.z + dz);
  *second = Operations::InterpolateInZ(b, c, b.z + dz);
}

}  // namespace

bool TheVertex::CompareVertices(const TheVertex& other, float tolerance) const {
  // The distance stays squared, so a tolerance of 1e-6 means points less than 0.001 apart: a gap
  // of 0.0005 gives 2.5e-7 and matches. The comparison is strict, so a tolerance of 0 matches
  // nothing.
  return SquaredDistance(*this, other) < tolerance;
}

void TheTriangle::SetVertexValue(int which, const TheVertex& point) {
  if (which == 1) vertex1 = point;
  if (which == 2) vertex2 = point;
  if (which == 3) vertex3 = point;
}

TheVertex TheTriangle::GetVertexValue(int which) const {
  return which == 2 ? vertex2 : which == 3 ? vertex3 : vertex1;
}

void TheTriangle::SetNormalValue(const float value[3]) {
  for (int k = 0; k < 3; ++k) normal[k] = value[k];
}

void TheTriangle::GetNormalValue(float value[3]) const {
  for (int k = 0; k < 3; ++k) value[k] = normal[k];
}

void TheSegment::SetVertexValue(int which, const TheVertex& point) {
  (which == 2 ? vertex2 : vertex1) = point;
}

TheVertex TheSegment::GetVertexValue(int which) const { return which == 2 ? vertex2 : vertex1; }

void TheSegment::SetNewVertexValue(int which, const TheVertex& point) {
  (which == 2 ? newVertex2 : newVertex1) = point;
}

TheVertex TheSegment::GetNewVertexValue(int which) const {
  return which == 2 ? newVertex2 : newVertex1;
}

bool TheSegment::CompareSegmentBothDirections(const TheSegment& other, float tolerance,
                                              int* direction) const {
  const int match = MatchPairs(vertex1, vertex2, other.vertex1, other.vertex2, tolerance);
  if (direction != nullptr) *direction = match;
  return match != 0;
}

void TheKnife::SetNewVertexValue(int which, const TheVertex& point) {
  (which == 2 ? vertex2 : vertex1) = point;
}

TheVertex TheKnife::GetNewVertexValue(int which) const { return which == 2 ? vertex2 : vertex1; }

bool TheKnife::CompareSegmentBothDirections(const TheKnife& other, float tolerance,
                                            int* direction) const {
  const int match = MatchPairs(vertex1, vertex2, other.vertex1, other.vertex2, tolerance);
  if (direction != nullptr) *direction = match;
  return match != 0;
}

TheVertex Operations::InterpolateInZ(const TheVertex& a, const TheVertex& b, float z) {
  const float rise = b.z - a.z;
  // Guards the division below. The fraction t is not clamped, so a height outside a.z to b.z gives
  // a point on the line beyond the two ends.
  if (rise == 0.0f) return a;
  const float t = (z - a.z) / rise;
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, z};
}

std::vector<TheSegment> MakeEdgeSegments(const std::vector<TheTriangle>& triangles) {
  std::vector<TheSegment> segments;
  segments.reserve(3 * triangles.size());
  for (const TheTriangle& t : triangles) {
    for (int edge = 0; edge < 3; ++edge) {
      TheSegment s;
      s.vertex1 = t.GetVertexValue(edge + 1);
      s.vertex2 = t.GetVertexValue((edge + 1) % 3 + 1);
      // This is the triangle's mesh index, not its position in the vector; TrimDownfacingTriangles
      // finds the triangle again by it.
      s.triangle = t.index;
      segments.push_back(s);
    }
  }
  return segments;
}

std::vector<TheKnife> CreateKnifeBucket(std::vector<TheTriangle>& triangles,
                                        std::vector<TheSegment>& segments, float dz) {
  // Trimming sets this flag and no later step clears it, so without the reset a reused list would
  // carry over the cuts of an earlier run.
  for (TheSegment& s : segments) s.trimmed = 0;
  std::vector<TheKnife> knives;
  for (const TheTriangle& t : triangles) {
    for (std::size_t k = 0; k < segments.size(); ++k) {
      const int edge = MatchedEdge(t, segments[k]);
      if (edge < 0) continue;
      TheKnife knife;
      CutPoints(t, edge, dz, &knife.vertex1, &knife.vertex2);
      // The knife refers to its segment by position, which holds only while the list keeps its
      // order.
      knife.segment = static_cast<int>(k);
      knife.triangle = t.index;
      knives.push_back(knife);
    }
  }
  return knives;
}

int TrimUpfacingTriangles(std::vector<TheTriangle>& triangles, std::vector<TheSegment>& segments,
                          float dz) {
  for (TheTriangle& t : triangles) {
    for (TheSegment& s : segments) {
      // t is changed inside this loop, so later segments are compared with corners already moved,
      // and the segment order affects the result.
      const int edge = MatchedEdge(t, s);
      if (edge < 0) continue;
      TheVertex first, second;
      CutPoints(t, edge, dz, &first, &second);
      t.SetVertexValue(edge + 1, first);
      t.SetVertexValue((edge + 1) % 3 + 1, second);
      // When several triangles match the same segment, the points of the last one remain.
      s.newVertex1 = first;
      s.newVertex2 = second;
      s.trimmed = 1;
    }
  }
  return 0;
}

int TrimDownfacingTriangles(std::vector<TheTriangle>& triangles,
                            const std::vector<TheSegment>& segments) {
  // Relies on the three consecutive segments per triangle that MakeEdgeSegments lays down. Writing
  // the test as g + 2 < size also copes with an empty list, where size - 2 would wrap around.
  for (std::size_t g = 0; g + 2 < segments.size(); g += 3) {
    const TheSegment& first = segments[g];
    if (!first.trimmed) continue;
    for (TheTriangle& t : triangles) {
      if (t.index != first.triangle) continue;
      t.vertex1 = first.newVertex1;
      t.vertex2 = first.newVertex2;
      t.vertex3 = segments[g + 1].newVertex1;
    }
  }
  return 0;
}

int DumpTheUpBucketIntoMainBucket(const std::vector<TheTriangle>& bucket,
                                  std::vector<TheTriangle>& main) {
  for (const TheTriangle& t : bucket) {
    // Bucket triangles whose index lies outside main are skipped. The target keeps its own normal
    // and index, and with duplicate indices the last one wins.
    if (t.index < 0 || static_cast<std::size_t>(t.index) >= main.size()) continue;
    TheTriangle& target = main[static_cast<std::size_t>(t.index)];
    target.vertex1 = t.vertex1;
    target.vertex2 = t.vertex2;
    target.vertex3 = t.vertex3;
  }
  return 0;
}

int DumpZCompedSTL(const std::vector<TheTriangle>& triangles, const std::string& path) {
  std::vector<StlFacet> facets;
  facets.reserve(triangles.size());
  for (const TheTriangle& t : triangles) {
    // The normal is passed on as stored; the cutting steps change vertices and do not recompute
    // it.
    facets.push_back(StlFacet{{t.normal[0], t.normal[1], t.normal[2]},
                              {{t.vertex1.x, t.vertex1.y, t.vertex1.z},
                               {t.vertex2.x, t.vertex2.y, t.vertex2.z},
                               {t.vertex3.x, t.vertex3.y, t.vertex3.z}}});
  }
  return WriteStlFacets(path, kDumpHeader, facets) ? 0 : 1;
}

// Value types and cutting operations of Z compensation: the down-facing
// triangles of a part are raised by the compensation so that the first layer
// is not printed too thick, and the edges they share with the other triangles
// are cut along ("knives") so the surface stays whole.
#pragma once

#include <string>
#include <vector>

struct TheVertex {
  float x = 0.0f, y = 0.0f, z = 0.0f;

  // True when the squared distance to other is below tolerance.
  bool CompareVertices(const TheVertex& other, float tolerance) const;
};

struct TheTriangle {
  TheVertex vertex1, vertex2, vertex3;
  float normal[3] = {0.0f, 0.0f, 0.0f};
  int index = 0;  // the triangle's index in the mesh

  // which is 1, 2 or 3; other values set nothing (and get the first vertex).
  void SetVertexValue(int which, const TheVertex& point);
  TheVertex GetVertexValue(int which) const;
  void SetNormalValue(const float value[3]);
  void GetNormalValue(float value[3]) const;
};

struct TheSegment {
  TheVertex vertex1, vertex2;
  TheVertex newVertex1, newVertex2;
  int triangle = 0;
  int trimmed = 0;

  // which is 1 or 2.
  void SetVertexValue(int which, const TheVertex& point);
  TheVertex GetVertexValue(int which) const;
  void SetNewVertexValue(int which, const TheVertex& point);
  TheVertex GetNewVertexValue(int which) const;
  // True with *direction 1 when vertex 1 and 2 lie within tolerance (squared
  // distance) of other's vertex 1 and 2, with 2 when they match crosswise;
  // else false with 0.
  bool CompareSegmentBothDirections(const TheSegment& other, float tolerance, int* direction) const;
};

struct TheKnife {
  TheVertex vertex1, vertex2;
  int segment = 0;
  int triangle = 0;

  // The new vertices of a knife are its vertices.
  void SetNewVertexValue(int which, const TheVertex& point);
  TheVertex GetNewVertexValue(int which) const;
  bool CompareSegmentBothDirections(const TheKnife& other, float tolerance, int* direction) const;
};

struct Operations {
  // The point of the line through a and b at height z (a when the line is
  // level, where no height picks a point).
  static TheVertex InterpolateInZ(const TheVertex& a, const TheVertex& b, float z);
};

// Edge matching tolerance of the cutting operations (squared distance).
inline constexpr float kZCompEdgeTolerance = 1e-6f;

// The three edges (1->2, 2->3, 3->1) of each down-facing triangle as segments
// carrying its index, in triangle order.
std::vector<TheSegment> MakeEdgeSegments(const std::vector<TheTriangle>& triangles);

// Knives of every edge of triangles that matches a segment: the edge's end
// points moved along the triangle's other edges up by dz. Clears every
// segment's trimmed flag.
std::vector<TheKnife> CreateKnifeBucket(std::vector<TheTriangle>& triangles,
                                        std::vector<TheSegment>& segments, float dz);
// Replaces every edge of triangles that matches a segment by its knife and
// stores the cut points in the segment (trimmed 1).
int TrimUpfacingTriangles(std::vector<TheTriangle>& triangles, std::vector<TheSegment>& segments,
                          float dz);
// For each group of three segments (one down-facing triangle) whose first is
// trimmed, sets that triangle's vertices from the group's cut points.
int TrimDownfacingTriangles(std::vector<TheTriangle>& triangles,
                            const std::vector<TheSegment>& segments);
// Copies each bucket triangle's vertices into main at the triangle's index.
int DumpTheUpBucketIntoMainBucket(const std::vector<TheTriangle>& bucket,
                                  std::vector<TheTriangle>& main);
// Writes triangles as a binary STL ("Dralvik STL" header, attribute 0) at
// path; 0, or 1 when it cannot be written.
int DumpZCompedSTL(const std::vector<TheTriangle>& triangles, const std::string& path);

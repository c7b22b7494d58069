// Small closed, consistently oriented (outward, counter-clockwise seen from
// outside) test parts for region finding, in inches: a block, a table with an
// overhanging top on a post, an inverted pyramid standing on its tip, an
// inverted roof standing on its ridge, a thin bridge over a slot between two
// posts and a ledge on a wall; and the shapes to make more of them
// (prisms, prisms with a hole, solids of revolution). EdgeModel builds the triangle list, the edge
// model and the classification of such a mesh the way a run does.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "korvoit/SupportGeneration/component.h"
#include "korvoit/SupportGeneration/compressed.h"
#include "korvoit/SupportGeneration/mesh_edges.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/region_settings.h"
#include "korvoit/SupportGeneration/triangle_bag.h"
#include "korvoit/SupportGeneration/units.h"
#include "korvoit/base/linkedarray.h"
#include "tests/korvoit/SupportGeneration/work_stl_fixture.h"

namespace synthetic_meshes {

using work_stl_fixture::Mesh;
using work_stl_fixture::Triangle;

struct P3 {
  float x, y, z;
};
struct P2 {
  float u, v;
};

inline void AddTriangle(Mesh& mesh, const P3& a, const P3& b, const P3& c) {
  Triangle t;
  const P3* corners[3] = {&a, &b, &c};
  for (int k = 0; k < 3; ++k) {
    t.v[k][0] = corners[k]->x;
    t.v[k][1] = corners[k]->y;
    t.v[k][2] = corners[k]->z;
  }
  mesh.push_back(t);
}

// A planar quad a, b, c, d (counter-clockwise seen from outside) as the
// triangles (a, b, c) and (a, c, d).
inline void AddQuad(Mesh& mesh, const P3& a, const P3& b, const P3& c, const P3& d) {
  AddTriangle(mesh, a, b, c);
  AddTriangle(mesh, a, c, d);
}

namespace detail {

inline double Cross(const P2& o, const P2& a, const P2& b) {
  return (double{a.u} - o.u) * (double{b.v} - o.v) - (double{a.v} - o.v) * (double{b.u} - o.u);
}

inline bool InsideOrOn(const P2& p, const P2& a, const P2& b, const P2& c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping of a simple counter-clockwise polygon: index triples, each
// counter-clockwise.
inline std::vector<std::vector<int>> Triangulate(const std::vector<P2>& polygon) {
  std::vector<int> left;
  for (int i = 0; i < static_cast<int>(polygon.size()); ++i) left.push_back(i);
  std::vector<std::vector<int>> result;
  while (left.size() > 3) {
    const int n = static_cast<int>(left.size());
    bool clipped = false;
    for (int i = 0; i < n && !clipped; ++i) {
      const int a = left[(i + n - 1) % n], b = left[i], c = left[(i + 1) % n];
      if (Cross(polygon[a], polygon[b], polygon[c]) <= 0) continue;  // reflex or flat corner
      bool empty = true;
      for (int k : left) {
        if (k != a && k != b && k != c &&
            InsideOrOn(polygon[k], polygon[a], polygon[b], polygon[c])) {
          empty = false;
        }
      }
      if (!empty) continue;
      result.push_back({a, b, c});
      left.erase(left.begin() + i);
      clipped = true;
    }
    if (!clipped) return {};  // not a simple counter-clockwise polygon
  }
  result.push_back({left[0], left[1], left[2]});
  return result;
}

}  // namespace detail

// A prism over a simple counter-clockwise XY polygon from z0 to z1 (z0 < z1),
// mapped through place(u, v, w) -> P3, which must be a proper rotation (plus
// translation) so the orientation stays outward.
template <class Place>
Mesh Prism(const std::vector<P2>& polygon, float w0, float w1, Place place) {
  Mesh mesh;
  const auto caps = detail::Triangulate(polygon);
  for (const auto& t : caps) {
    const P2 &a = polygon[t[0]], &b = polygon[t[1]], &c = polygon[t[2]];
    AddTriangle(mesh, place(a.u, a.v, w1), place(b.u, b.v, w1), place(c.u, c.v, w1));
    AddTriangle(mesh, place(a.u, a.v, w0), place(c.u, c.v, w0), place(b.u, b.v, w0));
  }
  const std::size_t n = polygon.size();
  for (std::size_t i = 0; i < n; ++i) {
    const P2& p = polygon[i];
    const P2& q = polygon[(i + 1) % n];
    AddQuad(mesh, place(p.u, p.v, w0), place(q.u, q.v, w0), place(q.u, q.v, w1),
            place(p.u, p.v, w1));
  }
  return mesh;
}

// A prism standing on the XY plane: the polygon (x, y) from z0 up to z1.
inline Mesh ExtrudeXY(const std::vector<P2>& polygon, float z0, float z1) {
  return Prism(polygon, z0, z1, [](float u, float v, float w) { return P3{u, v, w}; });
}

// A prism lying along Y: the profile (x, z), counter-clockwise seen from the
// front (from -y, x to the right, z up), from y0 to y1.
inline Mesh ExtrudeXZ(const std::vector<P2>& profile, float y0, float y1) {
  // Rotation about X: (u, v, w) -> (u, -w, v).
  return Prism(profile, -y1, -y0, [](float u, float v, float w) { return P3{u, -w, v}; });
}

// A prism with one hole: the band between two closed XY rings of the same
// number of points, both counter-clockwise and paired point by point (each
// outer point on the same ray from the hole's centre as its inner one), from
// z0 to z1.
inline Mesh RingPrism(const std::vector<P2>& outer, const std::vector<P2>& inner, float z0,
                      float z1) {
  Mesh mesh;
  const std::size_t n = outer.size();
  auto at = [](const P2& p, float z) { return P3{p.u, p.v, z}; };
  for (std::size_t k = 0; k < n && n == inner.size(); ++k) {
    const std::size_t m = (k + 1) % n;
    AddQuad(mesh, at(outer[k], z1), at(outer[m], z1), at(inner[m], z1), at(inner[k], z1));
    AddQuad(mesh, at(outer[k], z0), at(inner[k], z0), at(inner[m], z0), at(outer[m], z0));
    AddQuad(mesh, at(outer[k], z0), at(outer[m], z0), at(outer[m], z1), at(outer[k], z1));
    AddQuad(mesh, at(inner[m], z0), at(inner[k], z0), at(inner[k], z1), at(inner[m], z1));
  }
  return mesh;
}

// A solid of revolution about the Z axis at (cx, cy): the profile (radius,
// z) runs from a point on the axis at the bottom outwards and up to a point
// on the axis at the top; `segments` steps round the axis.
inline Mesh Lathe(const std::vector<P2>& profile, int segments, float cx = 0, float cy = 0) {
  Mesh mesh;
  auto at = [&](const P2& p, int k) {
    const double angle = 2.0 * M_PI * (k % segments) / segments;
    return P3{static_cast<float>(cx + p.u * std::cos(angle)),
              static_cast<float>(cy + p.u * std::sin(angle)), p.v};
  };
  for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
    const P2& a = profile[i];
    const P2& b = profile[i + 1];
    for (int k = 0; k < segments; ++k) {
      if (a.u == 0) {
        AddTriangle(mesh, at(a, 0), at(b, k + 1), at(b, k));
      } else if (b.u == 0) {
        AddTriangle(mesh, at(a, k), at(a, k + 1), at(b, 0));
      } else {
        AddQuad(mesh, at(a, k), at(a, k + 1), at(b, k + 1), at(b, k));
      }
    }
  }
  return mesh;
}

// An axis-aligned block.
inline Mesh Block(float x0, float y0, float z0, float x1, float y1, float z1) {
  return ExtrudeXY({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, z0, z1);
}

// A square table top [0, top]^2 from z = leg to leg + thickness on a square
// post of side `post` centred under it, standing on z = 0. The top's
// underside is a square ring around the post's top.
inline Mesh Table(float top = 1.0f, float post = 0.2f, float leg = 1.0f, float thickness = 0.2f) {
  const float lo = (top - post) / 2, hi = (top + post) / 2;
  const float z1 = leg, z2 = leg + thickness;
  const P2 inner[4] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}};
  const P2 outer[4] = {{0, 0}, {top, 0}, {top, top}, {0, top}};
  Mesh mesh;
  auto at = [](const P2& p, float z) { return P3{p.u, p.v, z}; };
  // Post bottom (down) and top face (up).
  AddQuad(mesh, at(inner[0], 0), at(inner[3], 0), at(inner[2], 0), at(inner[1], 0));
  AddQuad(mesh, at(outer[0], z2), at(outer[1], z2), at(outer[2], z2), at(outer[3], z2));
  for (int k = 0; k < 4; ++k) {
    const int n = (k + 1) % 4;
    // Post side, top side, and the underside ring (facing down).
    AddQuad(mesh, at(inner[k], 0), at(inner[n], 0), at(inner[n], z1), at(inner[k], z1));
    AddQuad(mesh, at(outer[k], z1), at(outer[n], z1), at(outer[n], z2), at(outer[k], z2));
    AddQuad(mesh, at(inner[k], z1), at(inner[n], z1), at(outer[n], z1), at(outer[k], z1));
  }
  return mesh;
}

// A square pyramid standing on its tip at (half, half, 0) with its top face
// [0, 2 half]^2 at z = height.
inline Mesh InvertedPyramid(float half = 0.5f, float height = 1.0f) {
  const P3 tip{half, half, 0};
  const P3 c[4] = {
      {0, 0, height}, {2 * half, 0, height}, {2 * half, 2 * half, height}, {0, 2 * half, height}};
  Mesh mesh;
  AddQuad(mesh, c[0], c[1], c[2], c[3]);
  for (int k = 0; k < 4; ++k) AddTriangle(mesh, tip, c[(k + 1) % 4], c[k]);
  return mesh;
}

// A roof turned upside down: a horizontal ridge along Y at x = half_width,
// z = 0, from y = 0 to length, with two faces rising to a flat top of width
// 2 half_width at z = height.
inline Mesh InvertedRoof(float length = 1.0f, float half_width = 0.3f, float height = 1.0f) {
  return ExtrudeXZ({{half_width, 0}, {2 * half_width, height}, {0, height}}, 0, length);
}

// Two posts of width `post` joined above a slot of width `gap` and height
// `slot`: a block of height `height` with the slot cut into its bottom, along
// Y from 0 to depth. The slot's ceiling is the bridge's underside.
inline Mesh Bridge(float post = 0.2f, float gap = 0.06f, float slot = 0.3f, float height = 0.5f,
                   float depth = 0.4f) {
  const float a = post, b = post + gap, w = 2 * post + gap;
  return ExtrudeXZ({{0, 0}, {a, 0}, {a, slot}, {b, slot}, {b, 0}, {w, 0}, {w, height}, {0, height}},
                   0, depth);
}

// A wall of thickness `wall` (x from 0) and height `height` with a ledge
// sticking out `ledge` beyond it at the top (its underside at height -
// thickness), along Y from 0 to depth. The wall's face at x = wall runs
// straight down from the ledge's underside.
inline Mesh LedgeOnWall(float wall = 0.2f, float ledge = 0.4f, float height = 1.0f,
                        float thickness = 0.2f, float depth = 1.0f) {
  const float under = height - thickness, out = wall + ledge;
  return ExtrudeXZ({{0, 0}, {wall, 0}, {wall, under}, {out, under}, {out, height}, {0, height}}, 0,
                   depth);
}

// One triangle made by hand from three points, with segments (a, b), (a, c),
// (b, c) as the edge model builds them and no neighbours: for code that
// looks at single triangles (rasterisation, widths, slopes). Its vertices are
// not in Vertex_array, so vertex flags do not stick to them.
struct HandTriangle {
  O_VERTEX v[3];
  N_SEGMENT s[3];
  N_TRIANGLE t;

  HandTriangle(P3 a, P3 b, P3 c) {
    v[0] = {a.x, a.y, a.z};
    v[1] = {b.x, b.y, b.z};
    v[2] = {c.x, c.y, c.z};
    const int ends[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (int k = 0; k < 3; ++k) {
      s[k].ends[0] = &v[ends[k][0]];
      s[k].ends[1] = &v[ends[k][1]];
      s[k].triangles[0] = &t;
      t.segments[k] = &s[k];
    }
  }
  HandTriangle(const HandTriangle&) = delete;
  HandTriangle& operator=(const HandTriangle&) = delete;
};

// The edge model of a mesh as a run builds it. The destructor empties the
// process-wide vertex view and flags.
struct EdgeModel {
  COMPRESSED_STL list;
  LinkedArray<N_TRIANGLE> triangles;
  LinkedArray<N_SEGMENT> segments;
  int triangle_count = 0;
  int segment_count = 0;
  // set_up_stl_data's result.
  int status = -1;

  EdgeModel() = default;
  EdgeModel(const EdgeModel&) = delete;
  EdgeModel& operator=(const EdgeModel&) = delete;
  ~EdgeModel() { release_edge_model_globals(); }

  N_TRIANGLE& triangle(int i) { return triangles[static_cast<std::uint32_t>(i)]; }
  N_SEGMENT& segment(int i) { return segments[static_cast<std::uint32_t>(i)]; }
};

// Settings of a run with the given support angle and the default parameters
// ("Min Width For Triangle Inclusion" 0.001, "Partially Supported Test
// Length" 0.1) for a part in the given units.
inline void SetRunSettings(float angle = 25.0f, int units = kUnitsInches) {
  *inch_part() = units == kUnitsInches ? 1 : 0;
  korvoit::regionfinding::state().max_angle = angle;
  init_region_trig(0.001f, 0.1f);
}

// Merges exactly repeated corners into shared vertices, removes degenerate
// triangles, builds the edge model and classifies the triangles with the
// settings of SetRunSettings(angle, units).
inline std::unique_ptr<EdgeModel> BuildEdgeModel(const Mesh& mesh, float angle = 25.0f,
                                                 int units = kUnitsInches) {
  // Corners closer than this are one vertex; the meshes repeat them exactly.
  constexpr double kMergeDistance = 1e-5;
  SetRunSettings(angle, units);
  auto model = std::make_unique<EdgeModel>();
  TriangleBAG bag(64, 1024);
  for (const Triangle& t : mesh) {
    R_TRIANGLE r{};
    for (int k = 0; k < 3; ++k) r.vertex[k] = SbVec3f{t.v[k][0], t.v[k][1], t.v[k][2]};
    bag.append(r);
  }
  if (model->list.create(bag, kMergeDistance, units, 0) != 0) return model;
  model->list.eliminate_degenerates();
  model->status = set_up_stl_data(model->list, model->triangles, &model->triangle_count,
                                  model->segments, &model->segment_count);
  if (model->status == 0) {
    classify_triangles(model->triangles, model->triangle_count, model->list.num_vertices());
  }
  return model;
}

}  // namespace synthetic_meshes

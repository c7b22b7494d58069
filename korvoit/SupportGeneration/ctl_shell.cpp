// The inward shell of a mesh: every vertex moved against the weighted mean of
// its faces' normals by the shell thickness (less where its edges are short),
// its files and text dumps, and merging it into the mesh.
#include "korvoit/SupportGeneration/ctl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "korvoit/SupportGeneration/stl_facets.h"
#include "korvoit/base/stdio_file.h"

namespace {

// Builds an inner surface for a mesh and writes it out or joins it to the mesh. offset_ctl has to
// run first: it gathers the faces around each vertex, picks a direction and a distance, and leaves
// the moved points in shell_vertex_array under the same indices as the mesh vertices, so the
// mesh's triangles describe the shell too. With validate_offsets set, validate_offset shortens
// moves that would cut through the mesh, using FindIntnsPoint and the geometric tests below it.
// Vertices that still cross are counted in shell_invalid_vertices, and a count above zero makes
// the combined STL writer and the merge refuse.
std::uint32_t U(int i) { return static_cast<std::uint32_t>(i); }

// A face that is the worst in every round has its weight multiplied by 1.005 up to 501 times,
// about 12-fold in all.
constexpr int kDirectionRounds = 501;
constexpr float kWeightGrowth = 1.005f;
constexpr float kShortestRoot = 0.1f;
// validate_offset gives up after this many halvings (the offset is then
// below a millionth of what it was).
constexpr int kMaxHalvings = 20;
constexpr float kPlaneTolerance = 1e-5f;
constexpr float kBoxTolerance = 1e-4f;
constexpr float kAngleTolerance = 1e-4f;
// Hits at the very start of the segment are ignored, while those a rounding error past its end
// still count.
constexpr float kMinParameter = 1e-6f;
constexpr float kMaxParameter = 1.000001f;

// Intermediate results are kept in double, since the mesh's float coordinates lose digits in
// differences and cross products.
struct Vec {
  double x, y, z;
};
Vec V(const PbVec3f& p) { return {p.x, p.y, p.z}; }
Vec Sub(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(const Vec& a, const Vec& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(const Vec& a) { return std::sqrt(Dot(a, a)); }

// The angle between two vectors; 0 when either has no length.
double AngleBetween(const Vec& a, const Vec& b) {
  const double la = Length(a), lb = Length(b);
  if (la == 0.0 || lb == 0.0) return 0.0;
  // Rounding can push the quotient just past 1 or -1, where acos would return NaN.
  return std::acos(std::clamp(Dot(a, b) / (la * lb), -1.0, 1.0));
}

// One entry for each corner that meets a vertex; weight starts as the corner angle in radians and
// is raised while the direction is searched.
struct Face {
  VECTOR normal;
  int triangle;
  float weight;
};

void ReportInvalidShell(int vertices) {
  std::fprintf(stderr,
               "ERROR: The shell crosses the part at %d vertices even at a small offset; it is "
               "not written.\n",
               vertices);
}

}  // namespace

// Gives the distance from the point to the triangle's plane, not to the triangle: for corners
// (0,0,0), (1,0,0), (0,1,0) the point (5,5,2) is at 2. A triangle without area and a point closer
// than kPlaneTolerance both give 0, which FindIntnsPoint takes as no crossing.
float CTL::tetra_analysis(const PbVec3f& point, const PbVec3f& a, const PbVec3f& b,
                          const PbVec3f& c) {
  const Vec n = Cross(Sub(V(b), V(a)), Sub(V(c), V(a)));
  const double ln = Length(n);
  if (ln == 0.0) return 0.0f;
  const auto distance = static_cast<float>(std::fabs(Dot(Sub(V(point), V(a)), n)) / ln);
  return distance < kPlaneTolerance ? 0.0f : distance;
}

bool CTL::PointOnTriangle(const PbVec3f& point, const PbVec3f& a, const PbVec3f& b,
                          const PbVec3f& c) {
  const PbVec3f* corners[3] = {&a, &b, &c};
  const float p[3] = {point.x, point.y, point.z};
  for (int axis = 0; axis < 3; ++axis) {
    float low = 1e30f, high = -1e30f;
    for (const PbVec3f* q : corners) {
      const float v = axis == 0 ? q->x : axis == 1 ? q->y : q->z;
      low = std::min(low, v);
      high = std::max(high, v);
    }
    // The bounding box discards most distant points before the costlier angle test.
    if (p[axis] < low - kBoxTolerance || p[axis] > high + kBoxTolerance) return false;
  }
  // Inside when, at every corner, the point lies within the corner's angle:
  // the angles to the point from both edges add up to the corner angle.
  for (int k = 0; k < 3; ++k) {
    const Vec corner = V(*corners[k]);
    const Vec to_point = Sub(V(point), corner);
    // At a corner the vector to the point has no usable direction, so the answer is given before
    // any angle is taken.
    if (Length(to_point) < kPlaneTolerance) return true;
    const Vec e1 = Sub(V(*corners[(k + 1) % 3]), corner);
    const Vec e2 = Sub(V(*corners[(k + 2) % 3]), corner);
    const double whole = AngleBetween(e1, e2);
    // In a 90 degree corner a point 30 degrees from one edge gives 30 + 60 = 90 and passes; one 10
    // degrees outside gives 10 + 100 = 110 and fails.
    if (AngleBetween(e1, to_point) + AngleBetween(to_point, e2) > whole + kAngleTolerance)
      return false;
  }
  return true;
}

bool CTL::FindIntnsPoint(float maxDistance, const PbVec3f& start, const PbVec3f& end,
                         const PbVec3f& a, const PbVec3f& b, const PbVec3f& c, PbVec3f* hit) {
  const float distance = tetra_analysis(start, a, b, c);
  // validate_offset passes the length of the move as maxDistance, so a plane farther away cannot
  // be reached. A start on the plane, or a triangle without area, has distance 0 and is skipped as
  // well.
  if (distance < kPlaneTolerance || distance > maxDistance) return false;
  const Vec n = Cross(Sub(V(b), V(a)), Sub(V(c), V(a)));
  const Vec direction = Sub(V(end), V(start));
  const double along = Dot(direction, n);
  // The segment runs parallel to the plane or has no length, and the division below would fail.
  if (along == 0.0) return false;
  // The fraction of the segment at which it meets the plane: from z = 0 to z = -2 with the plane
  // at z = -0.5 it is 0.25.
  const double t = Dot(Sub(V(a), V(start)), n) / along;
  if (t < kMinParameter || t > kMaxParameter) return false;
  const PbVec3f point{static_cast<float>(start.x + direction.x * t),
                      static_cast<float>(start.y + direction.y * t),
                      static_cast<float>(start.z + direction.z * t)};
  if (!PointOnTriangle(point, a, b, c)) return false;
  if (hit != nullptr) *hit = point;
  return true;
}

// Halves the offset until the move from the vertex crosses no triangle of the mesh: if 2 passes
// through a wall 1.5 away, 1 is tried next and returned when clear. A negative result means that
// every try crossed, so the offset passed in must not be negative. The vertex's entry in
// vertex_normal_array has to be set beforehand.
float CTL::validate_offset(int vertex, float offset, int triangleCount) {
  const PbVec3f v = vertex_array[U(vertex)];
  const PbVec3f d = vertex_normal_array[U(vertex)];
  const int count = std::min(triangleCount, header.num_triangles);
  for (int halvings = 0; halvings <= kMaxHalvings; ++halvings) {
    // The end point tested is the vertex moved by the offset being checked.
    const PbVec3f end{v.x - d.x * offset, v.y - d.y * offset, v.z - d.z * offset};
    bool crosses = false;
    for (int t = 0; t < count && !crosses; ++t) {
      const R_INT4& tri = triangle_array[U(t)];
      const PbVec3f& a = vertex_array[U(tri.v[0])];
      const PbVec3f& b = vertex_array[U(tri.v[1])];
      const PbVec3f& c = vertex_array[U(tri.v[2])];
      auto same = [&v](const PbVec3f& p) { return p.x == v.x && p.y == v.y && p.z == v.z; };
      // Triangles touching the vertex are left out. Comparing coordinates instead of indices also
      // catches those that use a duplicate of the vertex.
      if (same(a) || same(b) || same(c)) continue;
      crosses = FindIntnsPoint(offset, v, end, a, b, c, nullptr);
    }
    if (!crosses) return offset;
    offset /= 2.0f;
  }
  return -offset;  // still crossing: reported by the caller
}

// Returns 1 in large mode and 0 otherwise, even for an empty mesh or when some vertices still
// cross; those show only in shell_invalid_vertices.
int CTL::offset_ctl() {
  if (large_mode) return 1;
  const int vertex_count = header.num_vertices;
  if (vertex_count <= 0) return 0;
  shell_built = 1;
  shell_invalid_vertices = 0;
  const std::uint32_t block = static_cast<std::uint32_t>(block_size);

  // Steps 1-2: shortest incident edge and the faces at every vertex.
  std::vector<float> min_edge(U(vertex_count), 1e30f);
  std::vector<std::vector<Face>> faces(U(vertex_count));
  for (int t = 0; t < header.num_triangles; ++t) {
    const R_INT4& tri = triangle_array[U(t)];
    const VECTOR normal = normal_of(t);
    for (int k = 0; k < 3; ++k) {
      const int at = tri.v[k];
      const Vec corner = V(vertex_array[U(at)]);
      const Vec e1 = Sub(V(vertex_array[U(tri.v[(k + 1) % 3])]), corner);
      const Vec e2 = Sub(V(vertex_array[U(tri.v[(k + 2) % 3])]), corner);
      // These are squared lengths; the root is taken once for each vertex in step 5.
      min_edge[U(at)] = std::min(
          {min_edge[U(at)], static_cast<float>(Dot(e1, e1)), static_cast<float>(Dot(e2, e2))});
      // Weighting by corner angle keeps the mean independent of how a flat area is split: two 45
      // degree corners count as much as one of 90.
      faces[U(at)].push_back({normal, t, static_cast<float>(AngleBetween(e1, e2))});
    }
  }

  // Step 3: the shell starts as a copy of the vertices.
  shell_vertex_array.initAllocate(vertex_count, block);
  vertex_normal_array.initAllocate(vertex_count, block);
  for (int v = 0; v < vertex_count; ++v) shell_vertex_array[U(v)] = vertex_array[U(v)];
  shell_vertex_array.numEle = vertex_count;
  vertex_normal_array.numEle = vertex_count;

  for (int v = 0; v < vertex_count; ++v) {
    // Step 4: the weighted mean normal, leaning toward faces it points away
    // from until it points away from none.
    std::vector<Face>& list = faces[U(v)];
    // A vertex without faces keeps this zero direction, so its shell point stays on the vertex.
    Vec d{0.0, 0.0, 0.0};
    for (int round = 0; round < kDirectionRounds && !list.empty(); ++round) {
      double sum = 0.0;
      for (const Face& f : list) sum += f.weight;
      d = {0.0, 0.0, 0.0};
      for (const Face& f : list) {
        // When all corner angles are 0 there is no sum to divide by, and the normals count
        // equally.
        const double w = sum > 0.0 ? f.weight / sum : 1.0;
        d.x += w * f.normal.x;
        d.y += w * f.normal.y;
        d.z += w * f.normal.z;
      }
      const double length = Length(d);
      // Normals that cancel out leave d at zero; no face then has a positive value, the search
      // ends and the vertex is not moved.
      if (length != 0.0) d = {d.x / length, d.y / length, d.z / length};
      Face* worst = nullptr;
      double worst_value = 0.0;
      for (Face& f : list) {
        // A positive value means that moving against d would carry the vertex out through the
        // front of this face.
        const double value = -Dot(d, {f.normal.x, f.normal.y, f.normal.z});
        if (worst == nullptr || value > worst_value) worst = &f, worst_value = value;
      }
      if (worst_value <= 0.0) break;
      worst->weight *= kWeightGrowth;
    }
    const PbVec3f direction{static_cast<float>(d.x), static_cast<float>(d.y),
                            static_cast<float>(d.z)};
    // Stored before the offset is checked, because validate_offset reads the direction from this
    // array.
    vertex_normal_array[U(v)] = direction;

    // Step 5: the offset, at most half the shortest incident edge.
    const float root = std::max(std::sqrt(min_edge[U(v)]), kShortestRoot);
    // With a thickness of 2, a shortest edge of 1.5 gives 0.75 and one of 3 gives the full 2. An
    // edge of 0.02 is first raised to 0.1 and gives 0.05.
    float offset = root <= shell_thickness ? root / 2.0f : shell_thickness;
    if (validate_offsets) {
      offset = validate_offset(v, offset, header.num_triangles);
      if (offset < 0.0f) {
        ++shell_invalid_vertices;
        // The sign only marked the failure; the vertex still gets its tiny offset, so the shell
        // has a point for every index.
        offset = -offset;
      }
    }
    const PbVec3f p = vertex_array[U(v)];
    shell_vertex_array[U(v)] = {p.x - direction.x * offset, p.y - direction.y * offset,
                                p.z - direction.z * offset};
  }

  // Step 6: the working lists go.
  vertex_face_lists.clear();
  vertex_face_lists.numEle = 0;
  vertex_min_edge.clear();
  vertex_min_edge.numEle = 0;
  // The directions are dropped here, so validate_offset can be used only from within this method.
  vertex_normal_array.clear();
  vertex_normal_array.numEle = 0;
  return 0;
}

namespace {

StlFacet FacetOf(const VECTOR& normal, const PbVec3f& a, const PbVec3f& b, const PbVec3f& c) {
  return StlFacet{{normal.x, normal.y, normal.z},
                  {{a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}}};
}

constexpr const char* kShellHeader = "Dralvik Shelled STL";

}  // namespace

// Returns 1 when the file was written and 0 on failure or in large mode, the reverse of
// offset_ctl's convention.
int CTL::SaveCTLasSTL(const std::string& path) {
  if (large_mode) return 0;
  std::vector<StlFacet> facets;
  facets.reserve(U(header.num_triangles));
  for (int t = 0; t < header.num_triangles; ++t) {
    const R_INT4& tri = triangle_array[U(t)];
    facets.push_back(FacetOf(normal_of(t), vertex_array[U(tri.v[0])], vertex_array[U(tri.v[1])],
                             vertex_array[U(tri.v[2])]));
  }
  return WriteStlFacets(path, kShellHeader, facets) ? 1 : 0;
}

int CTL::SaveCTLandShellAsSTL(const std::string& path) {
  // The triangles index both arrays, so the shell must have exactly one point for each current
  // mesh vertex.
  if (large_mode || shell_vertex_array.numEle != header.num_vertices || header.num_vertices == 0) {
    return 0;
  }
  if (shell_invalid_vertices > 0) {
    ReportInvalidShell(shell_invalid_vertices);
    return 0;
  }
  std::vector<StlFacet> facets;
  facets.reserve(2 * U(header.num_triangles));
  for (int t = 0; t < header.num_triangles; ++t) {
    const R_INT4& tri = triangle_array[U(t)];
    facets.push_back(FacetOf(normal_of(t), vertex_array[U(tri.v[0])], vertex_array[U(tri.v[1])],
                             vertex_array[U(tri.v[2])]));
  }
  for (int t = 0; t < header.num_triangles; ++t) {
    const R_INT4& tri = triangle_array[U(t)];
    const VECTOR n = normal_of(t);
    // Corner order and normal are both reversed so that the shell faces the cavity and the
    // material lies between the two surfaces.
    facets.push_back(FacetOf({-n.x, -n.y, -n.z}, shell_vertex_array[U(tri.v[2])],
                             shell_vertex_array[U(tri.v[1])], shell_vertex_array[U(tri.v[0])]));
  }
  return WriteStlFacets(path, kShellHeader, facets) ? 1 : 0;
}

// Returns 0 on success and -1 when there is no matching shell or some of its vertices still cross;
// the mesh is unchanged in that case.
int CTL::MergeShellAndCTLintoCTL() {
  const int vertex_count = header.num_vertices;
  const int triangle_count = header.num_triangles;
  if (large_mode || vertex_count == 0 || shell_vertex_array.numEle != vertex_count) return -1;
  if (shell_invalid_vertices > 0) {
    ReportInvalidShell(shell_invalid_vertices);
    return -1;
  }
  // Normals are extended only when there is one for each triangle; otherwise normal_array is left
  // alone.
  const bool with_normals = normal_array.numEle == triangle_count;
  vertex_array.combine(shell_vertex_array);
  // The shell's triangles are the mesh's, turned inside out, on the shell
  // vertices.
  for (int t = 0; t < triangle_count; ++t) {
    const R_INT4 tri = triangle_array[U(t)];
    // The index shift relies on the shell vertices following the mesh's own. With 8 vertices and
    // 12 triangles, triangle 0 with corners 0, 1, 2 gives triangle 12 with corners 10, 9, 8.
    triangle_array[U(triangle_count + t)] = R_INT4{
        {tri.v[2] + vertex_count, tri.v[1] + vertex_count, tri.v[0] + vertex_count}, tri.attribute};
    if (with_normals) {
      const VECTOR n = normal_array[U(t)];
      normal_array[U(triangle_count + t)] = {-n.x, -n.y, -n.z};
    }
  }
  triangle_array.numEle = 2 * triangle_count;
  if (with_normals) normal_array.numEle = 2 * triangle_count;
  // The counts are doubled only after the loop, from the values taken at the start.
  header.num_triangles = 2 * triangle_count;
  header.num_vertices = 2 * vertex_count;
  extents_valid = 0;
  return 0;
}

int CTL::dumpctl(const std::string& path) {
  if (large_mode) return 0;
  StdioFile file(std::fopen(path.c_str(), "w"));
  if (!file) return 0;
  std::FILE* out = file.get();
  std::fprintf(out, "Number of Triangles : %d\n", header.num_triangles);
  std::fprintf(out, "Volume              : %lf\n", static_cast<double>(volume()));
  std::fprintf(out, "Area                : %lf\n", static_cast<double>(area()));
  const char* unit_text = header.units == 1 ? "MM" : header.units == 2 ? "IN" : "UNKNOWN";
  std::fprintf(out, "Units               : %s\n\n", unit_text);
  for (int t = 0; t < header.num_triangles; ++t) {
    const R_INT4& tri = triangle_array[U(t)];
    std::fprintf(out, "TRIANGLE %d\n", t + 1);
    VECTOR corner[3];
    for (int k = 0; k < 3; ++k) {
      const PbVec3f& p = vertex_array[U(tri.v[k])];
      corner[k] = {p.x, p.y, p.z};
      std::fprintf(out, "Vertex %d  : %f %f %f \n", k + 1, static_cast<double>(p.x),
                   static_cast<double>(p.y), static_cast<double>(p.z));
    }
    // Worked out from the corners just printed, not taken from normal_array, hence the label in
    // the output.
    const VECTOR n = get_normal(corner[0], corner[1], corner[2]);
    std::fprintf(out, "Normal    : %f %f %f [calculated]\n", static_cast<double>(n.x),
                 static_cast<double>(n.y), static_cast<double>(n.z));
    std::fprintf(out, "Length    : %f \n\n",
                 std::sqrt(static_cast<double>(n.x * n.x + n.y * n.y + n.z * n.z)));
  }
  std::fprintf(out, "End of ctl file\n");
  // The face lists exist only while a shell is built, so after it every
  // vertex is listed without faces.
  for (int v = 0; v < header.num_vertices; ++v) {
    const PbVec3f& p = vertex_array[U(v)];
    std::fprintf(out, "\nVertex %d: %f %f %f\n", v + 1, static_cast<double>(p.x),
                 static_cast<double>(p.y), static_cast<double>(p.z));
  }
  // Buffered text may reach the disk only on closing, so the result of fclose decides. release
  // gives up the handle first, so that it is not closed twice.
  return std::fclose(file.release()) == 0 ? 1 : 0;
}

// Needs only a shell that is not empty; it does not look at shell_invalid_vertices, so a shell
// that the STL writer refuses can still be inspected here.
int CTL::dumpshell(const std::string& path) {
  if (large_mode || shell_vertex_array.numEle == 0) return 0;
  StdioFile file(std::fopen(path.c_str(), "w"));
  if (!file) return 0;
  std::FILE* out = file.get();
  std::fprintf(out, "Number of Triangles : %d\n", header.num_triangles);
  for (int t = 0; t < header.num_triangles; ++t) {
    const R_INT4& tri = triangle_array[U(t)];
    std::fprintf(out, "OFFSET TRIANGLE %d \n", t + 1);
    for (int k = 0; k < 3; ++k) {
      const PbVec3f& p = shell_vertex_array[U(tri.v[k])];
      std::fprintf(out, "Vertex %d : %f %f %f \n", k + 1, static_cast<double>(p.x),
                   static_cast<double>(p.y), static_cast<double>(p.z));
    }
    const VECTOR n = normal_of(t);
    // The mesh's normals are negated because the shell faces the other way.
    std::fprintf(out, "Normal   : %f %f %f \n\n", static_cast<double>(-n.x),
                 static_cast<double>(-n.y), static_cast<double>(-n.z));
  }
  std::fprintf(out, "End of offsetted shell file \n");
  return std::fclose(file.release()) == 0 ? 1 : 0;
}

/*
 * Checks float vertices, the polygons that link them and the sets that link polygons, from
 * geometry up to binary input. The central rule is who owns a vertex: polygons built over the
 * caller's vertices or read by index only point at them, while copies hold their own. Polygon
 * supplies caller-owned storage for most tests, and Walk copies the linked vertices out for
 * checking. Areas are signed and doubled, for single polygons and for set totals alike. Readers
 * report failure through read_status() and are left empty.
 */
#include "korvoit/SupportGeneration/o_polyline.h"
#include "korvoit/SupportGeneration/o_polylist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/korvoit/SupportGeneration/vertex_fixture.h"

namespace {

using vertex_fixture::Captured;
using vertex_fixture::File;
using vertex_fixture::Put;
using vertex_fixture::StreamOf;

// A polygon over caller-owned vertices (the way region finding builds them).
struct Polygon {
  // Declared before line, so it is destroyed after it and the addresses in line stay valid for as
  // long as line exists. The vector must not grow or be replaced once the constructor has taken
  // those addresses.
  std::vector<O_VERTEX> points;
  O_POLYLINE line;
  Polygon(std::vector<O_VERTEX> p, bool closed) : points(std::move(p)) {
    for (O_VERTEX& v : points) line.vertices.append(&v);
    if (closed) line.close();
  }
};

// Stops at the last vertex, because in a closed polygon following next would go round without end.
// The vertices are returned by value, so they can be checked after the polygon has changed.
std::vector<O_VERTEX> Walk(const O_POLYLINE& line) {
  std::vector<O_VERTEX> out;
  for (LIST_ITEM* it = line.vertices.first; it; it = it == line.vertices.last ? nullptr : it->next)
    out.push_back(*static_cast<O_VERTEX*>(it->data));
  return out;
}

// Counter-clockwise in the XY plane, so its signed doubled area is +2.
const std::vector<O_VERTEX> kUnitSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// compare answers 1 only when the first vertex is greater by more than the tolerance, so 0 means
// less or equal. Equality shows as 0 in both directions. compare_never_same has no tolerance and
// tells apart even a difference of 1e-9.
TEST(OVertex, ComparisonsUseTheTolerance) {
  O_VERTEX low{1.0f, 2.0f, 0.0f};
  O_VERTEX high{1.0f, 2.0f, 1e-9f};
  EXPECT_EQ(high.compare_never_same(&low), 1);
  EXPECT_EQ(low.compare_never_same(&high), 0);
  EXPECT_EQ(high.compare(&low), 0);
  EXPECT_EQ(low.compare(&high), 0);

  O_VERTEX right{1.1f, 0.0f, 0.0f};
  O_VERTEX above{1.0f, 5.0f, 0.0f};
  EXPECT_EQ(right.compare(&above), 1) << "x decides first";
  EXPECT_EQ(above.compare(&right), 0);
  EXPECT_EQ(above.compare(&low), 1) << "same x: greater y";
  EXPECT_EQ(O_VERTEXcompare(&above, &low), 1);
  EXPECT_EQ(O_VERTEXcompare_never_same(&low, &high), 0);
}

TEST(OVertex, IndexMixesFixedPointCoordinates) {
  // Each coordinate is multiplied by 10000 and weighted: 179.46 + 2908.46 + 0.305 = 3088.225, and
  // the conversion to int cuts this to 3088.
  O_VERTEX v{1.0f, 2.0f, 3.0f};
  // ix 10000, iy 20000, iz 30000.
  EXPECT_EQ(v.index(), static_cast<int>(30000 * 0.005982 + (20000 * 0.145423 + 10000 * 3.05e-5)));
  O_VERTEX far{1e30f, -1e30f, 0.0f};
  (void)far.index();  // saturates instead of overflowing
}

TEST(OPolyline, SignedAreaIsTwiceTheShoelaceArea) {
  Polygon ccw(kUnitSquare, true);
  EXPECT_DOUBLE_EQ(ccw.line.calculate_area(), 2.0);
  // The calculation also stores its result in the polygon, where code that reads the field finds
  // it.
  EXPECT_DOUBLE_EQ(ccw.line.area, 2.0);

  Polygon cw({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, true);
  EXPECT_DOUBLE_EQ(cw.line.calculate_area(), -2.0);

  Polygon open(kUnitSquare, false);
  // An open line encloses nothing, so its area is 0 even though it has the same four corners.
  EXPECT_DOUBLE_EQ(open.line.calculate_area(), 0.0);
  // The first word of the dump follows the area: the line with area 0 is called excluding, the one
  // with a positive area enclosing. The area has to be calculated before the dump for this word to
  // fit the shape.
  EXPECT_EQ(Captured([&](FILE* f) { open.line.ascii_dump(f); }).substr(0, 10), "Excluding ");
  EXPECT_EQ(Captured([&](FILE* f) { ccw.line.ascii_dump(f); }).substr(0, 10), "Enclosing ");
}

TEST(OPolyline, AreaInOtherPlanes) {
  // A unit square standing in the YZ plane, counter-clockwise seen along +X.
  Polygon wall({{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, true);
  // The character picks which two coordinates are used as the plane. Taking the same pair in the
  // other order mirrors the shape, which turns +2 into -2. All x values here are 0, so the (x, z)
  // view collapses to a line.
  EXPECT_DOUBLE_EQ(wall.line.calculate_area_xy('1'), 2.0);   // (y, z)
  EXPECT_DOUBLE_EQ(wall.line.calculate_area_xy('3'), -2.0);  // (z, y)
  EXPECT_DOUBLE_EQ(wall.line.calculate_area_xy('2'), 0.0);   // (x, z): flat
  EXPECT_DOUBLE_EQ(wall.line.calculate_area_xy('x'), 0.0);
}

// Two vertices cannot enclose an area, so close leaves such a line open without reporting it.
// Opening a ring appends a vertex with the coordinates of the first, which keeps the closing edge:
// three vertices become four.
TEST(OPolyline, CloseNeedsThreeVerticesAndOpenRepeatsTheFirst) {
  Polygon two({{0, 0, 0}, {1, 0, 0}}, true);
  EXPECT_EQ(two.line.vertices.circular(), 0);

  Polygon triangle({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, true);
  ASSERT_NE(triangle.line.vertices.circular(), 0);
  triangle.line.open();  // the appended vertex belongs to the polygon
  EXPECT_EQ(triangle.line.vertices.circular(), 0);
  std::vector<O_VERTEX> walk = Walk(triangle.line);
  ASSERT_EQ(walk.size(), 4u);
  EXPECT_EQ(walk.back().x, walk.front().x);
  EXPECT_EQ(walk.back().y, walk.front().y);
}

TEST(OPolyline, NewPolygonDumpShowsEmptyExtents) {
  O_POLYLINE empty;
  // Extents start inverted, the maximum at -1e30 and the minimum at 1e30, so the first vertex
  // measured replaces both. Until they are calculated, the dump prints these start values.
  EXPECT_EQ(Captured([&](FILE* f) { empty.ascii_dump(f); }),
            "Excluding polygon, 0 vertices\n"
            "Max -1.00e+30 -1.00e+30 -1.00e+30,  Min 1.00e+30 1.00e+30 1.00e+30\n");
  O_POLYLIST set;
  EXPECT_EQ(set.closed(), 1);
  // The 32 characters reach just past the line break, to the first letter of the extents line.
  EXPECT_EQ(Captured([&](FILE* f) { set.ascii_dump(f); }).substr(0, 32),
            "POLYLIST containing 0 polygon \nM");
}

TEST(OPolyline, ExtentsAndLength) {
  Polygon square(kUnitSquare, true);
  square.line.calculate_extents();
  EXPECT_DOUBLE_EQ(square.line.max[0], 1.0);
  EXPECT_DOUBLE_EQ(square.line.min[1], 0.0);
  // The ring includes the edge from the last vertex back to the first; the open line below has
  // only three edges.
  EXPECT_DOUBLE_EQ(square.line.length(), 4.0);
  Polygon open(kUnitSquare, false);
  EXPECT_DOUBLE_EQ(open.line.length(), 3.0);
}

// The distance is measured in the XY plane and z is interpolated along with it. The segment is 1
// long in XY, so 0.5 is its middle and z is 1. Measured in space its length would be about 2.24,
// and x would come out near 0.22.
TEST(OPolyline, PointAtDistance) {
  Polygon segment({{0, 0, 0}, {1, 0, 2}}, false);
  O_VERTEX out{};
  segment.line.vertex(0.5, &out);
  EXPECT_FLOAT_EQ(out.x, 0.5f);
  EXPECT_FLOAT_EQ(out.y, 0.0f);
  EXPECT_FLOAT_EQ(out.z, 1.0f);
  // A distance beyond the end of an open line gives its last vertex.
  segment.line.vertex(5.0, &out);
  EXPECT_FLOAT_EQ(out.x, 1.0f);
  EXPECT_FLOAT_EQ(out.z, 2.0f);

  // A closed polygon is walked round until the distance is reached.
  Polygon square(kUnitSquare, true);
  // One lap is 4 long, so 4.5 ends halfway along the first edge on the second lap.
  square.line.vertex(4.5, &out);
  EXPECT_FLOAT_EQ(out.x, 0.5f);
  EXPECT_FLOAT_EQ(out.y, 0.0f);

  // A ring without length never reaches a distance; it answers its first vertex.
  Polygon point({{3, 3, 3}, {3, 3, 3}, {3, 3, 3}}, true);
  point.line.vertex(1.0, &out);
  EXPECT_FLOAT_EQ(out.x, 3.0f);
}

// Each vertex is compared with the one before it in the original order, even if that one has just
// been removed. A run of tiny steps can therefore shrink to its first vertex, although its ends
// lie further apart than the tolerance.
TEST(OPolyline, RemoveDuplicatesComparesWithTheVertexExaminedBefore) {
  Polygon line({{0, 0, 0}, {0, 0, 5e-7f}, {0, 0, 1e-6f}, {1, 0, 0}}, false);
  line.line.remove_duplicates();
  std::vector<O_VERTEX> walk = Walk(line.line);
  // The third is within 1e-6 of the second (which went), so it goes too.
  ASSERT_EQ(walk.size(), 2u);
  EXPECT_EQ(walk[1].x, 1.0f);
  EXPECT_EQ(line.points.size(), 4u) << "storage of shared vertices stays";
}

TEST(OPolyline, CopiesOwnTheirVertices) {
  auto square = std::make_unique<Polygon>(kUnitSquare, true);
  square->line.calculate_area();
  // The copy takes the closed state and the stored area along with the vertices, and it can be
  // calculated again after the source is destroyed.
  O_POLYLINE copy(&square->line);
  square.reset();  // the original's vertices are gone
  EXPECT_NE(copy.vertices.circular(), 0);
  EXPECT_DOUBLE_EQ(copy.area, 2.0);
  EXPECT_DOUBLE_EQ(copy.calculate_area(), 2.0);

  Polygon a(kUnitSquare, true);
  O_POLYLIST set;
  // The set links the polygon by address, without copying it. Copying the set does duplicate the
  // polygon, as the differing addresses below show.
  set.polygons.append(&a.line);
  set.calculate_area();
  O_POLYLIST set_copy(set);
  EXPECT_EQ(set_copy.polygons.count, 1);
  EXPECT_NE(set_copy.polygons.first->data, &a.line);
  // The total adds the doubled areas without halving them, so one unit square gives 2. The area of
  // an N_POLYLIST is halved.
  EXPECT_DOUBLE_EQ(set_copy.total_area, 2.0);
}

TEST(OPolyline, ReadsFloatAndIndexedPolygons) {
  std::vector<unsigned char> bytes;
  // A float polygon is a vertex count followed by three floats per vertex, with no flag word.
  Put<std::int32_t>(bytes, 3);
  for (float f : {0.f, 0.f, 1.f, 2.f, 0.f, 1.f, 0.f, 2.f, 1.f}) Put(bytes, f);
  File stream = StreamOf(bytes);
  O_POLYLINE read(stream.get());
  EXPECT_EQ(read.read_status(), 0);
  std::vector<O_VERTEX> walk = Walk(read);
  ASSERT_EQ(walk.size(), 3u);
  EXPECT_EQ(walk[1].x, 2.0f);
  EXPECT_EQ(walk[2].z, 1.0f);
  // Reading a single polygon does not measure it, so the caller must calculate the extents before
  // using them. Reading a set does this itself, as the last checks of this test show.
  EXPECT_DOUBLE_EQ(read.max[0], -kOEmptyExtent) << "extents stay empty";

  O_VERTEX array[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  std::vector<unsigned char> set_bytes;
  Put<std::int32_t>(set_bytes, 1);  // closed
  Put<std::int32_t>(set_bytes, 1);  // one polygon
  Put<std::int32_t>(set_bytes, 3);
  // In the indexed form a vertex is one number, its position in the array passed to the
  // constructor.
  for (std::int32_t i : {0, 1, 2}) Put(set_bytes, i);
  File set_stream = StreamOf(set_bytes);
  O_POLYLIST set(array, 3, set_stream.get());
  ASSERT_EQ(set.read_status(), 0);
  auto* polygon = static_cast<O_POLYLINE*>(set.polygons.first->data);
  // The polygon points into the array, so the array must outlive the set.
  EXPECT_EQ(polygon->vertices.first->data, &array[0]) << "indexed vertices are shared";
  EXPECT_EQ(set.closed(), 1);
  // The doubled area of a triangle with legs of 1: 2 * 0.5 = 1.
  EXPECT_DOUBLE_EQ(set.total_area, 1.0);
  EXPECT_DOUBLE_EQ(set.max[1], 1.0);
}

TEST(OPolyline, ShortOrCorruptInputIsAnError) {
  O_VERTEX array[2] = {{0, 0, 0}, {1, 1, 1}};
  struct Case {
    const char* name;
    bool indexed;
    std::vector<unsigned char> bytes;
  };
  auto polygon = [](std::int32_t count, std::vector<std::int32_t> words) {
    std::vector<unsigned char> bytes;
    Put(bytes, count);
    for (std::int32_t w : words) Put(bytes, w);
    return bytes;
  };
  // The array holds two vertices, so 2 is the first index out of range. A count of 2 followed by
  // three words has data for one float vertex only.
  const std::vector<Case> cases = {
      {"empty file", false, {}},
      {"short count", false, {1, 0}},
      {"negative count", false, polygon(-1, {})},
      {"count beyond the data", false, polygon(2, {0, 0, 0})},
      {"huge count", false, polygon(0x7fffffff, {0, 0, 0})},
      {"index beyond the array", true, polygon(1, {2})},
      {"negative index", true, polygon(1, {-1})},
      {"missing index", true, polygon(2, {0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File stream = StreamOf(c.bytes);
    auto line = c.indexed ? std::make_unique<O_POLYLINE>(array, 2, stream.get())
                          : std::make_unique<O_POLYLINE>(stream.get());
    // A constructor cannot return an error, so callers have to ask read_status() before they use
    // the polygon.
    EXPECT_EQ(line->read_status(), -1);
    EXPECT_EQ(line->vertices.count, 0);

    // The same polygon inside a set: the set fails and keeps nothing.
    std::vector<unsigned char> set_bytes;
    Put<std::int32_t>(set_bytes, 1);
    // The header promises two polygons and the broken one comes first, so its error must reach the
    // set.
    Put<std::int32_t>(set_bytes, 2);
    set_bytes.insert(set_bytes.end(), c.bytes.begin(), c.bytes.end());
    File set_stream = StreamOf(set_bytes);
    auto set = c.indexed ? std::make_unique<O_POLYLIST>(array, 2, set_stream.get())
                         : std::make_unique<O_POLYLIST>(set_stream.get());
    EXPECT_EQ(set->read_status(), -1);
    EXPECT_EQ(set->polygons.count, 0);
  }
  // Flag word 0, then four 0xff bytes that read as a polygon count of -1.
  File negative = StreamOf({0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff});
  EXPECT_EQ(O_POLYLIST(negative.get()).read_status(), -1);
}

// The dump of the square is 12 bytes: flag word, polygon count and vertex count. The reading
// constructors expect vertex data after each count, so this output cannot be read back as the same
// set.
TEST(OPolyline, FileDumpWritesTheCountsOnly) {
  Polygon square(kUnitSquare, true);
  O_POLYLIST set;
  set.polygons.append(&square.line);
  std::string bytes = Captured([&](FILE* f) { EXPECT_EQ(set.file_dump(f), 0); });
  std::vector<unsigned char> expected;
  Put<std::int32_t>(expected, 1);  // closed
  Put<std::int32_t>(expected, 1);  // one polygon
  Put<std::int32_t>(expected, 4);  // its vertex count, no vertex data
  EXPECT_EQ(bytes, std::string(expected.begin(), expected.end()));
}

}  // namespace

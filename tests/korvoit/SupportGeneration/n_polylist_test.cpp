/*
 * Builds lists of integer polylines and checks how they are measured, edited, converted, written
 * and read back. Add fills a list and Lines turns its linked list into a vector, so that tests can
 * look at single polylines by position. Binary round trips write to a temporary file, look at the
 * raw bytes, then rewind the same stream and read it. Here a polyline's own area is twice its
 * geometric area, while a list's area is the geometric sum. List area and extents are stored
 * values, so several tests recompute them before looking at them.
 */
#include "korvoit/SupportGeneration/n_polylist.h"

#include "korvoit/SupportGeneration/o_polylist.h"
#include "tests/korvoit/SupportGeneration/support_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/korvoit/SupportGeneration/support_fixture.h"
#include "tests/korvoit/SupportGeneration/vertex_fixture.h"

namespace {

namespace fs = std::filesystem;
using P = vertex_fixture::Pt;
using vertex_fixture::Contents;
using vertex_fixture::File;
using vertex_fixture::Put;
using vertex_fixture::StreamOf;

// Appends a new polyline of the points to the list and returns it.
N_POLYLINE* Add(N_POLYLIST& list, const std::vector<P>& points, bool closed, int type = 0) {
  auto* line = new N_POLYLINE;
  line->type = type;
  for (const P& p : points) line->vertices.append(new_N2_VERTEX(p.x, p.y, p.z));
  // Closing makes the vertex list circular, so it comes after the last append.
  if (closed) line->close();
  list.polylines.append(line);
  return line;
}

// The walk ends at the last item instead of waiting for a null next pointer, so a circular list
// would end too. The returned pointers are the list's own polylines, not copies.
std::vector<N_POLYLINE*> Lines(const N_POLYLIST& list) {
  std::vector<N_POLYLINE*> out;
  const LIST& l = list.polylines;
  for (LIST_ITEM* it = l.first; it; it = it == l.last ? nullptr : it->next)
    out.push_back(static_cast<N_POLYLINE*>(it->data));
  return out;
}

// Both shapes run counter-clockwise, which gives positive areas. Their heights differ, so the
// lowest and highest z of a list show which line they came from.
const std::vector<P> kSquareAtZ5 = {{0, 0, 5}, {1000, 0, 5}, {1000, 1000, 5}, {0, 1000, 5}};
const std::vector<P> kTriangle = {{2000, 0, 7}, {3000, 0, 7}, {2000, 1000, 7}};

class NPolylistTest : public ::testing::Test {
 protected:
  // Runs after each test of this fixture, even when an ASSERT ended it early, so mesh state does
  // not carry over into the next test.
  void TearDown() override { ResetMeshState(); }
};

TEST_F(NPolylistTest, ClosedListFileReadsBackClosedWithAreas) {
  N_POLYLIST source;
  Add(source, kSquareAtZ5, true);
  Add(source, kTriangle, true);
  File file(std::tmpfile(), &std::fclose);
  ASSERT_EQ(source.file_dump(file.get()), 0);
  std::vector<unsigned char> bytes = Contents(file.get());
  std::int32_t header[2];
  ASSERT_GE(bytes.size(), sizeof header);
  std::memcpy(header, bytes.data(), sizeof header);
  // Flag word with only bit 0 set: all the lines are closed. The polyline count follows it.
  EXPECT_EQ(header[0], 1);
  EXPECT_EQ(header[1], 2);
  // An 8-byte header, then for each line a 4-byte count and 24 bytes per vertex: 8 + 100 + 76 =
  // 184. Repeating the first vertex of each ring would add 48.
  EXPECT_EQ(bytes.size(), 8u + (4 + 4 * 24) + (4 + 3 * 24))
      << "closed lines are written once round";

  // The constructor reads from the stream's current position, so the stream must be back at the
  // start.
  std::rewind(file.get());
  N_POLYLIST read(file.get());
  ASSERT_EQ(read.read_status, 0);
  std::vector<N_POLYLINE*> lines = Lines(read);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0]->vertices.circular(), 0);
  EXPECT_NE(lines[1]->vertices.circular(), 0);
  EXPECT_DOUBLE_EQ(lines[0]->area, 2000000.0);
  EXPECT_DOUBLE_EQ(lines[1]->area, 1000000.0);
  // Half the sum of the doubled line areas: (2000000 + 1000000) / 2.
  EXPECT_DOUBLE_EQ(read.area, 1500000.0);
  EXPECT_EQ(read.max[0], 3000);
  EXPECT_EQ(read.min[2], 5);
  EXPECT_EQ(lines[1]->max[2], 7) << "line extents are recomputed";
}

// Bit 0 of the flag word means that every line is closed, and bit 1 carries the second argument of
// file_dump. Closedness is stored once for the whole list, so one open line costs the others their
// closed state on reading back.
TEST_F(NPolylistTest, LinesFlagAndOpenLists) {
  N_POLYLIST lines;
  Add(lines, {{0, 0, 0}, {10, 0, 0}}, false);
  Add(lines, kTriangle, true);
  File file(std::tmpfile(), &std::fclose);
  ASSERT_EQ(lines.file_dump(file.get(), true), 0);
  std::vector<unsigned char> bytes = Contents(file.get());
  EXPECT_EQ(bytes[0], 2) << "not all closed, lines flag set";

  std::rewind(file.get());
  N_POLYLIST read(file.get());
  ASSERT_EQ(read.read_status, 0);
  // The triangle was closed when written, but the open line beside it kept bit 0 clear. Its area
  // is therefore lost as well.
  EXPECT_EQ(Lines(read)[1]->vertices.circular(), 0) << "without bit 0 nothing is closed";
  EXPECT_DOUBLE_EQ(read.area, 0.0);

  N_POLYLIST closed;
  Add(closed, kSquareAtZ5, true);
  File closed_file(std::tmpfile(), &std::fclose);
  closed.file_dump(closed_file.get(), true);
  // Bit 0 for closed plus bit 1 for the lines flag: 1 + 2 = 3.
  EXPECT_EQ(Contents(closed_file.get())[0], 3);

  N_POLYLIST empty;
  File empty_file(std::tmpfile(), &std::fclose);
  empty.file_dump(empty_file.get());
  std::vector<unsigned char> empty_bytes = Contents(empty_file.get());
  // With no open line in it, an empty list counts as closed: flag word 1, then a count of 0.
  EXPECT_EQ(empty_bytes, (std::vector<unsigned char>{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(empty.closed(), 1);
}

TEST_F(NPolylistTest, ShortOrCorruptListInputIsAnError) {
  // Writes the claimed vertex count, then as many whole vertices of six 32-bit words as asked for.
  // The two numbers are separate so that a count can promise more than the data holds.
  auto polyline = [](std::vector<unsigned char>& bytes, std::int32_t count, int whole) {
    Put(bytes, count);
    for (int i = 0; i < whole; ++i)
      for (std::int32_t w : {1, 2, 3, 0, 99999, 0}) Put(bytes, w);
  };
  auto list = [&](std::int32_t count, std::vector<std::pair<std::int32_t, int>> lines) {
    std::vector<unsigned char> bytes;
    Put<std::int32_t>(bytes, 1);
    Put(bytes, count);
    for (auto [n, whole] : lines) polyline(bytes, n, whole);
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
  };
  std::vector<unsigned char> flags_only;
  Put<std::int32_t>(flags_only, 1);
  // The cases fail at different depths: in the header, at a missing polyline, and inside a
  // polyline. When the second polyline is cut short, the first has already been read whole, and it
  // must be dropped too.
  const std::vector<Case> cases = {
      {"empty file", {}},
      {"flags only", flags_only},
      {"negative count", list(-2, {})},
      {"fewer polylines than counted", list(3, {{3, 3}})},
      {"huge count", list(0x7fffffff, {{1, 1}})},
      {"second polyline cut short", list(2, {{3, 3}, {4, 2}})},
      {"negative vertex count inside", list(1, {{-5, 0}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    File stream = StreamOf(c.bytes);
    N_POLYLIST read(stream.get());
    EXPECT_EQ(read.read_status, -1);
    EXPECT_EQ(read.polylines.count, 0);
  }

  // A failed read into a filled list does not bring back the old content: the square is gone and
  // the list ends up empty.
  N_POLYLIST reused;
  Add(reused, kSquareAtZ5, true);
  File stream = StreamOf(list(2, {{3, 3}}));
  EXPECT_EQ(reused.fp_read(stream.get()), -1);
  EXPECT_EQ(reused.polylines.count, 0);
}

TEST_F(NPolylistTest, ConvertsFloatPolygonSets) {
  std::vector<O_VERTEX> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  O_POLYLINE polygon;
  // The list stores the addresses of the vertices, so the vector must not grow after this loop.
  for (O_VERTEX& p : points) polygon.vertices.append(&p);
  polygon.close();
  O_POLYLIST set;
  set.polygons.append(&polygon);
  set.calculate_extents();
  N_POLYLIST list(&set);
  ASSERT_EQ(list.polylines.count, 1);
  // Float coordinates are multiplied by 1000 on conversion, so 1.0 becomes 1000 and the unit
  // square covers 1000000.
  EXPECT_EQ(list.max[0], 1000);
  EXPECT_EQ(list.min[1], 0);
  EXPECT_NE(Lines(list)[0]->vertices.circular(), 0);
  EXPECT_DOUBLE_EQ(list.calculate_area(), 1000000.0);
}

TEST_F(NPolylistTest, ContourLayerConstructor) {
  R_POLYGON2_ARRAY layer;
  layer.z = 0.5f;
  // These contours repeat their first point at the end.
  layer.polygons.push_back({{{0, 0}, {1, 0}, {0, 1}, {0, 0}}});
  layer.polygons.push_back({{{2, 0}, {3, 0}, {2, 1}, {2, 0}}});
  N_POLYLIST list(&layer, 1000.0f);
  ASSERT_EQ(list.polylines.count, 2);
  EXPECT_DOUBLE_EQ(list.area, 1000000.0);  // two triangles of 500000
  EXPECT_EQ(list.max[0], 3000);
  // The scale applies to the layer height too: 0.5 * 1000 = 500.
  EXPECT_EQ(list.z_value(), 500);
}

// A return of 0 means that at least one line could not be inset, here the open one. The other
// lines are still changed, so a caller must not take 0 for an untouched list.
TEST_F(NPolylistTest, InsetReportsFailuresButInsetsTheRest) {
  N_POLYLIST list;
  Add(list, kSquareAtZ5, true);
  Add(list, {{0, 0, 0}, {100, 0, 0}}, false);
  EXPECT_EQ(list.inset(100.0f), 0);
  N2_VERTEX* corner = static_cast<N2_VERTEX*>(Lines(list)[0]->vertices.first->data);
  // The corner moves 100 along its diagonal, which is 100 / sqrt(2) = 70.7 on each axis, rounded
  // to 71.
  EXPECT_EQ(corner->x, 71);
  EXPECT_EQ(list.min[0], 0) << "extents recomputed, the open line included";
  // Both sides lose 71 from the length of 1000, which leaves 858. The open line adds no area.
  EXPECT_DOUBLE_EQ(list.area, 858.0 * 858.0);

  N_POLYLIST good;
  Add(good, kSquareAtZ5, true);
  EXPECT_EQ(good.inset(100.0f), 1);
  EXPECT_EQ(good.min[0], 71);
}

TEST_F(NPolylistTest, QuantizeSkipsBestFitLines) {
  N_POLYLIST list;
  N_POLYLINE* support = Add(list, {{0, 0, 0}, {500, 0, 0}}, false);
  N_POLYLINE* best_fit = Add(list, {{0, 0, 0}, {500, 0, 0}}, false, kLineBestFit);
  list.quantize(100);
  // Cutting 500 into steps of 100 gives five pieces and so six vertices.
  EXPECT_EQ(support->vertices.count, 6);
  EXPECT_EQ(best_fit->vertices.count, 2);

  list.extend(1000);
  // Extending adds one vertex at each end, 6 + 2, rather than moving the end vertices. Best-fit
  // lines are left out here too.
  EXPECT_EQ(support->vertices.count, 8);
  EXPECT_EQ(best_fit->vertices.count, 2);
}

TEST_F(NPolylistTest, ListMeasuresAndEditing) {
  N_POLYLIST list;
  EXPECT_EQ(list.z_value(), -1);
  EXPECT_EQ(list.closed(), 1);
  Add(list, kSquareAtZ5, true);
  Add(list, {{0, 0, 0}, {50, 0, 0}}, false);
  Add(list, {{0, 0, 0}, {500, 0, 0}}, false);
  EXPECT_EQ(list.closed(), 0);
  // The ring counts its closing edge: 4000 + 50 + 500.
  EXPECT_DOUBLE_EQ(list.length(), 4550.0);
  // The height comes from the first line, at 5; the later ones lie at 0. An empty list answered -1
  // above.
  EXPECT_EQ(list.z_value(), 5);

  list.remove_short_lines(100);
  EXPECT_EQ(list.polylines.count, 2);
  EXPECT_DOUBLE_EQ(list.length(), 4500.0);

  list.calculate_area();
  list.reverse();
  // Reversing flips the sign of the stored list area at once, and the fresh calculation below must
  // agree with it.
  EXPECT_DOUBLE_EQ(list.area, -1000000.0);
  EXPECT_DOUBLE_EQ(list.calculate_area(), -1000000.0);

  N_POLYLINE extra;
  extra.vertices.append(new_N2_VERTEX(1, 2, 3));
  list.AddPolyline(extra);
  ASSERT_EQ(list.polylines.count, 3);
  // AddPolyline stores a copy, so a polyline on the stack can be passed in. Appending its address
  // to polylines directly would tie the list to a local object.
  EXPECT_NE(Lines(list)[2], &extra);
  EXPECT_EQ(static_cast<N2_VERTEX*>(Lines(list)[2]->vertices.first->data)->z, 3);

  N_POLYLIST copy(list);
  EXPECT_EQ(copy.polylines.count, 3);
  EXPECT_DOUBLE_EQ(copy.area, list.area);
  // Copying a list duplicates its polylines, so the two lists do not share them.
  EXPECT_NE(Lines(copy)[0], Lines(list)[0]);

  list.wipe_out();
  EXPECT_EQ(list.polylines.count, 0);
}

TEST_F(NPolylistTest, FilterCloseVerticesCountsOverAllLines) {
  N_POLYLIST list;
  Add(list, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {500, 0, 0}}, false);
  Add(list, {{0, 0, 0}, {5, 0, 0}, {300, 0, 0}, {600, 0, 0}}, false);
  // The result is a total: two vertices go from the first line (10 and 20) and one from the second
  // (5), each closer than 50 to the start.
  EXPECT_EQ(list.FilterCloseVertices(0, 50.0f, 1), 3);
}

TEST_F(NPolylistTest, ReadableDump) {
  N_POLYLIST list;
  Add(list, kSquareAtZ5, true);
  // Add calls neither calculation, so both are made before the dump.
  list.calculate_extents();
  list.calculate_area();
  File file(std::tmpfile(), &std::fclose);
  list.ascii_dump(file.get());
  std::vector<unsigned char> bytes = Contents(file.get());
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "POLYLIST containing 1 polygon \n"
            "Max     1000     1000        5,  Min        0        0        5\n"
            "Enclosing polygon, 4 vertices\n"
            "Max     1000     1000        5,  Min        0        0        5\n"
            "       0        0        5\n"
            "    1000        0        5\n"
            "    1000     1000        5\n"
            "       0     1000        5\n");
}

// The text form is written to a path instead of an open stream, so these tests need the temporary
// directory.
class NPolylistFileTest : public support_fixture::MeshTempDirTest {};

TEST_F(NPolylistFileTest, TextForm) {
  N_POLYLIST empty;
  const fs::path none = dir_ / "empty.txt";
  EXPECT_EQ(empty.file_dump(none.string()), 0);
  EXPECT_FALSE(fs::exists(none)) << "an empty list leaves no file";

  N_POLYLIST list;
  Add(list, {{1, 2, 3}, {4, 5, 6}}, false);
  Add(list, kTriangle, true);
  const fs::path path = dir_ / "lines.txt";
  ASSERT_EQ(list.file_dump(path.string()), 0);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // The polyline count, then for each line its vertex count and one row per vertex. The closed
  // triangle is written with three rows, and nothing in the text marks it as closed.
  EXPECT_EQ(text.str(), "2\n2\n1 2 3\n4 5 6\n3\n2000 0 7\n3000 0 7\n2000 1000 7\n");
}

}  // namespace

/*
 * Exercises support regions from their binary records up to the support lines built from them.
 * Small helpers assemble record bytes, pass them through temporary files into region constructors
 * and collect what the dump methods write, so reading and writing are checked against the same
 * byte layout. Later tests build point, line and plain regions directly and check triangle intake,
 * text output, saving of lines, height lookup, trimming, joining and contact with up-facing
 * surfaces. The fixture resets the shared support state around each test, because some tests
 * change the unit setting or the debug level.
 */
#include "korvoit/SupportGeneration/region.h"

#include "korvoit/SupportGeneration/line_region.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/odf.h"
#include "korvoit/SupportGeneration/point_region.h"
#include "korvoit/SupportGeneration/solid_rep.h"
#include "korvoit/SupportGeneration/surface_grid.h"
#include "korvoit/SupportGeneration/units.h"
#include "tests/korvoit/SupportGeneration/support_state.h"
#include "tests/korvoit/SupportGeneration/vertex_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Deleter for the File alias. A unique_ptr calls its deleter on non-null pointers only, so fclose
// never receives null.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;
using ByteVector = std::vector<unsigned char>;

// A temporary file holding the bytes, positioned at its start.
File FileWith(const ByteVector& bytes) {
  File file(std::tmpfile());
  // An empty vector may return a null data pointer, so the write is skipped for an empty record
  // and the file simply has length zero.
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file.get());
  // Besides going back to the start, the rewind is the repositioning that C requires between
  // writing and reading the same stream.
  std::rewind(file.get());
  return file;
}

// Everything the writer puts into a fresh file.
template <class Writer>
ByteVector Written(Writer write) {
  File file(std::tmpfile());
  write(file.get());
  std::fflush(file.get());
  // The position after writing serves as the file's size, which holds as long as the writer ends
  // at the end of its output.
  ByteVector bytes(static_cast<std::size_t>(std::ftell(file.get())));
  std::rewind(file.get());
  // Shrinks to the count really read, so a short read shows up as a length difference instead of
  // as trailing zero bytes.
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
  return bytes;
}

using vertex_fixture::Pt;

// Record bytes as region finding and the region manager write them.
struct Bytes {
  // The bytes collected so far. Each builder method appends here and returns the object, so a
  // record reads left to right in the order of its fields.
  ByteVector b;

  // Appends the characters without a terminator; a newline or tab has to be part of the text
  // given.
  Bytes& text(std::string_view t) {
    b.insert(b.end(), t.begin(), t.end());
    return *this;
  }
  // Copies the four bytes in the machine's own byte order, so the expected records match what is
  // written on the same platform.
  Bytes& i32(std::int32_t v) {
    unsigned char raw[4];
    std::memcpy(raw, &v, 4);
    b.insert(b.end(), raw, raw + 4);
    return *this;
  }
  // One vertex takes 24 bytes: three coordinates (12), a 16-bit kind and a 16-bit zero (4), the
  // unset auxiliary z (4) and the kept flag (4).
  Bytes& vertex(const Pt& p, std::int32_t kept, std::int16_t kind = 0) {
    i32(p.x).i32(p.y).i32(p.z);
    unsigned char raw[4];
    const std::uint16_t end_mark = 0;
    std::memcpy(raw, &kind, 2);
    std::memcpy(raw + 2, &end_mark, 2);
    b.insert(b.end(), raw, raw + 4);
    return i32(kAuxZUnset).i32(kept);
  }
  // The vertex count comes first, then the vertices; one kept value applies to the whole line. Two
  // points therefore give 4 + 2 * 24 = 52 bytes.
  Bytes& polyline(const std::vector<Pt>& points, std::int32_t kept) {
    i32(static_cast<std::int32_t>(points.size()));
    for (const Pt& p : points) vertex(p, kept);
    return *this;
  }
  Bytes& marker() {
    b.insert(b.end(), kSupportLinesMarker, kSupportLinesMarker + sizeof kSupportLinesMarker);
    return *this;
  }
  // The region block of a record without parameters and stored lines.
  Bytes& empty_block() { return marker().i32(1).i32(0); }
};

// The record of a region as its file_dump writes it.
ByteVector Dump(REGION& region) {
  // The status is checked inside the callback, so every test that compares dumped bytes also
  // verifies that the dump reported success.
  return Written([&](std::FILE* f) { EXPECT_EQ(region.file_dump(f), 0); });
}

// Builds the region kind named by the tag from a body that no longer contains the tag; a tag other
// than the point's gives a line region. The file is closed on return, so a region has to finish
// reading within its constructor.
std::unique_ptr<REGION> ReadRecord(std::string_view tag, const ByteVector& body) {
  File file = FileWith(body);
  if (tag == kOdfTagPoint) return std::make_unique<POINT_REGION>(file.get());
  return std::make_unique<LINE_REGION>(file.get());
}

// The smallest concrete region: the base's own behaviour.
class PlainRegion : public REGION {
 public:
  PlainRegion() = default;
  explicit PlainRegion(std::FILE* stream) : REGION(stream) {}
  REGION_CENTER get_center_of_extents() const override { return {}; }
};

// Builds a line directly in memory, without a record, so the points stay exactly as given. The
// extents are calculated after the last append because they depend on the complete vertex list.
// The caller owns the result.
std::unique_ptr<N_POLYLINE> LineThrough(const std::vector<Pt>& points) {
  auto line = std::make_unique<N_POLYLINE>();
  for (const Pt& p : points) line->vertices.append(new_N2_VERTEX(p.x, p.y, p.z));
  line->calculate_extents();
  return line;
}

std::vector<Pt> LinePoints(const N_POLYLINE& line) {
  std::vector<Pt> out;
  // Stops at the list's last item instead of at a null link, so a ring whose last item points back
  // to the first is still walked once.
  for (LIST_ITEM* it = line.vertices.first; it;
       it = it == line.vertices.last ? nullptr : it->next) {
    const auto* v = static_cast<const N2_VERTEX*>(it->data);
    out.push_back({v->x, v->y, v->z});
  }
  return out;
}

// Follows the same order as LinePoints, so entry i here belongs to point i there.
std::vector<int> Kinds(const N_POLYLINE& line) {
  std::vector<int> out;
  for (LIST_ITEM* it = line.vertices.first; it; it = it == line.vertices.last ? nullptr : it->next)
    out.push_back(static_cast<const N2_VERTEX*>(it->data)->kind);
  return out;
}

// A line region over the points (read from its record, so quantised).
std::unique_ptr<LINE_REGION> LineRegion(const std::vector<Pt>& points) {
  // The vertices are written as not kept, and widely spaced points gain vertices on reading: a
  // line from x 0 to 200 comes back with x 0, 50, 100, 150 and 200.
  File file = FileWith(Bytes().empty_block().polyline(points, 0).b);
  return std::make_unique<LINE_REGION>(file.get());
}

// Resets the shared support state on both sides of a test, so a setting such as the debug level
// neither reaches the next test nor arrives from an earlier one.
class RegionTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSupportState(); }
  void TearDown() override { ResetSupportState(); }
};

// ------------------------------------------------------------------ records

TEST_F(RegionTest, RecordsAreReadAndDumpedAgainByteForByte) {
  struct Case {
    const char* name;
    std::string_view tag;
    ByteVector body;      // as written before reading
    ByteVector expected;  // the record the region dumps (tag included)
  };
  // The points are 50 apart in x, the same spacing the reader gives to longer lines, so no vertex
  // is inserted and only the kept flag changes from 0 to 1.
  const std::vector<Pt> on_grid = {{0, 0, 100}, {50, 0, 100}, {100, 0, 120}};
  // In the long-line case z climbs from 100 to 300 over four steps of 50 in x, so each inserted
  // vertex rises by 50. In the stored-lines case the single point at 7,7,7 keeps its flag 0:
  // marking as kept concerns the region's own line, not the stored ones.
  const Case cases[] = {
      {"point record from region finding", kOdfTagPoint,
       Bytes().empty_block().i32(1000).i32(2000).i32(300).b,
       Bytes().text("POINT_RGN ").empty_block().i32(1000).i32(2000).i32(300).b},
      {"line on the grid is only marked kept", kOdfTagLine,
       Bytes().empty_block().polyline(on_grid, 0).b,
       Bytes().text("LINE ").empty_block().polyline(on_grid, 1).b},
      {"line longer than a box gets grid vertices", kOdfTagLine,
       Bytes().empty_block().polyline({{0, 0, 100}, {200, 0, 300}}, 0).b,
       Bytes()
           .text("LINE ")
           .empty_block()
           .polyline({{0, 0, 100}, {50, 0, 150}, {100, 0, 200}, {150, 0, 250}, {200, 0, 300}}, 1)
           .b},
      {"own parameters and stored lines", kOdfTagLine,
       Bytes()
           .text("-Use Braces \t0.000000\n")
           .marker()
           .i32(kPolylistLinesFlag)
           .i32(2)
           .polyline({{0, 0, 5}, {40, 0, 5}}, 1)
           .polyline({{7, 7, 7}}, 0)
           .polyline(on_grid, 1)
           .b,
       Bytes()
           .text("LINE -Use Braces \t0.000000\n")
           .marker()
           .i32(kPolylistLinesFlag)
           .i32(2)
           .polyline({{0, 0, 5}, {40, 0, 5}}, 1)
           .polyline({{7, 7, 7}}, 0)
           .polyline(on_grid, 1)
           .b},
      {"stored lines flag on an empty list", kOdfTagLine,
       Bytes().marker().i32(kPolylistClosedFlag | kPolylistLinesFlag).i32(0).polyline(on_grid, 1).b,
       Bytes()
           .text("LINE ")
           .marker()
           .i32(kPolylistClosedFlag | kPolylistLinesFlag)
           .i32(0)
           .polyline(on_grid, 1)
           .b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto region = ReadRecord(c.tag, c.body);
    // Stops here on a failed read, since the dump of a half-read region would only add misleading
    // differences.
    ASSERT_EQ(region->read_status, 0);
    const ByteVector first = Dump(*region);
    EXPECT_EQ(first, c.expected);

    // A dumped record reads back into the same record.
    const ByteVector body(first.begin() + static_cast<long>(c.tag.size()), first.end());
    // Reading the dump again shows that the format is stable: a line already given grid vertices
    // and marked kept must not change a second time.
    auto again = ReadRecord(c.tag, body);
    ASSERT_EQ(again->read_status, 0);
    EXPECT_EQ(Dump(*again), first);
  }
}

TEST_F(RegionTest, StoredLinesOfEveryKindComeBackAsSupportLines) {
  PlainRegion region;
  // This flag makes the normal dump write the lines the region holds.
  region.line_flags = kLinesFromFile;
  region.support_lines.AddPolyline(*LineThrough({{0, 0, 0}, {100, 0, 0}}));
  region.brace_lines.AddPolyline(*LineThrough({{1, 1, 1}, {2, 2, 2}}));
  region.hatch_lines.AddPolyline(*LineThrough({{5, 5, 5}}));
  const ByteVector bytes = Dump(region);

  File file = FileWith(bytes);
  PlainRegion read(file.get());
  ASSERT_EQ(read.read_status, 0);
  // Hitting the end of the file shows that the reader consumed the whole record and not one byte
  // less.
  EXPECT_EQ(std::fgetc(file.get()), EOF);
  EXPECT_EQ(read.line_flags, kLinesFromFile);
  // The record does not separate the kinds, so support, brace and hatch lines all return as
  // support lines, in that order. The brace list of the region read back stays empty.
  ASSERT_EQ(read.support_lines.polylines.count, 3);
  EXPECT_EQ(read.brace_lines.polylines.count, 0);
  auto line = [&](int n) -> const N_POLYLINE& {
    return *static_cast<N_POLYLINE*>(read.support_lines.polylines.nth(n)->data);
  };
  EXPECT_EQ(LinePoints(line(0)), (std::vector<Pt>{{0, 0, 0}, {100, 0, 0}}));
  EXPECT_EQ(LinePoints(line(1)), (std::vector<Pt>{{1, 1, 1}, {2, 2, 2}}));
  EXPECT_EQ(LinePoints(line(2)), (std::vector<Pt>{{5, 5, 5}}));

  // Without the flag the region stores no lines, whatever it holds.
  region.line_flags = 0;
  EXPECT_EQ(Dump(region), Bytes().empty_block().b);
  // The custom-draw form always stores them.
  const ByteVector custom =
      Written([&](std::FILE* f) { EXPECT_EQ(region.ZD_CUSTOMDRAW_file_dump(f), 0); });
  // The flags are 0 at this point, yet the bytes equal the first dump. The custom-draw form
  // therefore also writes the flags word that goes with stored lines.
  EXPECT_EQ(custom, bytes);
}

TEST_F(RegionTest, RegionDataWithoutTheMarkerLeavesTheNextFieldUnread) {
  // A record whose region data goes straight on to the line, after a comment.
  const ByteVector body = Bytes().text("# by hand\n").polyline({{0, 0, 10}, {50, 0, 10}}, 0).b;
  // The first four bytes after the comment are the vertex count 2. The reader has to look at them
  // to find that no marker is there, and they must still be available when the line itself is
  // read.
  File file = FileWith(body);
  LINE_REGION region(file.get());
  ASSERT_EQ(region.read_status, 0);
  EXPECT_EQ(region.line_flags, 0);
  EXPECT_EQ(region.support_lines.polylines.count, 0);
  EXPECT_EQ(LinePoints(*region.line), (std::vector<Pt>{{0, 0, 10}, {50, 0, 10}}));
  EXPECT_EQ(std::fgetc(file.get()), EOF);
}

TEST_F(RegionTest, ShortRecordsAreReadErrorsNotOverreads) {
  // Holds a stored line as well as the region's own line, so the cuts below fall into the marker,
  // the flags, the counts and the vertices of both.
  const ByteVector line_body = Bytes()
                                   .marker()
                                   .i32(kPolylistLinesFlag)
                                   .i32(1)
                                   .polyline({{0, 0, 5}, {40, 0, 5}}, 0)
                                   .polyline({{0, 0, 10}, {50, 0, 10}}, 0)
                                   .b;
  const ByteVector point_body = Bytes().empty_block().i32(1).i32(2).i32(3).b;
  // Tries every proper prefix, from no bytes up to one byte short of the full record.
  for (std::size_t n = 0; n < line_body.size(); ++n) {
    const ByteVector cut(line_body.begin(), line_body.begin() + static_cast<long>(n));
    // Captures whatever the reader prints while failing, which would otherwise flood the test
    // output once per cut.
    testing::internal::CaptureStdout();
    auto region = ReadRecord(kOdfTagLine, cut);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(region->read_status, -1) << "cut after " << n << " bytes";
  }
  for (std::size_t n = 0; n < point_body.size(); ++n) {
    // 12 to 14 bytes of the marker read as a record without stored lines
    // whose point is those bytes: well-formed, if odd.
    if (n >= 12 && n < sizeof kSupportLinesMarker) continue;
    const ByteVector cut(point_body.begin(), point_body.begin() + static_cast<long>(n));
    testing::internal::CaptureStdout();
    auto region = ReadRecord(kOdfTagPoint, cut);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(region->read_status, -1) << "cut after " << n << " bytes";
  }
  // A malformed parameter line is an error too.
  auto region = ReadRecord(kOdfTagLine, Bytes().text("-Use Braces\n").empty_block().b);
  // The line has a parameter name but no tab and value after it, unlike the well-formed "-Use
  // Braces" line used elsewhere, and that fails the read even though a valid block follows.
  EXPECT_EQ(region->read_status, -1);
}

TEST_F(RegionTest, PointBecomesATenUnitLineAlongYWithDefaultSettings) {
  File file = FileWith(
      Bytes().text("-Use Braces \t0.000000\n").empty_block().i32(1000).i32(2000).i32(300).b);
  POINT_REGION point(file.get());
  ASSERT_EQ(point.read_status, 0);
  EXPECT_EQ(point.GetRegionType(), REGION_TYPE::Point);

  // Turns the point into a line centred on it: y 2000 becomes 1995 and 2005, while x and z stay
  // the same.
  LINE_REGION line(&point);
  EXPECT_EQ(line.GetRegionType(), REGION_TYPE::Line);
  EXPECT_EQ(LinePoints(*line.line), (std::vector<Pt>{{1000, 1995, 300}, {1000, 2005, 300}}));
  // The point's record sets this parameter to 0, so seeing 1 here means the line has the default
  // and not a copy of the point's value.
  EXPECT_EQ(line.params.value("Use Braces"), 1.0f) << "the point's own parameters stay behind";
  // The vertices are dumped with kept flag 0, since this line was made from a point and did not
  // pass through the record reader that sets the flag.
  EXPECT_EQ(
      Dump(line),
      Bytes().text("LINE ").empty_block().polyline({{1000, 1995, 300}, {1000, 2005, 300}}, 0).b);
  int x = 0, y = 0, z = 0;
  line.get_min(&x, &y, &z);
  EXPECT_EQ((Pt{x, y, z}), (Pt{1000, 1995, 300}));
  const REGION_CENTER centre = line.get_center_of_extents();
  EXPECT_EQ(centre.x, 1000);
  EXPECT_EQ(centre.y, 2000);
}

// ---------------------------------------------------------------- triangles

TEST_F(RegionTest, TrianglesAreClampedOrientedAndKeptOnThePlatform) {
  struct Case {
    const char* name;
    // Three vertices as x, y, z in turn; the expected output uses the same order.
    std::array<float, 9> in;
    // With orientation on, a wall facing -x or +y gets its first and third vertices exchanged,
    // which reverses the normal and leaves the middle vertex in place. Walls facing +x or -y pass
    // unchanged.
    bool orient;
    // When false, add_tri returns 0, nothing is added and the output array is not looked at.
    bool stored;
    std::array<float, 9> out;
  };
  const Case cases[] = {
      {"negative z becomes 0",
       {1, 1, -0.5f, 2, 1, 1, 1, 2, 1},
       false,
       true,
       {1, 1, 0, 2, 1, 1, 1, 2, 1}},
      {"x below the platform", {-0.01f, 1, 1, 2, 1, 1, 1, 2, 1}, false, false, {}},
      {"z above the platform", {1, 1, 1, 2, 1, 1, 1, 2, 6.5f}, false, false, {}},
      {"platform bounds included",
       {0, 0, 0, 6, 6, 6, 1, 1, 1},
       false,
       true,
       {0, 0, 0, 6, 6, 6, 1, 1, 1}},
      {"wall facing +x unchanged",
       {1, 1, 0, 1, 2, 0, 1, 1, 1},
       true,
       true,
       {1, 1, 0, 1, 2, 0, 1, 1, 1}},
      {"wall facing -x swapped",
       {1, 1, 0, 1, 1, 1, 1, 2, 0},
       true,
       true,
       {1, 2, 0, 1, 1, 1, 1, 1, 0}},
      {"wall facing -x kept without orientation",
       {1, 1, 0, 1, 1, 1, 1, 2, 0},
       false,
       true,
       {1, 1, 0, 1, 1, 1, 1, 2, 0}},
      {"wall facing -y unchanged",
       {1, 1, 0, 2, 1, 0, 1, 1, 1},
       true,
       true,
       {1, 1, 0, 2, 1, 0, 1, 1, 1}},
      {"wall facing +y swapped",
       {1, 1, 0, 1, 1, 1, 2, 1, 0},
       true,
       true,
       {2, 1, 0, 1, 1, 1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlainRegion region;
    // The platform runs from 0 to 6 on each axis. Only a negative z is pulled back to the bound;
    // an x below it or a z above it rejects the triangle.
    region.SetPlatformMinMax(0, 0, 0, 6, 6, 6, 1000.0f);
    const auto& v = c.in;
    EXPECT_EQ(region.add_tri(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], 2, c.orient),
              c.stored ? 1 : 0);
    ASSERT_EQ(region.triangle_count, c.stored ? 1 : 0);
    // The separate counter and the vector's size have to agree after both accepted and rejected
    // triangles.
    ASSERT_EQ(region.triangles.size(), c.stored ? 1u : 0u);
    if (!c.stored) continue;
    const R_TRIANGLE& t = region.triangles[0];
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(t.vertex[k].x, c.out[3 * k]);
      EXPECT_EQ(t.vertex[k].y, c.out[3 * k + 1]);
      EXPECT_EQ(t.vertex[k].z, c.out[3 * k + 2]);
    }
    EXPECT_EQ(t.attribute, 2);
  }
}

TEST_F(RegionTest, MillimetrePartsMeetThePlatformInTheSameUnit) {
  *inch_part() = 0;
  PlainRegion region;
  // Must be read after the unit switch above, because the factor is that of the millimetre
  // setting.
  const float factor = static_cast<float>(get_conversion_factor());
  region.SetPlatformMinMax(0, 0, 0, 152.4f, 152.4f, 152.4f, factor);
  // 152.4 mm are 6 inches, or 6000 integer units. The tolerance of 1 allows for rounding in the
  // float factor.
  EXPECT_NEAR(region.platform_max[0], 6000, 1);
  EXPECT_EQ(region.add_tri(150, 10, 0, 151, 10, 0, 150, 11, 5, 0, false), 1);
  EXPECT_EQ(region.add_tri(160, 10, 0, 161, 10, 0, 160, 11, 5, 0, false), 0)
      << "160 mm lies beyond a 152.4 mm platform";

  // Integer vertices are divided by the conversion factor into part units.
  const N2_VERTEX a(1000, 1000, 0), b(2000, 1000, 0), c(1000, 2000, 1000);
  ASSERT_EQ(region.add_tri(&a, &b, &c, 1, false), 1);
  // 1000 integer units are one inch, or 25.4 mm, so y 2000 becomes 50.8 and z 1000 becomes 25.4.
  EXPECT_FLOAT_EQ(region.triangles.back().vertex[2].y, 50.8f);
  EXPECT_FLOAT_EQ(region.triangles.back().vertex[2].z, 25.4f);
}

// ------------------------------------------------------------- dumps, lists

TEST_F(RegionTest, PrintOnTexts) {
  PlainRegion plain;
  // Sets the counter without adding triangles; the printed number comes from this field.
  plain.triangle_count = 12;
  POINT_REGION point(1000, 2000, 300);
  LINE_REGION line(&point);
  // This kind shows up as the T in the vertex listing that debug mode adds; the second vertex
  // keeps F.
  static_cast<N2_VERTEX*>(line.line->vertices.first->data)->kind = kVertexBraceCarrier;

  auto text = [](const REGION& region) {
    std::ostringstream out;
    out << region;
    return out.str();
  };
  EXPECT_EQ(text(plain), "REGION\n\t12 support triangles.");
  EXPECT_EQ(text(point), "POINT_REGION\n1000,2000,300");
  const std::string line_head =
      "LINE_REGION\nExcluding polygon with 2 vertices.\nMin,Max\t1000,1995,300 : 1000,2005,300\n";
  EXPECT_EQ(text(line), line_head);
  // The debug level lives in shared state, so the same region prints its vertices from here on.
  // The fixture's teardown puts the level back.
  korvoit::mesh::state().debug = 1;
  EXPECT_EQ(text(line), line_head + "\t1000,1995,300 : T,F\n\t1000,2005,300 : F,F\n");
}

TEST_F(RegionTest, SavedLinesComeBackOnceAndRestoreWithoutSaveAddsNothing) {
  PlainRegion region;
  // Nothing has been saved yet, so this call must leave the region as it is.
  region.restore_lines();
  EXPECT_EQ(region.support_lines.polylines.count, 0);

  region.support_lines.AddPolyline(*LineThrough({{0, 0, 0}, {10, 0, 0}}));
  region.brace_lines.AddPolyline(*LineThrough({{0, 0, 0}, {0, 10, 0}}));
  region.hatch_lines.AddPolyline(*LineThrough({{1, 0, 0}, {10, 0, 0}}));
  region.brace_bottom_lines.AddPolyline(*LineThrough({{2, 0, 0}, {10, 0, 0}}));
  region.separator_lines.AddPolyline(*LineThrough({{3, 0, 0}, {10, 0, 0}}));
  region.save_lines();
  EXPECT_TRUE(region.lines_saved);
  region.clear_support_lines();
  for (const N_POLYLIST* list : {&region.support_lines, &region.brace_lines, &region.hatch_lines,
                                 &region.brace_bottom_lines, &region.separator_lines})
    EXPECT_EQ(list->polylines.count, 0);

  region.restore_lines();
  // The second call finds no saved lines left; if the first had not used them up, each list would
  // now hold two lines.
  region.restore_lines();
  EXPECT_FALSE(region.lines_saved);
  for (const N_POLYLIST* list : {&region.support_lines, &region.brace_lines, &region.hatch_lines,
                                 &region.brace_bottom_lines})
    EXPECT_EQ(list->polylines.count, 1);
  EXPECT_EQ(region.separator_lines.polylines.count, 0) << "separators are not saved";
  EXPECT_EQ(region.saved_support_lines.polylines.count, 0);
}

// ------------------------------------------------------------- line regions

TEST_F(RegionTest, HeightAlongTheLineIsInterpolatedBetweenTheNearestVertices) {
  // Height rises by 200 for every 50 in x. At x 60 the position is 10/50 past the middle vertex,
  // giving 300 + 0.2 * 200 = 340.
  auto region = LineRegion({{0, 0, 100}, {50, 0, 300}, {100, 0, 500}});
  struct Case {
    Pt at;
    int z;
  };
  const Case cases[] = {
      {{50, 0, 0}, 300},    // at a vertex
      {{25, 0, 0}, 200},    // midway: the first two, equally near
      {{60, 0, 0}, 340},    // a fifth of the way from the middle vertex
      {{100, 30, 0}, 500},  // beside the last vertex: weighted towards it
  };
  for (const Case& c : cases) {
    const N2_VERTEX v(c.at.x, c.at.y, c.at.z);
    // A start value outside the expected heights, so an output that was never written is noticed.
    int z = -1;
    EXPECT_EQ(region->z_value(&v, &z), 1);
    // Points on the line have an exact expected height. For the one beside it only the range is
    // checked, as its value depends on how the distances are weighted.
    if (c.at.y == 0) {
      EXPECT_EQ(z, c.z) << c.at.x;
    } else {
      EXPECT_GT(z, 300);
      EXPECT_LE(z, 500);
    }
  }
  PlainRegion plain;
  int z = -1;
  const N2_VERTEX v(0, 0, 0);
  EXPECT_EQ(plain.GetZ_Value(&v, &z), 0) << "the base has no surface";
}

TEST_F(RegionTest, VerticesInsideThePartAreRemoved) {
  SOLID_REP solid;
  solid.initialize(korvoit::mesh::state().grid_size, 0, 0, 2000, 2000);
  // Solid from height 0 to 2000 over x below 1000.
  for (int column = 0; column < solid.x_num; ++column) {
    if (solid.x_center(column) >= 1000) continue;
    for (int row = 0; row < solid.y_num; ++row) {
      // Each column gets a pair of entries: +1 where the solid begins at height 0 and -1 where it
      // ends at 2000.
      solid.add_pt(column, row, 0, 1);
      solid.add_pt(column, row, 2000, -1);
    }
  }
  struct Case {
    const char* name;
    std::vector<Pt> line;
    // Expected return value: 1 when fewer than two vertices are left, so that no line remains,
    // even if a single vertex is still in the list.
    int removed;
    std::vector<Pt> left;
  };
  const Case cases[] = {
      {"all inside", {{100, 500, 1000}, {500, 500, 1000}}, 1, {}},
      {"two left stay",
       {{100, 500, 1000}, {500, 500, 1000}, {1500, 500, 1000}, {1800, 500, 1000}},
       0,
       {{1500, 500, 1000}, {1800, 500, 1000}}},
      {"one left goes",
       {{100, 500, 1000}, {500, 500, 1000}, {1500, 500, 1000}},
       1,
       {{1500, 500, 1000}}},
      {"a box away from the solid", {{1020, 500, 1000}, {1500, 500, 1000}}, 1, {{1500, 500, 1000}}},
      {"under the solid", {{100, 500, 20}, {500, 500, 20}}, 0, {{100, 500, 20}, {500, 500, 20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The point only serves to construct a line region. Its line is then replaced by the exact
    // points of the case, which avoids the extra vertices that reading a record would insert.
    POINT_REGION point(0, 0, 0);
    LINE_REGION region(&point);
    region.line = LineThrough(c.line);
    EXPECT_EQ(region.remove_supported(&solid), c.removed);
    EXPECT_EQ(LinePoints(*region.line), c.left);
    if (!c.left.empty()) {
      // After the first two vertices are removed the smallest x must be 1500; stale extents would
      // still say 100.
      EXPECT_EQ(region.line->min[0], c.left.front().x) << "extents kept current";
    }
  }
}

TEST_F(RegionTest, LinesJoinEndToEndWhenClose) {
  struct Case {
    const char* name;
    std::vector<Pt> other;
    // Upper limit for the gap between two line ends, with z counted too: ends at the same x and y
    // but 30 apart in z do not join under a tolerance of 20.
    int tolerance;
    int joined;
    std::vector<Pt> result;
  };
  const std::vector<Pt> mine = {{0, 0, 0}, {40, 0, 0}};
  const Case cases[] = {
      {"start near",
       {{50, 0, 0}, {90, 0, 0}},
       20,
       1,
       {{0, 0, 0}, {40, 0, 0}, {50, 0, 0}, {90, 0, 0}}},
      {"end near: reversed",
       {{90, 0, 0}, {50, 0, 0}},
       20,
       1,
       {{0, 0, 0}, {40, 0, 0}, {50, 0, 0}, {90, 0, 0}}},
      {"too far", {{500, 0, 0}, {540, 0, 0}}, 20, 0, {{0, 0, 0}, {40, 0, 0}}},
      {"far in z", {{40, 0, 30}, {80, 0, 30}}, 20, 0, {{0, 0, 0}, {40, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = LineRegion(mine);
    auto b = LineRegion(c.other);
    // Held as a base pointer, so the call goes through the form that has to find out the other
    // region's kind itself.
    REGION* other = b.get();
    EXPECT_EQ(a->incorporate(other, c.tolerance), c.joined);
    EXPECT_EQ(LinePoints(*a->line), c.result);
  }
  // Only lines (and surfaces) are absorbed.
  auto a = LineRegion(mine);
  // The point is only 5 away from the line's end and the tolerance is 100, so the refusal comes
  // from its kind and not from the distance.
  POINT_REGION point(45, 0, 0);
  EXPECT_EQ(a->incorporate(static_cast<REGION*>(&point), 100), 0);
}

TEST_F(RegionTest, SupportLineOfALineRegion) {
  struct Case {
    const char* name;
    std::vector<Pt> line;
    float use_supports;
    // Passed for all three generation switches at once; 0 leaves the region without a support
    // line.
    int generate;
    int lines;
    std::vector<Pt> support;
    std::vector<int> kinds;
  };
  PARAMETERS defaults;
  // Derived from the default parameters instead of written as a number, so the short-line case
  // follows if those defaults change.
  const int shift = defaults.con_value("Point Intersect") - defaults.con_value("Top Intersect");
  // With a shift of 0 the short-line case could not tell a raised line from an untouched one.
  ASSERT_NE(shift, 0);
  const Case cases[] = {
      {"supports off", {{0, 0, 100}, {200, 0, 100}}, 0, 1, 0, {}, {}},
      {"kept lines are not redesigned", {{0, 0, 100}, {200, 0, 100}}, 1, 0, 0, {}, {}},
      {"long line quantised, heights kept",
       {{0, 0, 100}, {100, 0, 100}},
       1,
       1,
       1,
       {{0, 0, 100}, {50, 0, 100}, {100, 0, 100}},
       {kVertexBraceCarrier, 0, 0}},
      {"short line reaches into the part",
       {{0, 0, 100}, {20, 0, 100}},
       1,
       1,
       1,
       {{0, 0, 100 + shift}, {20, 0, 100 + shift}},
       {kVertexBraceCarrier, 0}},
      {"every low vertex carries a brace",
       {{0, 0, 300}, {50, 0, 100}, {100, 0, 200}, {150, 0, 50}, {200, 0, 400}},
       1,
       1,
       1,
       {{0, 0, 300}, {50, 0, 100}, {100, 0, 200}, {150, 0, 50}, {200, 0, 400}},
       {0, kVertexBraceCarrier, 0, kVertexBraceCarrier, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto region = LineRegion(c.line);
    region->params.set("Use Supports", c.use_supports);
    // Switches braces off while the vertices that would carry them are still marked, so the kinds
    // can be checked on the support line alone.
    region->params.set("Use Braces", 0);
    EXPECT_EQ(region->basic_support_lines_generation(c.generate, c.generate, c.generate), c.lines);
    ASSERT_EQ(region->support_lines.polylines.count, c.lines);
    if (c.lines == 0) continue;
    const auto& support = *static_cast<N_POLYLINE*>(region->support_lines.polylines.first->data);
    EXPECT_EQ(LinePoints(support), c.support);
    // In the heights 300, 100, 200, 50, 400 the vertices at 100 and 50 are lower than both
    // neighbours and carry the mark. On a level line the first vertex carries it.
    EXPECT_EQ(Kinds(support), c.kinds);
  }
}

// ---------------------------------------------------------- up-facing walks

class UpfacingTest : public RegionTest {
 protected:
  // A square surface over 0..500 in x and y, every box at height z.
  static std::unique_ptr<SURFACE_GRID> Flat(int z) {
    auto outline = std::make_unique<N_POLYLIST>();
    outline->AddPolyline(*LineThrough({{0, 0, z}, {500, 0, z}, {500, 500, z}, {0, 500, z}}));
    auto grid = std::make_unique<SURFACE_GRID>(std::move(outline));
    // Sets each box explicitly, so lookups inside the square find the same height everywhere until
    // a test changes a box.
    for (int i = 0; i < grid->x_num; ++i)
      for (int j = 0; j < grid->y_num; ++j) grid->set_height(i, j, static_cast<std::uint16_t>(z));
    return grid;
  }

  // The list refers to surfaces that the test's own unique_ptrs keep alive. The region receives
  // just the first link and follows the chain from there.
  void Link(PlainRegion& region, const std::vector<SURFACE_GRID*>& surfaces) {
    for (SURFACE_GRID* s : surfaces) list_.append(s);
    region.upfacing_start = list_.first;
  }

  // Regions point into this list through upfacing_start, so it has to live as long as they are
  // queried; as a fixture member it lasts for the whole test.
  LIST list_;
};

TEST_F(UpfacingTest, ClosestUpfacingIsTheHighestSurfaceUnderTheVertex) {
  auto low = Flat(100);
  auto high = Flat(300);
  auto above = Flat(1200);
  // Grid height just under the vertex, but the surface rises around it.
  auto rising = Flat(1100);
  const N2_VERTEX v(225, 225, 1000);
  // Lowers only the box under the vertex to 980 and leaves its surroundings at 1100. The box
  // height alone would make this surface the best match below 1000, but the interpolated height
  // lies above the vertex.
  rising->set_height(rising->x_index(v.x), rising->y_index(v.y), 980);
  int interpolated = 0;
  rising->interp_z(&v, &interpolated);
  // Confirms that the setup really produces this situation before the selection is tested.
  ASSERT_GT(interpolated, v.z);

  PlainRegion region;
  EXPECT_EQ(region.closest_upfacing(&v), nullptr) << "no up-facing link";
  // The expected surface is neither first nor last in the list, so picking by position would fail.
  Link(region, {low.get(), high.get(), rising.get(), above.get()});
  EXPECT_EQ(region.closest_upfacing(&v), high.get());

  const N2_VERTEX near_low(225, 225, 130);
  EXPECT_EQ(region.closest_upfacing(&near_low), low.get()) << "within the band, not above";

  // The vertex is 130 - 100 = 30 above the low surface, so tolerance 31 accepts it and tolerance
  // 30 does not.
  EXPECT_EQ(region.touches_upfacer(&near_low, 31), low.get());
  EXPECT_EQ(region.touches_upfacer(&near_low, 30), nullptr) << "the tolerance is strict";
  const N2_VERTEX outside(900, 225, 300);
  EXPECT_EQ(region.touches_upfacer(&outside, 10), nullptr);
}

TEST_F(UpfacingTest, LineTouchesUpfacingOnlyWhenEveryGridPointDoes) {
  auto surface = Flat(300);
  // The line runs 10 above the surface, so a tolerance of 20 is met and one of 10 is not, as the
  // comparison is strict.
  auto on = LineRegion({{100, 100, 310}, {400, 100, 310}});
  // Starts over the surface but runs past its edge at x 500, so the points beyond find nothing
  // below them and the whole line fails.
  auto off_the_edge = LineRegion({{100, 100, 310}, {900, 100, 310}});
  list_.append(surface.get());
  on->upfacing_start = list_.first;
  off_the_edge->upfacing_start = list_.first;
  EXPECT_EQ(on->touches_upfacing(20), 1);
  EXPECT_EQ(on->touches_upfacing(10), 0);
  EXPECT_EQ(off_the_edge->touches_upfacing(20), 0);

  // Lies 10 below the surface, which shows that the distance counts in both directions.
  POINT_REGION point(250, 250, 290);
  point.upfacing_start = list_.first;
  EXPECT_EQ(point.touches_upfacing(20), 1);
  EXPECT_EQ(point.touches_upfacing(5), 0);
}

TEST_F(RegionTest, ShortTwoVertexSupportLinesKeepOneVertex) {
  POINT_REGION point(0, 0, 0);
  LINE_REGION region(&point);
  // The limit is a length of 125: at 124 a line of two vertices is cut to one. A line of three
  // vertices stays whole although it is only 100 long.
  const std::vector<std::vector<Pt>> lines = {
      {{0, 0, 0}, {124, 0, 0}},              // short: loses its last vertex
      {{0, 0, 0}, {125, 0, 0}},              // long enough
      {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}},  // three vertices
  };
  for (const auto& points : lines) region.support_lines.AddPolyline(*LineThrough(points));
  region.filter_two_vertices_Line_Region();
  auto line = [&](int i) -> const N_POLYLINE& {
    LIST_ITEM* it = region.support_lines.polylines.first;
    for (int k = 0; k < i; ++k) it = it->next;
    return *static_cast<const N_POLYLINE*>(it->data);
  };
  EXPECT_EQ(LinePoints(line(0)), (std::vector<Pt>{{0, 0, 0}}));
  EXPECT_EQ(LinePoints(line(1)), lines[1]);
  EXPECT_EQ(LinePoints(line(2)), lines[2]);
}

}  // namespace

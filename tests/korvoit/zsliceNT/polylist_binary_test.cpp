// The contour record written into slice files and the binary contour file
// reader.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "tests/korvoit/zsliceNT/polyline_test_shapes.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

using korvoit::slicer::state;

namespace fs = std::filesystem;

namespace {

using slice_test::PointsOf;

using Bytes = std::vector<unsigned char>;

// Every vertex gets kind 0. The ring is closed only after the last append, because a closed
// polyline refuses further vertices. The polyline owns its vertices and the caller owns the
// returned polyline, which the tests pass straight to a list.
POLYLINE* Chain(const std::vector<DPOINT>& points, bool closed) {
  auto p = std::make_unique<POLYLINE>();
  for (const DPOINT& pt : points) p->append_vertex(new VERTEX(pt, 0), 1);
  if (closed) p->close_polyline();
  return p.release();
}

// Reads four bytes, lowest first, whatever the host's byte order. The top byte is widened to
// unsigned before the shift, since as an int a value of 0x80 or more would run into the sign bit.
// The caller makes sure that at + 3 lies within the bytes.
std::uint32_t U32(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Copies the bits instead of converting the number, so 0x3F800000 gives 1.0f.
float F32(const Bytes& b, std::size_t at) {
  const std::uint32_t bits = U32(b, at);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The inverse of U32: the lowest byte goes first, so 0x20000000 is appended as 00 00 00 20.
void PutU32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void PutF32(Bytes& b, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  PutU32(b, bits);
}

// What one decoded record held. A tag of -1 with size 0 means that the input was too short for the
// five-byte head.
struct Record {
  int tag = -1;
  std::int32_t count = 0;
  std::vector<std::vector<DPOINT>> contours;  // back in stored order
  std::size_t size = 0;                       // bytes used
};

// Decodes one high-fidelity contour record: points up to each terminator,
// turned back into the stored vertex order.
Record DecodeHiFi(const Bytes& b) {
  // The head is one tag byte and a four-byte count. The count is in 32-bit words, not points or
  // bytes, and includes the terminator pairs.
  Record r;
  if (b.size() < 5) return r;
  r.tag = b[0];
  r.count = static_cast<std::int32_t>(U32(b, 1));
  std::vector<DPOINT> points;
  for (std::int32_t w = 0; w + 1 < r.count; w += 2) {
    const std::size_t at = 5 + 4 * static_cast<std::size_t>(w);
    // A contour ends where both words of a pair hold the terminator pattern. They are compared as
    // raw bits, before any conversion to float.
    if (U32(b, at) == kContourTerminatorBits && U32(b, at + 4) == kContourTerminatorBits) {
      // The record stores a contour from its last vertex to its first, so the reverse iterators
      // restore the list's order. Points not followed by a terminator would not reach contours.
      r.contours.emplace_back(points.rbegin(), points.rend());
      points.clear();
      continue;
    }
    points.push_back(DPOINT{F32(b, at), F32(b, at + 4)});
  }
  // Derived from the count alone, so a test that compares it with the file's length also notices
  // surplus bytes after the record.
  r.size = 5 + 4 * static_cast<std::size_t>(r.count);
  return r;
}

// Gives each test a fresh slicer state and a temporary folder of its own, through which lists are
// written to real files and prepared bytes are read back.
class PolylistBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    slice_test::ResetSlicerState();
    // Reading takes its byte order from ui and the coordinate mode is set there, so it has to
    // exist before a test body runs.
    state().ui = std::make_unique<USERINFO>();
    // A writable array is needed, since mkdtemp replaces the X characters in place with the name
    // it made.
    char dir[] = "/tmp/polylist_binary_testXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    slice_test::ResetSlicerState();
    fs::remove_all(dir_);
  }

  // Writes the list to out.sli and returns the file's bytes. Successive calls in one test use the
  // same path, and the exact sizes expected there hold only if each opening replaces the earlier
  // content.
  Bytes Written(POLYLIST& list, int tag, int mode = POLYLIST_CONTOUR_FORM) {
    const std::string path = (dir_ / "out.sli").string();
    {
      // The inner block ends the stream's life before the file is opened for reading, so that
      // buffered output has reached it.
      STREAM out(path, 0, STREAM_FORMAT_BINARY, 0);
      EXPECT_NE(out.file, nullptr);
      EXPECT_EQ(list.newWritePolylist(&out, tag, mode), 0);
    }
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  // A STREAM reading the bytes, in the run's byte order (no swapping).
  std::unique_ptr<STREAM> Reading(const Bytes& bytes) {
    // The temporary ofstream is destroyed at the end of its statement, so the file is complete
    // when the STREAM opens it. A later call rewrites the same in.slc, so a test must be done with
    // one stream before it prepares the next.
    const fs::path path = dir_ / "in.slc";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return std::make_unique<STREAM>(path.string(), 1, STREAM_FORMAT_BINARY, state().ui->byteorder);
  }

  fs::path dir_;
};

TEST_F(PolylistBinaryTest, WrittenContoursReadBackTheSame) {
  POLYLIST list(1, 0.0, 0.2);
  // The coordinates are exact both as floats and on the 0.0001 grid of the high-fidelity form, so
  // the points can be compared for equality.
  const std::vector<DPOINT> square = {{1, 1}, {11, 1}, {11, 11}, {1, 11}};
  const std::vector<DPOINT> chain = {{2.5, 3.25}, {7.75, 3.25}, {7.75, 9.5}};
  list.append_polyline(Chain(square, true));
  list.append_polyline(Chain(chain, false));

  const Bytes bytes = Written(list, 22);
  const Record r = DecodeHiFi(bytes);
  EXPECT_EQ(r.tag, 22);
  // Ring: 5 points and a terminator; chain: 3 points and a terminator.
  EXPECT_EQ(r.count, 2 * (5 + 1) + 2 * (3 + 1));
  // The count is 12 + 8 = 20 words, which makes 5 + 4 * 20 = 85 bytes for the whole file.
  EXPECT_EQ(r.size, bytes.size());
  ASSERT_EQ(r.contours.size(), 2u);
  // The ring is written from its first vertex backwards and back to it.
  std::vector<DPOINT> ring_back = square;
  // Closure shows in the record only as the repeated first point: four corners come back as five
  // points, while the open chain keeps its three.
  ring_back.push_back(square.front());
  EXPECT_EQ(r.contours[0], ring_back);
  EXPECT_EQ(r.contours[1], chain);
}

// Writes the same two points in both coordinate modes. Three pairs, two points and the terminator,
// give a count of 6 either way; only the word size changes, from four bytes to two.
TEST_F(PolylistBinaryTest, CoordinateWordsFollowTheRunsMode) {
  POLYLIST list(1, 0.0, 0.2);
  list.append_polyline(Chain({{10.4, 20.6}, {1.00001, 2}}, false));

  Bytes hifi = Written(list, 1);
  ASSERT_EQ(hifi.size(), 5u + 4 * 6);
  EXPECT_EQ(F32(hifi, 5), 1.0001f);  // last vertex first, rounded up to 0.0001
  EXPECT_EQ(F32(hifi, 13), 10.4f);
  EXPECT_EQ(U32(hifi, 21), kContourTerminatorBits);
  EXPECT_EQ(U32(hifi, 25), kContourTerminatorBits);

  // Without HiFi the coordinates become 16-bit whole numbers rounded to the nearest: 10.4 gives 10
  // and 20.6 gives 21. The head keeps its four-byte count.
  state().ui->HiFi = 0;
  Bytes words = Written(list, 1);
  ASSERT_EQ(words.size(), 5u + 2 * 6);
  EXPECT_EQ(U32(words, 1), 6u);
  const auto word = [&words](int i) {
    return static_cast<std::uint16_t>(words[5 + 2 * i] | words[6 + 2 * i] << 8);
  };
  EXPECT_EQ(word(0), 1);
  EXPECT_EQ(word(1), 2);
  EXPECT_EQ(word(2), 10);
  EXPECT_EQ(word(3), 21);
  EXPECT_EQ(word(4), kContourTerminatorWord);
  EXPECT_EQ(word(5), kContourTerminatorWord);
}

TEST_F(PolylistBinaryTest, VectorFormWritesEveryEdgeWithoutTerminators) {
  POLYLIST list(1, 0.0, 0.2);
  list.append_polyline(Chain({{0, 0}, {4, 0}, {4, 4}}, true));
  const Bytes bytes = Written(list, 26, POLYLIST_VECTOR_FORM);
  // Three edges of two points with two coordinates each make 12 words. Each edge repeats the end
  // point of the one before it, so no terminator is needed.
  ASSERT_EQ(bytes.size(), 5u + 4 * 12);
  EXPECT_EQ(U32(bytes, 1), 12u);
  // From the first vertex to its predecessor, and on round the ring.
  const float expected[12] = {0, 0, 4, 4, 4, 4, 4, 0, 4, 0, 0, 0};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(F32(bytes, 5 + 4 * i), expected[i]) << i;
}

// Both kinds of empty are covered, no polyline at all and a polyline without vertices. Not even
// the tag and count are written, yet the write still returns 0.
TEST_F(PolylistBinaryTest, AListWithoutContoursWritesNothing) {
  POLYLIST empty(1, 0.0, 0.2);
  EXPECT_TRUE(Written(empty, 22).empty());
  empty.append_polyline(new POLYLINE());  // a polyline without vertices
  EXPECT_TRUE(Written(empty, 22).empty());
}

TEST_F(PolylistBinaryTest, WritingToAClosedStreamFailsTheRun) {
  POLYLIST list(1, 0.0, 0.2);
  list.append_polyline(Chain({{0, 0}, {4, 0}, {4, 4}}, true));
  STREAM none("", 0, STREAM_FORMAT_BINARY, 0);
  // This failure arrives as a SliceAbort exception, not as a return value.
  EXPECT_THROW(list.write_polylist(&none, 22), SliceAbort);
}

// One layer of two contours between heights 0 and 0.25, then the end marker.
Bytes ContourFile() {
  // Byte offsets used by the tests below: contour count 0, first vertex count 4, gaps 8, vertices
  // 12 to 35, second vertex count 36, gaps 40, its vertex 44 to 51, upper height 52, end marker
  // 56. The lower height of 0 is not stored.
  Bytes b;
  PutU32(b, 2);  // contours
  PutU32(b, 3);  // vertices
  PutU32(b, 0);  // gaps
  for (float v : {1.0f, 1.0f, 2.0f, 1.0f, 2.0f, 2.0f}) PutF32(b, v);
  PutU32(b, 1);
  PutU32(b, 0);
  for (float v : {0.5f, 0.25f}) PutF32(b, v);
  PutF32(b, 0.25f);       // upper height
  PutU32(b, 0xFFFFFFFF);  // end of the data
  return b;
}

// The stream keeps its place between calls: the first call takes the layer up to its upper height,
// and the second meets the end marker and returns null. Contours come back open here, and max
// covers both of them.
TEST_F(PolylistBinaryTest, ReaderReturnsOneLayerPerCallUntilTheEndMarker) {
  auto in = Reading(ContourFile());
  std::unique_ptr<POLYLIST> layer(POLYLIST::read_binary_polylist(in.get()));
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(layer->polyline_count(), 2);
  EXPECT_FALSE(layer->head->is_closed());
  // Slice units: the default resolution of 400 per CAD unit.
  EXPECT_EQ(PointsOf(*layer->head), (std::vector<DPOINT>{{400, 400}, {800, 400}, {800, 800}}));
  EXPECT_EQ(PointsOf(*layer->tail), (std::vector<DPOINT>{{200, 100}}));
  EXPECT_EQ(layer->max, (DPOINT{800, 800}));
  EXPECT_LT(layer->bottom_z, layer->top_z);
  EXPECT_EQ(POLYLIST::read_binary_polylist(in.get()), nullptr);
}

TEST_F(PolylistBinaryTest, TruncatedOrInvalidInputFailsCleanly) {
  const Bytes whole = ContourFile();
  // Each length cuts the file in or just before one field, so the message shows which read failed.
  // Length 30, for example, ends within the first contour's vertices at 12 to 35.
  struct Case {
    std::size_t keep;  // bytes of the file kept
    std::string message;
  };
  const std::vector<Case> cases = {
      {0, "ERROR:  Error reading number of contours"},
      {2, "ERROR:  Error reading number of contours"},
      {6, "ERROR:  Error reading number of vertices per contour"},
      {10, "ERROR:  Error reading number of gaps in contour"},
      {30, "ERROR:  Error reading contour vertices"},
      {36, "ERROR:  Error reading number of vertices per contour"},
      {40, "ERROR:  Error reading number of gaps in contour"},
      {44, "ERROR:  Error reading contour vertices"},
      {52, "ERROR #5044:  Error reading z level"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keep);
    // The previous case aborted halfway through a read, so each one starts from a new state. The
    // reset comes first, then the ui that Reading needs.
    slice_test::ResetSlicerState();
    state().ui = std::make_unique<USERINFO>();
    auto in = Reading(Bytes(whole.begin(), whole.begin() + static_cast<long>(c.keep)));
    try {
      // Deleting the result keeps the list from leaking should the expected abort not come.
      delete POLYLIST::read_binary_polylist(in.get());
      ADD_FAILURE() << "no abort";
    } catch (const SliceAbort& abort) {
      EXPECT_EQ(abort.message, c.message);
    }
  }

  Bytes bad = whole;
  // All exponent bits are set and the fraction is not zero, which makes this a NaN. The message
  // repeats the same bits in hexadecimal.
  const std::uint32_t nan_bits = 0x7FC00001;
  std::memcpy(&bad[12 + 8], &nan_bits, 4);  // x of the second vertex
  auto in = Reading(bad);
  try {
    delete POLYLIST::read_binary_polylist(in.get());
    ADD_FAILURE() << "no abort";
  } catch (const SliceAbort& abort) {
    EXPECT_EQ(abort.message,
              "ERROR #5041:  Hexadecimal 7fc00001 is not a valid floating point number");
  }

  Bytes flat = whole;
  const float zero = 0.0f;
  std::memcpy(&flat[52], &zero, 4);  // upper height not above the lower one
  auto in_flat = Reading(flat);
  EXPECT_THROW(delete POLYLIST::read_binary_polylist(in_flat.get()), SliceAbort);
}

TEST_F(PolylistBinaryTest, HeaderIsCheckedWhenExpected) {
  // The header text ends at a byte of value 26. With none among these 3000 bytes, the reader gives
  // up at its limit of 2048.
  Bytes text(3000, 'a');  // no end byte within the limit
  state().readSLCHeader = 1;
  auto in = Reading(text);
  try {
    delete POLYLIST::read_binary_polylist(in.get());
    ADD_FAILURE() << "no abort";
  } catch (const SliceAbort& abort) {
    EXPECT_EQ(abort.message, "ERROR #5036:  Header more than 2048 characters");
  }

  // The smallest header: text and end byte (3), reserved bytes (256), table count (1), one entry
  // of four words (16) and the first height (4), 280 bytes before the layers.
  Bytes file = {'h', 'i', 26};
  file.resize(file.size() + 256, 0);  // reserved
  file.push_back(1);                  // one sample table entry
  for (int i = 0; i < 4; ++i) PutU32(file, 0);
  PutF32(file, 0.0f);  // first height
  const Bytes layers = ContourFile();
  file.insert(file.end(), layers.begin(), layers.end());
  state().readSLCHeader = 1;
  auto with_header = Reading(file);
  std::unique_ptr<POLYLIST> layer(POLYLIST::read_binary_polylist(with_header.get()));
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->polyline_count(), 2);
  // This call finds the end marker and does not look for a second header, so the request made
  // through readSLCHeader holds for one header only.
  EXPECT_EQ(POLYLIST::read_binary_polylist(with_header.get()), nullptr);
}

}  // namespace

namespace {

// The self-describing form: a ring, an open chain and an empty polyline
// come back with their closure, points and z range; every cut of the file
// and every count larger than the file fails the run without allocating by
// it; a write that cannot be made fails with its message.
TEST_F(PolylistBinaryTest, SelfDescribingFormRoundTripsAndChecksItsCounts) {
  POLYLIST list(3u, 0.5, 0.75);
  list.append_polyline(Chain({{1, 2}, {5, 2}, {5, 6.25}}, true));
  list.append_polyline(Chain({{10, 10}, {12, 11}}, false));
  list.append_polyline(std::make_unique<POLYLINE>().release());
  const std::string path = (dir_ / "internal.bin").string();
  {
    STREAM out(path, 0, STREAM_FORMAT_BINARY, 0);
    EXPECT_EQ(list.write_internal_polylist(&out), 0);
  }
  std::ifstream file(path, std::ios::binary);
  const Bytes whole{std::istreambuf_iterator<char>(file), {}};
  // Two z levels and the contour count take 12 bytes. Each contour then has a closure byte, a
  // four-byte vertex count and 8 bytes per vertex: 29 + 21 + 5, so 67 in all.
  ASSERT_EQ(whole.size(), 4u + 4 + 4 + (1 + 4 + 24) + (1 + 4 + 16) + (1 + 4));

  auto in = Reading(whole);
  std::unique_ptr<POLYLIST> back(POLYLIST::read_internal_polylist(in.get()));
  ASSERT_NE(back, nullptr);
  EXPECT_DOUBLE_EQ(back->bottom_z, 0.5);
  EXPECT_DOUBLE_EQ(back->top_z, 0.75);
  ASSERT_EQ(back->polyline_count(), 3);
  EXPECT_TRUE(back->head->is_closed());
  EXPECT_EQ(PointsOf(*back->head), (std::vector<DPOINT>{{1, 2}, {5, 2}, {5, 6.25}}));
  EXPECT_FALSE(back->head->next->is_closed());
  EXPECT_EQ(PointsOf(*back->head->next), (std::vector<DPOINT>{{10, 10}, {12, 11}}));
  // Unlike the contour record, this form keeps a polyline without vertices.
  EXPECT_EQ(back->tail->vertex_count(), 0);

  struct Case {
    Bytes bytes;
    std::string message;
  };
  Bytes huge_contours(whole.begin(), whole.begin() + 8);
  PutU32(huge_contours, 0x20000000u);
  // Keeps everything up to the ring's closure byte, then replaces the vertex count at offsets 13
  // to 16. Four vertices would need 32 bytes and 24 follow.
  Bytes huge_vertices(whole.begin(), whole.begin() + 13);
  PutU32(huge_vertices, 4u);  // only the ring's 3 vertices follow
  huge_vertices.insert(huge_vertices.end(), whole.begin() + 17, whole.begin() + 41);
  Bytes bad_closure = whole;
  // Offset 12 is the ring's closure byte; the patch at 17 further down hits the x of its first
  // vertex.
  bad_closure[12] = 2;
  Bytes nan_vertex = whole;
  const std::uint32_t nan_bits = 0x7FC00001;
  std::memcpy(&nan_vertex[17], &nan_bits, 4);
  // Cut at 20, 8 bytes follow the contour count, too few for three contours of at least 5 bytes
  // each. Cut at 40, that check passes with 28 bytes, but the ring's vertices have 23 of their 24.
  const Case cases[] = {
      {Bytes(whole.begin(), whole.begin() + 6),
       "ERROR:  Error reading z levels from Internal file"},
      {Bytes(whole.begin(), whole.begin() + 10),
       "ERROR:  Error reading contour count from Internal file"},
      {Bytes(whole.begin(), whole.begin() + 20),
       "ERROR:  Contour count 3 is more than Internal file holds"},
      {Bytes(whole.begin(), whole.begin() + 40),
       "ERROR:  Vertex count 3 is more than Internal file holds"},
      {huge_contours, "ERROR:  Contour count 536870912 is more than Internal file holds"},
      {huge_vertices, "ERROR:  Vertex count 4 is more than Internal file holds"},
      {bad_closure, "ERROR:  Bad closure 2 in Internal file"},
      {nan_vertex, "ERROR:  Error reading vertex from Internal file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    auto reading = Reading(c.bytes);
    EXPECT_EQ(
        slice_test::AbortMessage([&] { delete POLYLIST::read_internal_polylist(reading.get()); }),
        c.message);
  }

  STREAM closed(path, 1, STREAM_FORMAT_BINARY, 0);  // open for reading: writes fail
  EXPECT_EQ(slice_test::AbortMessage([&] { list.write_internal_polylist(&closed); }),
            "ERROR #5046:  Error writing z levels to Internal file");
}

}  // namespace

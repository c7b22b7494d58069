// The ASCII facet reader: an ASCII STL written by admesh reads facet for
// facet as the binary form does, and malformed lines end the run with their
// messages.
#include "korvoit/zsliceNT/triangle_ascii.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/triangle.h"
#include "tests/korvoit/SupportGeneration/admesh_runner.h"
#include "tests/korvoit/SupportGeneration/work_stl_fixture.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"

using korvoit::slicer::state;
using slice_test::AbortMessage;

namespace {

// Gives each test a temporary directory and fresh run settings. The settings live in state(),
// which the whole process shares, so they are reset both before and after a test.
class AsciiFacetReaderTest : public work_stl_fixture::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    slice_test::ResetSlicerState();
    state().ui = std::make_unique<USERINFO>();
  }
  void TearDown() override {
    slice_test::ResetSlicerState();
    TempDirTest::TearDown();
  }

  // Each call overwrites the same file, so the path stays the one that the expected messages name.
  // Binary mode keeps the line ends exactly as the test text has them.
  std::string Write(const std::string& text) {
    const std::string path = Path("facets.stl");
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // The message the reader ends the run with, reading to the end.
  std::string FailureOf(const std::string& text) {
    STREAM stream(Write(text), 1, STREAM_FORMAT_ASCII, 0);
    ASCII_FACET_READER reader(&stream);
    return AbortMessage([&] {
      double p[3][3];
      // The loop needs no body, as only the way it ends matters: a malformed line aborts inside
      // read_facet, while a 0 at a proper end leaves the loop and AbortMessage gives "(no abort)".
      while (reader.read_facet(p) == 1) {
      }
    });
  }
};

TEST_F(AsciiFacetReaderTest, ReadsAnAsciiStlWrittenByAdmesh) {
  const work_stl_fixture::Mesh mesh = work_stl_fixture::Box(10.0f, 1.5f);
  const std::string source = Path("box.stl");
  work_stl_fixture::WriteBinaryStl(source, mesh);
  const std::string ascii = Path("box_ascii.stl");
  ASSERT_EQ(admesh_runner::RunAdmesh(source, "-a", ascii).status, 0);

  // With the format left unknown, the stream has to recognise the ASCII form by itself; the next
  // check must hold before the facet reader is put on it.
  STREAM stream(ascii, 1, STREAM_FORMAT_UNKNOWN, 0);
  ASSERT_EQ(stream.format, STREAM_FORMAT_ASCII);
  ASCII_FACET_READER reader(&stream);
  std::size_t n = 0;
  double p[3][3];
  while (reader.read_facet(p) == 1) {
    // Stops a reader that returns too many facets before mesh[n] is indexed past its end; the
    // count after the loop catches one that returns too few.
    ASSERT_LT(n, mesh.size());
    for (int i = 0; i < 3; ++i) {
      for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(p[i][k], mesh[n].v[i][k]) << n;
    }
    ++n;
  }
  EXPECT_EQ(n, mesh.size());
  EXPECT_EQ(reader.read_facet(p), 0);  // ended stays ended
}

TEST_F(AsciiFacetReaderTest, FacetsBecomeTrianglesOfTheRun) {
  // The text also covers looser spellings that must be accepted: a keyword in capitals, indented
  // lines, a blank line between facets and "end solid" as two words.
  STREAM stream(Write("SOLID roof\n"
                      "facet normal 0 0 1\n outer loop\n  vertex 0 0 0\n  vertex 4 0 1\n"
                      "  vertex 0 3 2\n endloop\nendfacet\n\n"
                      "end solid roof\n"),
                1, STREAM_FORMAT_ASCII, 0);
  ASCII_FACET_READER reader(&stream);
  const std::unique_ptr<TRIANGLE> t = reader.read_triangle();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->znorm, 1);
  EXPECT_FLOAT_EQ(t->coords[2][2], 2.0f);  // sorted by height
  EXPECT_EQ(reader.read_triangle(), nullptr);
  EXPECT_EQ(reader.line(), 10);
}

TEST_F(AsciiFacetReaderTest, MalformedLinesEndTheRunWithTheirMessages) {
  const std::string facet =
      "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n"
      "endfacet\n";
  struct Case {
    std::string text;
    std::string message;
  };
  // Each text breaks off at a different point of the grammar, and the line number in the message
  // is that of the offending line. Numbers must fit a float, so 1e99 is refused although it is
  // well formed, and a fourth coordinate or trailing letters spoil a vertex.
  const Case cases[] = {
      {"", "ERROR #3002:  Input file \"" + Path("facets.stl") + "\" is empty"},
      {" \n\t\n", "ERROR #3002:  Input file \"" + Path("facets.stl") + "\" is empty"},
      {"facet normal 0 0 1\n", "ERROR #3003:  solid missing on line 1"},
      {"solid\nouter loop\n", "ERROR #3004:  facet normal missing on line 2"},
      {"solid\nfacet 0 0 1\n", "ERROR #3004:  facet normal missing on line 2"},
      {"solid\nfacet normal 0 0\n", "ERROR #3005:  Bad facet normal on line 2"},
      {"solid\nfacet normal 0 0 1e99\n", "ERROR #3005:  Bad facet normal on line 2"},
      {"solid\nfacet normal 0 0 1\nvertex 0 0 0\n", "ERROR #3006:  outer loop missing on line 3"},
      {"solid\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nendloop\n",
       "ERROR #3007:  vertex missing on line 5"},
      {"solid\nfacet normal 0 0 1\nouter loop\nvertex 0 0x 0\n",
       "ERROR #3008:  Bad vertex on line 4"},
      {"solid\nfacet normal 0 0 1\nouter loop\nvertex 0 0 nan\n",
       "ERROR #3008:  Bad vertex on line 4"},
      {"solid\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0 0\n",
       "ERROR #3008:  Bad vertex on line 4"},
      {"solid\nfacet normal 0 0 1\nouter loop\n", "ERROR #3009:  Unexpected end of file on line 4"},
      {"solid\n" + facet, "ERROR #3009:  Unexpected end of file on line 9"},
      {"solid\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 "
       "0\nendfacet\n",
       "ERROR #3010:  endloop missing on line 7"},
      {"solid\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n"
       "facet normal 0 0 1\n",
       "ERROR #3011:  endfacet missing on line 8"},
      {"solid\n" + std::string(2000, 'x') + "\n",
       "ERROR #3013:  Line 2 is longer than 1023 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    EXPECT_EQ(FailureOf(c.text), c.message);
  }
  // The counterpart to the failures: two facets in a row with a proper end must read through
  // without an abort.
  EXPECT_EQ(FailureOf("solid x\n" + facet + facet + "endsolid x\n"), "(no abort)");
}

}  // namespace

/*
 * Checks reading triangle meshes from STL files into a CTL, where corners that coincide are merged
 * into shared vertices. The tests write a known mesh to a temporary file, read it back and compare
 * corners, counts, header fields or result codes. Work STL files go through read_stl_encrypted,
 * which takes a path, whereas plain binary and ASCII files go through read_stl_new or
 * LoadSTLExtOnly, which take an open file. For the work STL the merge distance comes from the
 * shared mesh state, so it has to be set before the read.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "korvoit/SupportGeneration/ctl.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "tests/korvoit/SupportGeneration/support_fixture.h"
#include "tests/korvoit/SupportGeneration/work_stl_fixture.h"
#include "tests/korvoit/scoped_thread_count.h"

namespace stl_read_test {

using namespace work_stl_fixture;

// ExpectCorners follows each triangle's indices into the vertex array, so it holds however the
// reader numbers its vertices. Corner order matters too, since it fixes which way a face points.
class StlReadTest : public support_fixture::MeshTempDirTest {
 protected:
  // Each triangle's corners as read equal the mesh's, in order.
  static void ExpectCorners(CTL& read, const Mesh& mesh) {
    // A fatal failure here leaves only this helper, and the calling test carries on. The count and
    // index checks come first because the lines after them use those values as array positions.
    ASSERT_EQ(read.num_triangles(), static_cast<int>(mesh.size()));
    for (std::size_t t = 0; t < mesh.size(); ++t) {
      const R_INT4& triangle = read.triangle_array[static_cast<std::uint32_t>(t)];
      for (int k = 0; k < 3; ++k) {
        ASSERT_GE(triangle.v[k], 0);
        ASSERT_LT(triangle.v[k], read.num_vertices());
        const PbVec3f& v = read.vertex_array[static_cast<std::uint32_t>(triangle.v[k])];
        EXPECT_EQ(v.x, mesh[t].v[k][0]);
        EXPECT_EQ(v.y, mesh[t].v[k][1]);
        EXPECT_EQ(v.z, mesh[t].v[k][2]);
      }
    }
  }
};

TEST_F(StlReadTest, WorkStlMergesCornersAndComputesNormals) {
  const std::string path = Path("box_velmora.stl");
  Mesh box = Box(3.0f, -1.0f);
  // The attribute is written as 16 bits and read back as a signed value, so 0xFFFE must appear as
  // -2. Triangle 0, left alone, shows that the value stays with its own triangle.
  box[5].attribute = 0xFFFE;
  WriteWorkStl(path, box, "made by the job runner");

  CTL mesh(CTL::kDefaultMaxTriangles, CTL::kDefaultBlockSize);
  ASSERT_EQ(mesh.read_stl_encrypted(path), 0);
  // The box's 12 triangles have 36 corners, but only 8 distinct points remain after merging.
  EXPECT_EQ(mesh.num_vertices(), 8);
  ExpectCorners(mesh, box);
  EXPECT_EQ(mesh.triangle_array[5].attribute, -2);
  EXPECT_EQ(mesh.triangle_array[0].attribute, 0);
  EXPECT_STREQ(mesh.header.stl_header, "made by the job runner");
  EXPECT_EQ(mesh.header.matrix[0][0], 1.0f);
  EXPECT_EQ(mesh.large_mode, 0);
  // Normals from the vertices: the bottom faces point down, the top up.
  ASSERT_EQ(mesh.normal_array.numEle, 12);
  EXPECT_FLOAT_EQ(mesh.normal_array[0].z, -1.0f);
  EXPECT_FLOAT_EQ(mesh.normal_array[2].z, 1.0f);
}

// Corners 5e-6 apart within one 1e-5 cell are one vertex; a distance of 0
// (every vertex separate) must not break the hash.
TEST_F(StlReadTest, MergeToleranceAndZeroDistance) {
  Mesh two = SeparateTriangles(2);
  two[1].v[0][0] = two[0].v[0][0] + 5e-6f;  // 0.0 and 5e-6: both in cell 0
  two[1].v[0][1] = two[0].v[0][1];
  two[1].v[0][2] = two[0].v[0][2];
  const std::string path = Path("near_velmora.stl");
  WriteWorkStl(path, two);
  {
    CTL mesh(0, 0);
    ASSERT_EQ(mesh.read_stl_encrypted(path), 0);
    // Two separate triangles have 6 corners. One corner of the second was moved next to one of the
    // first, so 5 vertices remain.
    EXPECT_EQ(mesh.num_vertices(), 5);
  }
  // With no merge distance, even 5e-6 keeps the two corners apart, and the same file now gives all
  // 6 vertices.
  korvoit::mesh::state().MIN_DISTANCE = 0.0f;
  CTL mesh(0, 0);
  ASSERT_EQ(mesh.read_stl_encrypted(path), 0);
  EXPECT_EQ(mesh.num_vertices(), 6);
}

// The work STL is deciphered on the pool a chunk ahead while the vertices
// are merged in record order: a grid of 12,800 triangles, some corners moved
// within the merge distance, reads on several threads as on one, and each
// grid point is one vertex.
TEST_F(StlReadTest, WorkStlReadsOnThreadsAsOnOne) {
  constexpr int kCells = 80;
  Mesh grid;
  const auto corner = [](int i, int j, int salt) {
    // Every seventh use of a point lands 5e-6 off it, within its 1e-5 cell.
    const float off = salt % 7 == 0 ? 5e-6f : 0.0f;
    return std::array<float, 3>{static_cast<float>(i) + off, static_cast<float>(j),
                                static_cast<float>((i * j) % 5)};
  };
  for (int i = 0; i < kCells; ++i) {
    for (int j = 0; j < kCells; ++j) {
      // The triangle count so far serves as the salt. It grows by 2 per cell, which shifts the
      // offset among the four corners from cell to cell, so a point can first be met either exact
      // or moved.
      const int salt = static_cast<int>(grid.size());
      const std::array<float, 3> a = corner(i, j, salt), b = corner(i + 1, j, salt + 1),
                                 c = corner(i + 1, j + 1, salt + 2), d = corner(i, j + 1, salt + 3);
      grid.push_back({{{a[0], a[1], a[2]}, {b[0], b[1], b[2]}, {c[0], c[1], c[2]}}, 0});
      grid.push_back({{{a[0], a[1], a[2]}, {c[0], c[1], c[2]}, {d[0], d[1], d[2]}}, 0});
    }
  }
  const std::string path = Path("grid_velmora.stl");
  WriteWorkStl(path, grid);
  const auto read = [&](const char* threads) {
    // Declared before the mesh, so the setting is in place for the whole read and outlives the
    // mesh.
    const korvoit_test::ScopedThreadCount count(threads);
    CTL mesh(CTL::kDefaultMaxTriangles, CTL::kDefaultBlockSize);
    EXPECT_EQ(mesh.read_stl_encrypted(path), 0);
    std::vector<float> text;
    for (int t = 0; t < mesh.num_triangles(); ++t) {
      const R_INT4& triangle = mesh.triangle_array[static_cast<std::uint32_t>(t)];
      for (int k = 0; k < 3; ++k) {
        const PbVec3f& v = mesh.vertex_array[static_cast<std::uint32_t>(triangle.v[k])];
        // Four numbers per corner: vertex index and position. Including the index means that a
        // different merge order shows up even where the coordinates agree. Indices stay below
        // 6,561, which a float holds exactly.
        text.insert(text.end(), {static_cast<float>(triangle.v[k]), v.x, v.y, v.z});
      }
    }
    // 81 x 81 grid points. A larger number would mean that some moved corner was not merged with
    // its point.
    EXPECT_EQ(mesh.num_vertices(), (kCells + 1) * (kCells + 1)) << threads;
    return text;
  };
  const std::vector<float> one = read("1");
  EXPECT_TRUE(read("4") == one);
}

TEST_F(StlReadTest, PlainBinaryStl) {
  const std::string path = Path("box.stl");
  WriteBinaryStl(path, Box(), "solid but binary");  // "solid" alone does not make it ASCII
  FilePtr file = Open(path);
  CTL mesh(0, 0);
  // Works as a flag the reader clears: it stays 1 for a binary file and becomes 0 once a file has
  // been read as ASCII. It starts at 1 here, so the check below shows that it was left alone.
  int ascii = 1;
  ASSERT_EQ(mesh.read_stl_new(file.get(), 0, &ascii, 0, 1e-6f), 0);
  EXPECT_EQ(ascii, 1);
  EXPECT_EQ(mesh.num_vertices(), 8);
  ExpectCorners(mesh, Box());
}

// Any white space separates words; keywords are matched without regard to case.
TEST_F(StlReadTest, AsciiStlWithAnyWhiteSpace) {
  struct Case {
    const char* name;
    std::string text;
  };
  std::string capitals = AsciiStlText(Box());
  for (const char* word : {"facet", "outer"}) {
    for (std::size_t at = capitals.find(word); at != std::string::npos;
         at = capitals.find(word, at + 1)) {
      for (std::size_t i = 0; i < std::strlen(word); ++i)
        capitals[at + i] = std::toupper(capitals[at + i]);
    }
  }
  const std::vector<Case> cases = {
      {"spaces", AsciiStlText(Box())},
      {"tabs", AsciiStlText(Box(), "\t", "\t")},
      {"several spaces", AsciiStlText(Box(), "", "   ")},
      {"carriage returns",
       [] {
         std::string text;
         for (char ch : AsciiStlText(Box())) {
           // Puts a carriage return before each line feed, giving Windows line ends.
           if (ch == '\n') text += '\r';
           text += ch;
         }
         return text;
       }()},
      {"capitals", capitals},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("box_ascii.stl");
    WriteBytes(path, std::vector<unsigned char>(c.text.begin(), c.text.end()));
    FilePtr file = Open(path);
    CTL mesh(0, 0);
    int ascii = 1;
    ASSERT_EQ(mesh.read_stl_new(file.get(), 1, &ascii, 0, 1e-6f), 0);
    EXPECT_EQ(ascii, 0);
    EXPECT_EQ(mesh.num_vertices(), 8);
    // The 1 passed as the second argument of the read must end up in the header.
    EXPECT_EQ(mesh.header.units, 1);
    ExpectCorners(mesh, Box());
  }
}

// Inputs that are neither whole ASCII nor whole binary STL fail cleanly.
TEST_F(StlReadTest, BrokenPlainStlFails) {
  const std::vector<unsigned char> whole = BinaryStlBytes(Box());
  // Binary STL has an 80-byte header, a 4-byte count and 50 bytes per triangle, 684 bytes for this
  // box. Dropping 10 cuts into the last record while the count still promises 12.
  const std::vector<unsigned char> short_records(whole.begin(), whole.end() - 10);
  std::vector<unsigned char> zero_count = BinaryStlBytes(Box());
  // Bytes 80 to 83 hold the triangle count. The records stay in place, so only the count says
  // there are none.
  std::fill(zero_count.begin() + 80, zero_count.begin() + 84, 0);
  const std::string second_line_empty = "solid x\n\n" + AsciiStlText(Box()).substr(14);
  std::string bad_vertex = AsciiStlText(Box());
  // Only the first vertex line is changed. Its second coordinate becomes the word x, so parsing
  // must stop there.
  bad_vertex.replace(bad_vertex.find("vertex"), 6, "vertex 1 x");

  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    int result;
  };
  // Different faults can share a result code: missing records, an empty second line and a bad
  // vertex all give kStlTooManyVertices. Callers cannot tell these apart by the code.
  const std::vector<Case> cases = {
      {"empty", {}, kStlNotOpened},
      {"header only", std::vector<unsigned char>(80, 'x'), kStlNotOpened},
      {"records missing", short_records, kStlTooManyVertices},
      {"count zero", zero_count, kStlNoTriangles},
      {"second line empty",
       {second_line_empty.begin(), second_line_empty.end()},
       kStlTooManyVertices},
      {"vertex not a number", {bad_vertex.begin(), bad_vertex.end()}, kStlTooManyVertices},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("broken.stl");
    WriteBytes(path, c.bytes);
    FilePtr file = Open(path);
    CTL mesh(0, 0);
    int ascii = 1;
    EXPECT_EQ(mesh.read_stl_new(file.get(), 0, &ascii, 0, 1e-6f), c.result);
    // The flag stays 1 even for the inputs that begin as ASCII text, since it is cleared only when
    // such a read succeeds.
    EXPECT_EQ(ascii, 1);
  }
}

TEST_F(StlReadTest, ExtentsOnly) {
  const std::string path = Path("box.stl");
  WriteBinaryStl(path, Box(2.0f, -0.5f));
  FilePtr file = Open(path);
  CTL mesh(0, 0);
  int ascii = 1;
  ASSERT_EQ(mesh.LoadSTLExtOnly(file.get(), 0, &ascii), 0);
  EXPECT_EQ(mesh.large_mode, 1);
  EXPECT_EQ(mesh.num_triangles(), 12);
  // Triangles are counted but no vertices are kept; only the bounds are gathered. The box has side
  // 2 and starts at -0.5, so it ends at 1.5.
  EXPECT_EQ(mesh.num_vertices(), 0);
  EXPECT_EQ(mesh.minx, -0.5f);
  EXPECT_EQ(mesh.minz, -0.5f);
  EXPECT_EQ(mesh.maxy, 1.5f);
  EXPECT_EQ(mesh.maxz, 1.5f);

  const std::vector<unsigned char> whole = BinaryStlBytes(Box());
  // A single missing byte is enough to fail, although every earlier record is complete.
  WriteBytes(path, {whole.begin(), whole.end() - 1});
  FilePtr short_file = Open(path);
  CTL other(0, 0);
  EXPECT_EQ(other.LoadSTLExtOnly(short_file.get(), 0, &ascii), kStlTooManyVertices);
}

}  // namespace stl_read_test

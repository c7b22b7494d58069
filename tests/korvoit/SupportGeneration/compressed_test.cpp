/*
 * Tests the triangle list from three sides: reading and writing its files, building it from
 * triangle bags, and converting binary STL through compress_stl. CtlBytes composes list files in
 * either byte order, including ones whose counts lie, while FillCube and CubeStl deliver the same
 * unit cube as a bag and as STL bytes, so volume, area and vertex count are known in advance.
 * Results are mostly compared as plain records taken from the list through nth. Building relies on
 * mesh state shared across lists, so the tests that call create reset it before and after.
 */
#include "korvoit/SupportGeneration/compressed.h"
#include "korvoit/SupportGeneration/compress_stl.h"
#include "korvoit/SupportGeneration/ctl_file.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/triangle_bag.h"
#include "tests/korvoit/SupportGeneration/support_state.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/korvoit/SupportGeneration/support_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Lets unique_ptr close the stream when a test leaves early through an ASSERT. The deleter is not
// called for a null pointer, so a failed fopen does not reach fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

using TriRecord = std::array<std::int32_t, 4>;  // three indices and the attribute

// A triangle list file written byte by byte at the documented offsets, in
// host order or in the other byte order.
class CtlBytes {
 public:
  // The counts go into the header exactly as given and are never compared with what is appended
  // later, which is how files with false counts are made. Format 3 stores four words per triangle,
  // format 0 a bit-packed index stream.
  CtlBytes(std::int32_t vertices, std::int32_t triangles, std::int32_t format = 3,
           bool reversed = false, std::int32_t units = 1)
      : reversed_(reversed) {
    bytes_.assign(256, '\0');
    Put(0, vertices);
    Put(4, triangles);
    // The matrix holds 4 x 4 floats from offset 8, and diagonal element i is the float at position
    // 5 * i. That gives offsets 8, 28, 48 and 68, ending where the units begin at 72.
    for (int i = 0; i < 4; ++i) PutFloat(8 + 4 * (5 * i), 1.0f);  // identity diagonal
    Put(72, units);
    Put(76, 0);
    Put(160, 121);
    Put(164, format);
  }
  CtlBytes& Vertex(float x, float y, float z) {
    for (float c : {x, y, z}) AppendFloat(c);
    return *this;
  }
  CtlBytes& Triangle(const TriRecord& t) {
    for (std::int32_t word : t) Append(word);
    return *this;
  }
  // Adds one word of a packed index stream. It is encoded like every other value, so a reversed
  // file has these words reversed too.
  CtlBytes& Word(std::uint32_t word) {
    Append(static_cast<std::int32_t>(word));
    return *this;
  }
  // Returns a copy without its last bytes, to imitate a file cut short.
  std::string Cut(std::size_t drop) const { return bytes_.substr(0, bytes_.size() - drop); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string Encode(std::int32_t value) const {
    char raw[4];
    std::memcpy(raw, &value, 4);
    if (reversed_) std::swap(raw[0], raw[3]), std::swap(raw[1], raw[2]);
    return std::string(raw, 4);
  }
  // Overwrites four bytes in place, so the offset must lie inside the 256-byte header. Append is
  // the one that lengthens the file.
  void Put(std::size_t offset, std::int32_t value) { bytes_.replace(offset, 4, Encode(value)); }
  void PutFloat(std::size_t offset, float value) {
    std::int32_t word;
    std::memcpy(&word, &value, 4);
    Put(offset, word);
  }
  void Append(std::int32_t value) { bytes_ += Encode(value); }
  void AppendFloat(float value) {
    std::int32_t word;
    std::memcpy(&word, &value, 4);
    Append(word);
  }
  bool reversed_;
  std::string bytes_;
};

// Unit cube corners and its 12 triangles, counter-clockwise seen from outside.
const float kCorners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                              {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// Two triangles for each side of the cube. For the first, {0, 2, 1}, the edges (1, 1, 0) and (1,
// 0, 0) have the cross product (0, 0, -1), which points down and out of the bottom.
const int kCubeFaces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                               {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};

// Keeps the corners in the order given, since that order is the winding and decides the sign of
// the volume.
R_TRIANGLE MakeTriangle(const float a[3], const float b[3], const float c[3], short attribute) {
  R_TRIANGLE t{};
  const float* corners[3] = {a, b, c};
  for (int k = 0; k < 3; ++k) t.vertex[k] = SbVec3f{corners[k][0], corners[k][1], corners[k][2]};
  t.attribute = attribute;
  return t;
}

// Fills the bag with the cube's 12 triangles, every corner repeated per
// triangle; inward flips the winding.
void FillCube(TriangleBAG& bag, bool inward = false) {
  for (int f = 0; f < 12; ++f) {
    const int* face = kCubeFaces[f];
    // Attributes run from -6 to 5, so a lost sign or a changed triangle order shows up.
    const short attribute = static_cast<short>(f - 6);
    if (inward)
      bag.append(MakeTriangle(kCorners[face[0]], kCorners[face[2]], kCorners[face[1]], attribute));
    else
      bag.append(MakeTriangle(kCorners[face[0]], kCorners[face[1]], kCorners[face[2]], attribute));
  }
}

// A binary STL of the cube (normals zero).
std::string CubeStl(int claimed_count = 12, int records = 12) {
  // An STL has 80 header bytes, a 4-byte count and 50 bytes per triangle: a 12-byte normal, 36
  // bytes of corners and a 2-byte attribute. The claimed count is independent of the records
  // written, so a file can promise more than it holds.
  std::string bytes(80, ' ');
  bytes.append(reinterpret_cast<const char*>(&claimed_count), 4);
  for (int f = 0; f < records; ++f) {
    bytes.append(12, '\0');
    for (int k = 0; k < 3; ++k)
      bytes.append(reinterpret_cast<const char*>(kCorners[kCubeFaces[f][k]]), 12);
    const std::int16_t attribute = static_cast<std::int16_t>(-f);
    bytes.append(reinterpret_cast<const char*>(&attribute), 2);
  }
  return bytes;
}

class CompressedTest : public support_fixture::MeshTempDirTest {
 protected:
  // fp_read of the bytes through a file.
  int Read(COMPRESSED_STL& list, const std::string& bytes) {
    // Every call replaces the same file, so the bytes of an earlier call are gone.
    const fs::path path = Write("in.ctl", bytes);
    FileHandle stream(std::fopen(path.c_str(), "rb"));
    return list.fp_read(stream.get());
  }
  // Copies the triangles out as plain arrays that can be compared in one expression and stay valid
  // when the list changes.
  static std::vector<TriRecord> Triangles(COMPRESSED_STL& list) {
    std::vector<TriRecord> out;
    for (int t = 0; t < list.num_triangles(); ++t) {
      const R_INT4* r = list.nth(t);
      out.push_back({r->v[0], r->v[1], r->v[2], r->attribute});
    }
    return out;
  }
};

// ---------------------------------------------------------------------------
// Reading the triangle list file

TEST_F(CompressedTest, ReadsIndexedTrianglesInEitherByteOrder) {
  for (bool reversed : {false, true}) {
    CtlBytes file(4, 2, 3, reversed);
    file.Vertex(0, 0, 0).Vertex(2, 0, -1).Vertex(0, 3, 0).Vertex(0, 0, 4);
    file.Triangle({0, 2, 1, -2}).Triangle({0, 1, 3, 7});
    if (reversed) {
      std::int32_t marker;
      std::memcpy(&marker, file.bytes().data() + 160, 4);
      // 121 is 0x79, so its bytes reversed read 0x79000000, or 2030043136. This confirms that the
      // test file really is in the other order.
      EXPECT_EQ(marker, 2030043136);
    }
    COMPRESSED_STL list;
    // A successful read returns the number of triangles, not 0.
    ASSERT_EQ(Read(list, file.bytes()), 2) << reversed;
    EXPECT_EQ(list.num_vertices(), 4);
    EXPECT_EQ(list.header.units, 1);
    EXPECT_EQ(list.units, kUnitsMillimetres);
    EXPECT_EQ(list.unit_scale, 39.370079f);
    EXPECT_EQ(list.header.matrix[3][3], 1.0f);
    EXPECT_EQ(list.header.byte_order_marker, 121);
    EXPECT_EQ(list.vertex_array[1].x, 2.0f);
    EXPECT_EQ(list.vertex_array[1].z, -1.0f);
    EXPECT_EQ(Triangles(list), (std::vector<TriRecord>{{0, 2, 1, -2}, {0, 1, 3, 7}})) << reversed;
    // The extents are already current after reading: -1 and 4 are the heights of vertices 1 and 3,
    // and 3 is the y of vertex 2.
    EXPECT_EQ(list.minz, -1.0f);
    EXPECT_EQ(list.maxz, 4.0f);
    EXPECT_EQ(list.maxy, 3.0f);
  }
}

// With 5 vertices the largest index is 4, which needs 3 bits. Two triangles make 6 fields or 18
// bits, hence the shift by 32 - 18 = 14. The packed stream carries no attributes, so they are
// expected as 0.
TEST_F(CompressedTest, ReadsBitPackedIndices) {
  struct Case {
    int vertices;
    std::vector<std::uint32_t> words;
    std::vector<TriRecord> triangles;
  };
  // 5 vertices: 3-bit fields 000 100 001 010 011 100 from the top of word 0.
  // 1 vertex: 0-bit fields, every index 0, one (empty) word.
  const Case cases[] = {
      {5, {0b000100001010011100u << 14}, {{0, 4, 1, 0}, {2, 3, 4, 0}}},
      {1, {0}, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    for (bool reversed : {false, true}) {
      CtlBytes file(c.vertices, 2, 0, reversed);
      for (int v = 0; v < c.vertices; ++v) file.Vertex(static_cast<float>(v), 0, 0);
      for (std::uint32_t w : c.words) file.Word(w);
      COMPRESSED_STL list;
      ASSERT_EQ(Read(list, file.bytes()), 2) << c.vertices << reversed;
      EXPECT_EQ(Triangles(list), c.triangles) << c.vertices << reversed;
    }
  }
}

TEST_F(CompressedTest, MalformedFilesAreRejectedWithoutPartialCounts) {
  // Takes the file by value and returns a copy, so each case extends its own bytes.
  const auto tetra = [](CtlBytes file) {
    return file.Vertex(0, 0, 0).Vertex(1, 0, 0).Vertex(0, 1, 0).Vertex(0, 0, 1);
  };
  struct Case {
    const char* name;
    std::string bytes;
    // Vertices read before the failure remain counted, whereas the triangle count must drop to 0
    // whatever the stage.
    int vertices_kept;
  };
  // Cut(20) removes the 16-byte triangle and 4 bytes of the last vertex; Cut(4) removes just the
  // last word of the second triangle. Index 4 is out of range with 4 vertices, as indices end at
  // 3. The packed case has fields 000 111 001: three bits can hold 7 although there are 5
  // vertices, so the field width alone does not keep an index in range.
  const Case cases[] = {
      {"short header", CtlBytes(4, 1).Cut(100), 0},
      {"bad marker",
       [] {
         // Changing one byte of the marker leaves a value that is 121 in neither byte order.
         std::string b = CtlBytes(4, 1).bytes();
         b[160] = 122;
         return b;
       }(),
       0},
      {"no vertex", CtlBytes(0, 1).bytes(), 0},
      {"no triangle", tetra(CtlBytes(4, 0)).bytes(), 0},
      {"26,000,001 triangles", tetra(CtlBytes(4, 26000001)).bytes(), 0},
      // Within the limit but far beyond the file: refused before any sizing.
      {"counts beyond the file", CtlBytes(26000000, 26000000).bytes(), 0},
      {"cut inside the vertices", tetra(CtlBytes(4, 1)).Triangle({0, 1, 2, 0}).Cut(20), 0},
      {"cut inside the triangles",
       tetra(CtlBytes(4, 2)).Triangle({0, 1, 2, 0}).Triangle({0, 1, 3, 0}).Cut(4), 4},
      {"index equal to the vertex count",
       tetra(CtlBytes(4, 2)).Triangle({0, 1, 2, 0}).Triangle({0, 4, 3, 0}).bytes(), 4},
      {"negative index", tetra(CtlBytes(4, 1)).Triangle({0, -1, 2, 0}).bytes(), 4},
      {"packed index beyond the vertices",
       tetra(CtlBytes(5, 1, 0)).Vertex(1, 1, 1).Word(0b000111001u << 23).bytes(), 5},
      {"packed stream missing", tetra(CtlBytes(4, 1, 0)).bytes(), 4},
  };
  for (const Case& c : cases) {
    COMPRESSED_STL list;
    EXPECT_EQ(Read(list, c.bytes), -1) << c.name;
    EXPECT_EQ(list.num_triangles(), 0) << c.name;
    EXPECT_EQ(list.num_vertices(), c.vertices_kept) << c.name;
    EXPECT_EQ(list.nth(0), nullptr) << c.name;
  }
}

TEST(CtlFileTest, CountLimits) {
  struct Case {
    std::int32_t vertices, triangles;
    bool ok;
  };
  // The limit of 26,000,000 is itself allowed, and both counts must be at least 1.
  const Case cases[] = {{1, 1, true},   {26000000, 26000000, true},
                        {0, 1, false},  {1, 26000001, false},
                        {-1, 5, false}, {INT32_MIN, 5, false}};
  for (const Case& c : cases) {
    CTL_HEADER header;
    header.num_vertices = c.vertices;
    header.num_triangles = c.triangles;
    EXPECT_EQ(ctl_counts_in_range(header), c.ok) << c.vertices << " " << c.triangles;
  }
  // The header must fill exactly the 256 bytes that come before the first vertex in the file.
  EXPECT_EQ(sizeof(CTL_HEADER), 256u);
}

TEST_F(CompressedTest, GetUnitsReadsEitherByteOrderAndRewinds) {
  for (bool reversed : {false, true}) {
    const fs::path path = Write("u.ctl", CtlBytes(4, 1, 3, reversed, 0).bytes());
    FileHandle stream(std::fopen(path.c_str(), "rb"));
    COMPRESSED_STL list;
    EXPECT_EQ(list.get_units(stream.get()), 0) << reversed;
    // The stream is back at the start, so a following fp_read finds the header again.
    EXPECT_EQ(std::ftell(stream.get()), 0);
    EXPECT_EQ(list.units, kUnitsInches);
  }
  // One byte less than a header.
  const fs::path path = Write("short.ctl", std::string(255, '\0'));
  FileHandle stream(std::fopen(path.c_str(), "rb"));
  COMPRESSED_STL list;
  EXPECT_EQ(list.get_units(stream.get()), -1);
}

TEST_F(CompressedTest, WriteThenReadReproducesTheList) {
  CtlBytes file(4, 2, 0);  // packed in, indexed out
  file.Vertex(0, 0, 0).Vertex(1, 0, 0).Vertex(0, 1, 0).Vertex(0.25f, 0.5f, 1);
  // Four vertices need 2-bit fields. 00 10 01 and 00 01 11 are the triangles (0, 2, 1) and (0, 1,
  // 3), 12 bits in all, shifted by 20 to the top of the word.
  file.Word(0b00'10'01'00'01'11u << 20);
  COMPRESSED_STL list;
  ASSERT_EQ(Read(list, file.bytes()), 2);
  // Packed input brings no attributes, so one is set by hand to show that the written file stores
  // it with its sign.
  list.nth(1)->attribute = -300;

  const fs::path out = dir_ / "out.ctl";
  {
    // The inner block closes the file before its size is taken; buffered bytes might otherwise not
    // be on disk yet.
    FileHandle stream(std::fopen(out.c_str(), "wb"));
    ASSERT_EQ(list.write(stream.get()), 0);
  }
  EXPECT_EQ(fs::file_size(out), 256u + 4 * 12 + 2 * 16);
  std::ifstream raw(out, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(raw)), {});
  std::int32_t format;
  std::memcpy(&format, bytes.data() + 164, 4);
  // The list is written in the indexed form although it was read from a packed file.
  EXPECT_EQ(format, 3);

  COMPRESSED_STL again;
  ASSERT_EQ(Read(again, bytes), 2);
  EXPECT_EQ(Triangles(again), (std::vector<TriRecord>{{0, 2, 1, 0}, {0, 1, 3, -300}}));
  EXPECT_EQ(again.vertex_array[3].y, 0.5f);
  EXPECT_EQ(again.units, kUnitsMillimetres);

  COMPRESSED_STL empty;
  FileHandle stream(std::fopen((dir_ / "empty.ctl").c_str(), "wb"));
  // The stream is valid here, so the result 1 is due to the list having nothing to write. The next
  // line has the opposite case, a filled list without a stream.
  EXPECT_EQ(empty.write(stream.get()), 1);
  EXPECT_EQ(list.write(nullptr), 1);
}

// ---------------------------------------------------------------------------
// Building, measuring and cleaning

TEST(CompressedBuildTest, CreateMergesRepeatedCornersOfABox) {
  ResetMeshState();
  TriangleBAG bag(10, 5);
  FillCube(bag);
  COMPRESSED_STL list;
  ASSERT_EQ(list.create(bag, 1e-5, kUnitsInches, 0), 0);
  // The bag holds 36 corners, and merging equal ones leaves the 8 of the cube.
  EXPECT_EQ(list.num_vertices(), 8);
  EXPECT_EQ(list.num_triangles(), 12);
  for (int t = 0; t < 12; ++t) {
    const R_INT4* r = list.nth(t);
    EXPECT_EQ(r->attribute, t - 6);
    for (int k = 0; k < 3; ++k) {
      ASSERT_GE(r->v[k], 0);
      ASSERT_LT(r->v[k], 8);
      // Looks up the coordinates instead of expecting certain indices, so the test does not depend
      // on the order in which create numbers the vertices.
      const SbVec3f& v = list.vertex_array[static_cast<std::uint32_t>(r->v[k])];
      EXPECT_EQ(v.x, kCorners[kCubeFaces[t][k]][0]);
      EXPECT_EQ(v.z, kCorners[kCubeFaces[t][k]][2]);
    }
  }
  EXPECT_DOUBLE_EQ(list.volume(), 1.0);
  EXPECT_DOUBLE_EQ(list.area(), 6.0);

  TriangleBAG inward(10, 5);
  FillCube(inward, true);
  COMPRESSED_STL inside;
  ASSERT_EQ(inside.create(inward, 1e-5, kUnitsInches, 0), 0);
  // The same cube with its winding flipped has the opposite sign, so the volume tells whether the
  // faces point outward.
  EXPECT_DOUBLE_EQ(inside.volume(), -1.0);
  ResetMeshState();
}

TEST(CompressedBuildTest, TrianglesSharingNoCornerAreAValidMesh) {
  ResetMeshState();
  TriangleBAG bag(10, 5);
  for (int t = 0; t < 3; ++t) {
    // The triangles lie 10 units apart and their own corners at least 1 apart, far beyond the
    // merge distance of 1e-5, so 3 x 3 = 9 vertices must remain.
    const float a[3] = {10.0f * t, 0, 0}, b[3] = {10.0f * t + 1, 0, 0}, c[3] = {10.0f * t, 1, 0};
    bag.append(MakeTriangle(a, b, c, 0));
  }
  COMPRESSED_STL list;
  ASSERT_EQ(list.create(bag, 1e-5, kUnitsInches, 0), 0);
  EXPECT_EQ(list.num_vertices(), 9);
  EXPECT_EQ(list.num_triangles(), 3);

  TriangleBAG empty(10, 5);
  // The list still holds three triangles from above, and a failed create must not leave them
  // behind.
  EXPECT_EQ(list.create(empty, 1e-5, kUnitsInches, 0), -1);
  EXPECT_EQ(list.num_triangles(), 0);
  ResetMeshState();
}

TEST(CompressedBuildTest, AreaOfARightTriangle) {
  ResetMeshState();
  TriangleBAG bag(1, 1);
  const float a[3] = {0, 0, 0}, b[3] = {3, 0, 0}, c[3] = {0, 4, 0};
  bag.append(MakeTriangle(a, b, c, 0));
  COMPRESSED_STL list;
  ASSERT_EQ(list.create(bag, 1e-5, kUnitsInches, 0), 0);
  // The value is the square of twice the area: the legs 3 and 4 give a cross product of length 12,
  // and 12 x 12 = 144. The area is half of 12.
  EXPECT_FLOAT_EQ(list.areaX2sq(0), 144.0f);
  EXPECT_DOUBLE_EQ(list.area(), 6.0);
  EXPECT_EQ(list.areaX2sq(1), 0.0f);  // no such triangle
  ResetMeshState();
}

TEST_F(CompressedTest, EliminateDegeneratesMovesTheLastTriangleIn) {
  CtlBytes file(8, 3);
  // The vertices lie on a parabola, so no three are in line. The triangle that repeats index 3 is
  // therefore the only one without area.
  for (int v = 0; v < 8; ++v) file.Vertex(static_cast<float>(v), static_cast<float>(v * v), 0);
  file.Triangle({0, 1, 2, 0}).Triangle({3, 3, 4, 0}).Triangle({5, 6, 7, 0});
  COMPRESSED_STL list;
  ASSERT_EQ(Read(list, file.bytes()), 3);
  list.eliminate_degenerates();
  // The last triangle fills the gap, so order is not kept in general. Vertices 3 and 4 are no
  // longer used by a triangle but stay in the list.
  EXPECT_EQ(Triangles(list), (std::vector<TriRecord>{{0, 1, 2, 0}, {5, 6, 7, 0}}));
  EXPECT_EQ(list.num_vertices(), 8);
}

TEST_F(CompressedTest, ZSortStartsEachTriangleAtItsLowestVertexAndOrdersThem) {
  CtlBytes file(6, 3);
  // Heights: vertex i at z = {2, 1, 1, 0.5, 3, 5}[i].
  for (float z : {2.0f, 1.0f, 1.0f, 0.5f, 3.0f, 5.0f}) file.Vertex(0, 0, z);
  // Rotating the corners keeps their cyclic order and with it the winding. On equal heights the
  // earlier corner wins.
  file.Triangle({0, 1, 2, 10})   // (2, 1, 1): the second vertex wins -> (1, 2, 0)
      .Triangle({4, 5, 3, 11})   // lowest third -> (3, 4, 5)
      .Triangle({5, 4, 0, 12});  // lowest third -> (0, 5, 4)
  COMPRESSED_STL list;
  ASSERT_EQ(Read(list, file.bytes()), 3);
  list.z_sort();
  EXPECT_EQ(list.header.triangle_order, kCtlSortedAscending);
  // The lowest heights are 0.5, 1 and 2, which puts the attributes in the order 11, 10, 12.
  EXPECT_EQ(Triangles(list), (std::vector<TriRecord>{{3, 4, 5, 11}, {1, 2, 0, 10}, {0, 5, 4, 12}}));
  EXPECT_EQ(korvoit::mesh::state().temp_array.blockCount(), 0u);  // the view is dropped again
}

TEST(CompressedBuildTest, ApproximateMergesVerticesWithinTheTargetSpacing) {
  ResetMeshState();
  // The cube with one corner of one triangle moved by 1e-4: nine vertices
  // at a fine merge distance.
  TriangleBAG bag(10, 5);
  FillCube(bag);
  // Triangle 11 is {3, 4, 7}, so its copy of corner 7 moves away from the copies in the other
  // triangles. At a merge distance of 1e-6 it stays a vertex of its own.
  bag[11].vertex[2].x += 1e-4f;
  COMPRESSED_STL list;
  ASSERT_EQ(list.create(bag, 1e-6, kUnitsInches, 0), 0);
  ASSERT_EQ(list.num_vertices(), 9);
  EXPECT_EQ(list.approximate(12), 0);  // not below the triangle count
  EXPECT_EQ(list.approximate(0), 0);
  // A target of 11 is below the 12 triangles, so merging runs. The shifted corner joins its
  // neighbour, taking 9 vertices to 8, but no triangle collapses, so the count stays at 12, above
  // the target.
  EXPECT_EQ(list.approximate(11), 1);
  EXPECT_EQ(list.num_vertices(), 8);
  EXPECT_EQ(list.num_triangles(), 12);
  ResetMeshState();
}

TEST(CompressedBuildTest, ByteSwapRefusesItemsAboveTheBuffer) {
  std::uint32_t words[2] = {0x01020304u, 0x0A0B0C0Du};
  // The arguments are the item count and the item size: two items of 4 bytes, each reversed within
  // itself.
  EXPECT_EQ(COMPRESSED_STL::byte_swap(words, 2, 4), 0);
  EXPECT_EQ(words[1], 0x0D0C0B0Au);
  std::vector<char> big(1001);
  CaptureStdout();
  // A single item is refused here because of its size of 1001 bytes, not because of the count.
  EXPECT_EQ(COMPRESSED_STL::byte_swap(big.data(), 1, 1001), -1);
  EXPECT_EQ(GetCapturedStdout(), "ERROR: Byte swap buffer overflow:\n1001 items\n");
}

// ---------------------------------------------------------------------------
// STL input and the conversion entry

int RunCompress(std::vector<std::string> args) {
  // The program name goes in before the pointers are taken, because inserting can move the
  // strings. They stay owned by args, which outlives the call.
  args.insert(args.begin(), "compress_stl");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return compress_stl(static_cast<int>(argv.size()), argv.data());
}

TEST_F(CompressedTest, CompressStlAppendsEverySolidBesideTheStl) {
  // A folder with a dot: the .ctl lands beside the STL all the same.
  const fs::path stl = Write("job.v2/part.stl", CubeStl() + CubeStl());
  ASSERT_EQ(RunCompress({stl.string(), "MM", "-dist", "0.0001"}), 0);
  const fs::path ctl = dir_ / "job.v2" / "part.ctl";
  ASSERT_TRUE(fs::exists(ctl));
  FileHandle stream(std::fopen(ctl.c_str(), "rb"));
  for (int solid = 0; solid < 2; ++solid) {
    COMPRESSED_STL list;
    // Both reads use one stream, so the second starts where the first list ended. Success on both
    // shows that the solids were appended and not overwritten.
    ASSERT_EQ(list.fp_read(stream.get()), 12) << solid;
    EXPECT_EQ(list.num_vertices(), 8);
    EXPECT_EQ(list.units, kUnitsMillimetres);
    // CubeStl gives triangle f the attribute -f, so the last one proves that order and sign
    // survive the conversion.
    EXPECT_EQ(list.nth(11)->attribute, -11);
    EXPECT_DOUBLE_EQ(list.volume(), 1.0);
  }
}

TEST_F(CompressedTest, ReadStlReportsMissingTriangles) {
  const fs::path stl = Write("cut.stl", CubeStl(12, 5));
  FileHandle stream(std::fopen(stl.c_str(), "rb"));
  COMPRESSED_STL list;
  CaptureStdout();
  // The count promises 12 triangles and 5 records follow, so 7 are reported missing and none are
  // kept.
  EXPECT_EQ(list.read_stl_new(stream.get(), 0, 0, 1e-5), -4);
  EXPECT_EQ(GetCapturedStdout(), "Warning: 7 triangles are missing in the STL file.\n");
  EXPECT_EQ(list.num_triangles(), 0);
  EXPECT_EQ(list.read_stl_new(stream.get(), 0, 0, 1e-5), -1);  // at the end

  // Two billion is above the limit of 26,000,000 and is refused with the same code as a count of 0
  // below.
  const fs::path bogus = Write("bogus.stl", CubeStl(2000000000, 1));
  FileHandle big(std::fopen(bogus.c_str(), "rb"));
  EXPECT_EQ(list.read_stl_new(big.get(), 0, 0, 1e-5), -2);  // beyond any triangle list
  const fs::path none = Write("none.stl", CubeStl(0, 0));
  FileHandle zero(std::fopen(none.c_str(), "rb"));
  EXPECT_EQ(list.read_stl_new(zero.get(), 0, 0, 1e-5), -2);
}

TEST_F(CompressedTest, CompressStlArgumentErrors) {
  // The file exists, so the suffix error cannot stem from a failed open. The path without a suffix
  // names no file at all, yet its message is about the name, so names are checked first.
  Write("part.txt", "x");
  struct Case {
    std::vector<std::string> args;
    std::string output;
  };
  const std::string missing = (dir_ / "missing.stl").string();
  const std::string txt = (dir_ / "part.txt").string();
  const std::string bare = (dir_ / "part").string();
  const Case cases[] = {
      {{"x.stl", "MM", "-version"}, "2.0f\n"},
      {{"x.stl"},
       "Usage compress_stl file.stl [INCH | MM ] [ options ] \n Options are: \n"
       " -debug, -verbose, -version, -reportstatus \n"
       " -open for compressing non-closed volumes (more memory used) \n"
       " -dist <collapse dist> for distance to consider to vertices identical\n"},
      {{bare, "MM"},
       "ERROR: Empty file name and/or suffix passed to compress_stl:\n" + bare + "\n"},
      {{txt, "MM"}, "ERROR: File suffix must be 'stl':\n" + txt + "\n"},
      {{missing, "INCH"}, "ERROR: Trouble opening file:\n" + missing + "\n"},
  };
  for (const Case& c : cases) {
    CaptureStdout();
    // A version request, wrong usage and a missing file all return 1, so the printed text is what
    // tells them apart.
    EXPECT_EQ(RunCompress(c.args), 1) << c.args[0];
    EXPECT_EQ(GetCapturedStdout(), c.output) << c.args[0];
  }
}

}  // namespace

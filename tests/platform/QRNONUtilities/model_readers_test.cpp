// Our own STL and PLY readers, through ReadModelBuffer: the crafted files
// readers have tripped over, every PLY type and encoding, and STL's blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/QRNONUtilities/ModelLoadError.h"
#include "platform/QRNONUtilities/QRNModelFileReader.h"
#include "tests/platform/QRNONUtilities/model_files.h"

namespace {

using model_fixtures::PlyBody;
using model_fixtures::PlyCube;
using model_fixtures::PlyEncoding;

QRNModelReadResult Read(const std::string& bytes, const std::string& extension,
                        bool colours = false, const QRNModelLoadLimits& limits = {}) {
  QRNModelReadOptions options;
  options.fileColours = colours;
  options.limits = limits;
  return ReadModelBuffer({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                         extension, options);
}

int Triangles(const QRNModelReadResult& result) {
  int triangles = 0;
  for (const QRNLoadedMesh& loaded : result.meshes) triangles += loaded.mesh.TriangleCount();
  return triangles;
}

// The unit cube, welded: eight corners, twelve valid triangles.
void ExpectCube(const QRNModelReadResult& result) {
  ASSERT_EQ(result.status, kModelLoadSuccess);
  ASSERT_EQ(result.meshes.size(), 1u);
  const ON_Mesh& mesh = result.meshes[0].mesh;
  EXPECT_EQ(mesh.VertexCount(), 8);
  EXPECT_EQ(mesh.TriangleCount(), 12);
  EXPECT_TRUE(mesh.IsValid());
  EXPECT_TRUE(mesh.HasVertexNormals());
  // 0 and 1 are exact in every coordinate type the tests use, so plain equality holds without a
  // tolerance.
  for (const ON_3fPoint& p : mesh.m_V)
    for (float c : {p.x, p.y, p.z}) EXPECT_TRUE(c == 0 || c == 1) << c;
}

TEST(PlyReader, CraftedFilesAreRefusedOrReadWhole) {
  for (const auto& file : model_fixtures::CraftedPlyFiles()) {
    SCOPED_TRACE(file.name);
    const QRNModelReadResult result = Read(file.bytes, "ply");
    EXPECT_EQ(result.status, file.status);
    EXPECT_EQ(Triangles(result), file.triangles);
    for (const QRNLoadedMesh& loaded : result.meshes) EXPECT_TRUE(loaded.mesh.IsValid());
  }
}

TEST(PlyReader, EveryTypeInEveryEncodingGivesTheSameCube) {
  // Each row changes the coordinate, count and index type together, so the types are covered
  // without trying every combination. The cube suits even the narrowest of them: coordinates are 0
  // or 1, the count is 3 and indices go up to 7. The last two rows use the names that spell out
  // the width.
  const struct {
    const char *coordinate, *count, *index;
  } types[] = {{"float", "uchar", "int"},     {"double", "ushort", "uint"},
               {"int", "uint", "int"},        {"char", "char", "short"},
               {"short", "short", "ushort"},  {"uchar", "int", "uchar"},
               {"float32", "uint8", "int32"}, {"float64", "int16", "uint32"}};
  for (const PlyEncoding encoding : model_fixtures::kPlyEncodings)
    for (const auto& t : types) {
      SCOPED_TRACE(model_fixtures::PlyEncodingName(encoding) + " " + t.coordinate + " " + t.count +
                   " " + t.index);
      ExpectCube(Read(PlyCube{encoding, t.coordinate, t.count, t.index}.File(), "ply"));
    }
}

TEST(PlyReader, VertexColoursOfEveryTypeWhenAsked) {
  // Integers are scaled by their type's largest value and reals are taken from 0 to 1. For ushort,
  // 32896 / 65535 * 255 = 128 exactly; for float, 0.5 * 255 = 127.5 rounds up to 128 and 0.25 *
  // 255 = 63.75 to 64. In the double row 7.0 is held to 1 and -1.0 to 0, giving 255 and 0. With no
  // alpha property the colour is opaque, alpha 255.
  const struct {
    const char* type;
    double red, half, alpha;  // full red, half green, the alpha
    bool has_alpha;
    ON_Color colour;
  } cases[] = {
      {"uchar", 255, 128, 64, true, ON_Color(255, 128, 0, 64)},
      {"ushort", 65535, 32896, 0, false, ON_Color(255, 128, 0, 255)},
      {"float", 1.0, 0.5, 0.25, true, ON_Color(255, 128, 0, 64)},
      {"double", 7.0, 0.5, -1.0, true, ON_Color(255, 128, 0, 0)},  // clamped
  };
  for (const PlyEncoding encoding : model_fixtures::kPlyEncodings)
    for (const auto& c : cases) {
      SCOPED_TRACE(model_fixtures::PlyEncodingName(encoding) + " " + c.type);
      const PlyCube cube{encoding};
      const std::string type = c.type;
      std::string vertex =
          "element vertex 8\nproperty float x\nproperty float y\n"
          "property float z\nproperty " +
          type + " red\nproperty " + type + " green\nproperty " + type + " blue\n";
      // Properties are declared in the order in which the values are put below, since a record is
      // read by position.
      if (c.has_alpha) vertex += "property " + type + " alpha\n";
      PlyBody body(encoding);
      for (const auto& p : model_fixtures::CubeCorners()) {
        for (float v : p) body.Put("float", v);
        body.Put(type, c.red).Put(type, c.half).Put(type, 0);
        if (c.has_alpha) body.Put(type, c.alpha);
        body.EndRecord();
      }
      const std::string file = cube.Header(vertex + cube.FaceElement()) + body.bytes + cube.Faces();
      const QRNModelReadResult coloured = Read(file, "ply", true);
      ExpectCube(coloured);
      // A failed ASSERT in ExpectCube returns from that helper only, so the test gets here even
      // without a mesh.
      if (coloured.meshes.empty()) continue;
      ASSERT_TRUE(coloured.meshes[0].mesh.HasVertexColors());
      for (const ON_Color& colour : coloured.meshes[0].mesh.m_C) EXPECT_EQ(colour, c.colour);
      // The same bytes without colours asked for must still give the cube, so the colour values
      // have to be stepped over correctly.
      const QRNModelReadResult plain = Read(file, "ply", false);
      ExpectCube(plain);
      if (!plain.meshes.empty()) {
        EXPECT_FALSE(plain.meshes[0].mesh.HasVertexColors());
      }
    }
}

TEST(StlReader, TextBlocksAreMeshesAndFaultsAreRefused) {
  const std::string cube = model_fixtures::AsciiStlCube();
  const std::string triangle =
      "solid  second part \n facet normal 0 0 1\n  outer loop\n   vertex 5 5 5\n"
      "   vertex 6 5 5\n   vertex 5 6 5\n  endloop\n endfacet\nendsolid second part\n";
  const QRNModelReadResult two = Read(cube + triangle, "stl");
  ASSERT_EQ(two.status, kModelLoadSuccess);
  ASSERT_EQ(two.meshes.size(), 2u);
  EXPECT_EQ(two.meshes[0].name, ON_wString("cube"));
  // The block's name has extra spaces before and after it in the file; only the one inside the
  // name is kept.
  EXPECT_EQ(two.meshes[1].name, ON_wString("second part"));
  EXPECT_EQ(two.meshes[0].mesh.VertexCount(), 8);
  EXPECT_EQ(two.meshes[1].mesh.TriangleCount(), 1);

  std::string crlf;
  for (char c : cube) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  std::string nan = cube, huge = cube, word = cube, corners = cube, no_end = cube;
  // Each replacement is as long as the eight characters it covers, so the rest of the file stays
  // where it was. A value that is read but cannot be used makes a bad model, as do nan and 1e999,
  // which is beyond a double's range; a word that is no number, as 1,000000, makes a malformed
  // file.
  nan.replace(nan.find("vertex ") + 7, 8, "nan     ");
  huge.replace(huge.find("vertex ") + 7, 8, "1e999   ");
  word.replace(word.find("vertex ") + 7, 8, "1,000000");
  const std::size_t first = corners.find("   vertex");
  // Cuts from the first vertex line up to the next, which leaves the first facet with two corners.
  corners.erase(first, corners.find("   vertex", first + 1) - first);
  no_end.resize(no_end.find("endsolid"));
  const struct {
    const char* name;
    std::string bytes;
    int status, triangles;
  } cases[] = {
      {"crlf", crlf, kModelLoadSuccess, 12},
      {"no endsolid at the end", no_end, kModelLoadSuccess, 12},
      {"nan", nan, kModelLoadBadModel, 0},
      {"out of range", huge, kModelLoadBadModel, 0},
      {"comma", word, kModelLoadMalformed, 0},
      {"two corners", corners, kModelLoadMalformed, 0},
      {"empty block", "solid a\nendsolid a\n", kModelLoadMalformed, 0},
      {"text after the block", cube + "the end\n", kModelLoadMalformed, 0},
      {"cut in a facet", cube.substr(0, cube.size() / 2 + 20), kModelLoadMalformed, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QRNModelReadResult result = Read(c.bytes, "stl");
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(Triangles(result), c.triangles);
  }
}

// Many small blocks, empty ones among them, then a block of many corners:
// each small mesh keeps room for its own triangles only, not for the rest
// of the file, and the last is welded whole however small it started.
TEST(StlReader, ManySmallBlocksKeepRoomForTheirOwnTrianglesOnly) {
  // A right triangle in the plane z = 0. Neighbours along X share a corner: facet(0, 0) and
  // facet(1, 0) both have (1, 0).
  const auto facet = [](int x, int y) {
    const auto corner = [](int cx, int cy) {
      return "vertex " + std::to_string(cx) + " " + std::to_string(cy) + " 0\n";
    };
    return "facet normal 0 0 1\nouter loop\n" + corner(x, y) + corner(x + 1, y) + corner(x, y + 1) +
           "endloop\nendfacet\n";
  };
  constexpr int kSmall = 2000;
  constexpr int kStrip = 300;  // triangles of the last block, two rows of corners
  std::string file;
  for (int b = 0; b < kSmall; ++b)
    file += "solid a\n" + facet(b, 0) + "endsolid a\nsolid e\nendsolid e\n";
  file += "solid strip\n";
  for (int t = 0; t < kStrip; ++t) file += facet(t, 0);
  file += "endsolid strip\n";

  QRNModelLoadLimits room;
  // Exactly the number of blocks with triangles, 2000 small ones and the strip. If empty blocks
  // counted, the limit would be reached early and blocks would be joined.
  room.maxMeshes = kSmall + 1;
  const QRNModelReadResult result = Read(file, "stl", false, room);
  ASSERT_EQ(result.status, kModelLoadSuccess);
  ASSERT_EQ(result.meshes.size(), std::size_t{kSmall} + 1);
  for (std::size_t m = 1; m < kSmall; ++m) {
    const ON_Mesh& mesh = result.meshes[m].mesh;
    ASSERT_EQ(mesh.TriangleCount(), 1);
    // One triangle needs 1 face and 3 vertices. The bounds leave some slack for growth but are far
    // below the 2300 triangles of the whole file.
    ASSERT_LE(mesh.m_F.Capacity(), 4) << "mesh " << m;
    ASSERT_LE(mesh.m_V.Capacity(), 16) << "mesh " << m;
  }
  // 300 triangles have 900 corners; since each shares (t + 1, 0) with the next, welding leaves 301
  // + 300 = 601.
  const ON_Mesh& strip = result.meshes.back().mesh;
  EXPECT_EQ(strip.TriangleCount(), kStrip);
  EXPECT_EQ(strip.VertexCount(),
            2 * kStrip + 1);  // (t, 0) for t <= kStrip and (t, 1) for t < kStrip
}

// Blocks past the last mesh allowed join it, empty blocks counting for
// nothing: every triangle stays, in as many meshes as allowed.
TEST(StlReader, BlocksPastTheMeshLimitJoinTheLastMesh) {
  std::string file;
  for (int b = 0; b < 5; ++b) {
    const std::string name(1, static_cast<char>('a' + b));
    file += "solid " + name + "\nfacet normal 0 0 1\nouter loop\n";
    // The block number is the height, so triangles of different blocks have no corner in common
    // and stay apart when joined.
    for (const char* corner : {"0 0 ", "1 0 ", "0 1 "})
      file += std::string("vertex ") + corner + std::to_string(b) + "\n";
    file += "endloop\nendfacet\nendsolid " + name + "\nsolid empty\nendsolid empty\n";
  }
  // With a limit of 3, a and b keep their own meshes and c takes in d and e, giving 1, 1 and 3
  // triangles. A joined mesh keeps the name of its first block.
  const struct {
    std::uint64_t maxMeshes;
    std::vector<int> triangles;
    std::string names;
  } cases[] = {{1, {5}, "a"},
               {3, {1, 1, 3}, "abc"},
               {5, {1, 1, 1, 1, 1}, "abcde"},
               {1000, {1, 1, 1, 1, 1}, "abcde"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maxMeshes);
    QRNModelLoadLimits limits;
    limits.maxMeshes = c.maxMeshes;
    const QRNModelReadResult result = Read(file, "stl", false, limits);
    ASSERT_EQ(result.status, kModelLoadSuccess);
    std::vector<int> triangles;
    std::string names;
    for (const QRNLoadedMesh& loaded : result.meshes) {
      triangles.push_back(loaded.mesh.TriangleCount());
      names += loaded.name.Utf8();
    }
    EXPECT_EQ(triangles, c.triangles);
    EXPECT_EQ(names, c.names);
  }
}

TEST(StlReader, BinaryCountIsBoundedByTheBytes) {
  // The count is in bytes 80 to 83, lowest byte first, so for numbers this small writing byte 80
  // alone changes it.
  std::string file = model_fixtures::BinaryStlCube();
  const QRNModelReadResult cube = Read(file, "stl");
  ExpectCube(cube);
  EXPECT_EQ(cube.meshes[0].name, ON_wString(""));
  // Thirteen announced, twelve there: no longer exactly a binary STL, and
  // not one that holds its count.
  file[80] = 13;
  // Thirteen records would need 84 + 50 * 13 = 734 bytes, and the file has 684.
  EXPECT_EQ(Read(file, "stl").status, kModelLoadMalformed);
  file[80] = 0;  // none announced, twelve there
  EXPECT_EQ(Read(file, "stl").status, kModelLoadMalformed);
  // The right count goes back first, so the extra bytes are the only difference from the cube that
  // was read above.
  file[80] = 12;
  file += std::string(7, '\0');  // bytes after the records are no concern
  ExpectCube(Read(file, "stl"));
}

}  // namespace

/*
 * Checks how a model gets from an STL file to the enciphered work STL: format detection, the ASCII
 * and binary readers, transforms, stage file names and the written layout. Most inputs are built
 * byte by byte in a temporary folder, so that a single count, length or line ending can be made
 * wrong on purpose. A binary STL has an 80-byte header, a 4-byte little-endian count and 50 bytes
 * per triangle, so records start at byte 84; in the work STL they start at 88. Tests that write
 * follow the order read, name, transform, write, and then decipher the result to compare it with
 * the source mesh.
 */
#include "korvoit/job/VelmoraModel.h"

#include "tests/korvoit/job/job_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace velmora_model_test {

namespace fs = std::filesystem;
using namespace work_stl_fixture;
using namespace job_fixture;
using Velmora::Model;

class ModelTest : public TempDirTest {};

std::vector<unsigned char> Bytes(const std::string& text) {
  return std::vector<unsigned char>(text.begin(), text.end());
}

// The search resumes behind the inserted text, so a replacement that contains the searched text,
// such as a line feed turned into two, is not replaced again and the loop ends. The searched text
// must not be empty.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// A file that starts with "solid" may still be binary, so the count decides when the text alone
// does not: it has to fit into the file, but bytes may follow the last record.
TEST_F(ModelTest, DetectsTheFormatFromTheFirstWordAndTheBinaryCount) {
  std::vector<unsigned char> solidWithTail = BinaryStlBytes(Box(), "solid part");
  // The box has 12 triangles, so its file takes 84 + 12 * 50 = 684 bytes; with the tail it has
  // 691, more than the count asks for, and still counts as binary.
  solidWithTail.resize(solidWithTail.size() + 7, 0);
  std::vector<unsigned char> solidCountTooLarge = BinaryStlBytes(Box(), "solid part");
  // Byte 80 is the low byte of the count. 13 triangles would need 734 bytes but only 684 are
  // there, so the word "solid" decides and the file is taken as ASCII.
  solidCountTooLarge[80] = 13;
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    bool ascii;
  };
  const Case cases[] = {
      {"plain", Bytes("solid x\nfacet normal 0 0 1\n"), true},
      {"upper case", Bytes("SOLID x\n  FACET normal 0 0 1\n"), true},
      {"tab before facet", Bytes("solid x\n\tfacet normal 0 0 1\n"), true},
      {"crlf after lone solid", Bytes("solid\r\nfacet normal 0 0 1\r\n"), true},
      {"blank line after solid", Bytes("solid x\n\n" + std::string(100, ' ') + "\nfacet\n"), true},
      {"no facet", Bytes("solid x\nendsolid x\n"), true},
      {"blanks before solid", Bytes("  solid x\n"), true},
      {"solid glued to a word", Bytes("solidx\nfacet normal 0 0 1\n"), false},
      {"binary with solid header", BinaryStlBytes(Box(), "solid part"), false},
      {"binary with solid header and a tail", solidWithTail, false},
      {"solid header, count beyond the file", solidCountTooLarge, true},
      {"binary", BinaryStlBytes(Box(), "part"), false},
      {"empty", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path("part.stl"), c.bytes);
    EXPECT_EQ(Model::IsSTLFileASCII(Path("part.stl")), c.ascii);
  }
  EXPECT_FALSE(Model::IsSTLFileASCII(Path("missing.stl")));
}

TEST_F(ModelTest, ReadsTheSameBoxFromEveryFormat) {
  const Mesh box = Box(2.0f, 1.0f);
  const std::string ascii = AsciiStlText(box);
  // The 26 characters and 54 blanks make up the 80 bytes of a binary header. A model read from
  // ASCII gets this fixed text, not the name on its solid line.
  const std::string asciiHeader = std::string("Korvo Software Dralvik Inc") + std::string(54, ' ');
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    std::string header;
  };
  // The ASCII variants differ only in white space: the last one has tabs for blanks and an empty
  // line after each line, and must still give the same twelve triangles.
  const Case cases[] = {
      {"binary", BinaryStlBytes(box, "exported"), "exported"},
      {"binary with solid header", BinaryStlBytes(box, "solid exported"), "solid exported"},
      {"ascii", Bytes(ascii), asciiHeader},
      {"ascii with crlf", Bytes(Replace(ascii, "\n", "\r\n")), asciiHeader},
      {"ascii with tabs", Bytes(Replace(Replace(ascii, " ", "\t"), "\n", "\n\n")), asciiHeader},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path("box.stl"), c.bytes);
    Model model(0.2f, Velmora::PART_MODEL, 1);
    ASSERT_EQ(model.ReadSTL(Path("box.stl")), 0) << model.lastError;
    ASSERT_EQ(model.triangles.size(), 12u);
    EXPECT_EQ(model.triangleCount, 12u);
    for (int a = 0; a < 3; ++a) {
      EXPECT_FLOAT_EQ(model.extentsMin[a], 1.0f);
      EXPECT_FLOAT_EQ(model.extentsMax[a], 3.0f);
    }
    // Only as many bytes as the expected text has are compared, so what follows a short header
    // such as "exported" is not checked here.
    EXPECT_EQ(std::string(model.header.begin(), model.header.begin() + c.header.size()), c.header);
  }
}

TEST_F(ModelTest, RefusesBinaryFilesShorterThanTheirCount) {
  std::vector<unsigned char> box = BinaryStlBytes(Box());
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
  };
  std::vector<unsigned char> oneMore = box;
  // The count now asks for 84 + 13 * 50 = 734 bytes where the file has 684.
  oneMore[80] = 13;
  std::vector<unsigned char> huge = box;
  // Here the needed size must be worked out in more than 32 bits: 84 + 50 * (2^32 - 1) would wrap
  // to 34 and seem to fit into the file.
  huge[80] = huge[81] = huge[82] = huge[83] = 0xff;
  std::vector<unsigned char> cutRecord = box;
  cutRecord.resize(cutRecord.size() - 1);
  const Case cases[] = {
      {"count one above the records", oneMore},
      {"count of 2^32 - 1", huge},
      {"last record cut", cutRecord},
      {"head cut", std::vector<unsigned char>(box.begin(), box.begin() + 83)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path("short.stl"), c.bytes);
    Model model(0.2f, Velmora::PART_MODEL, 1);
    EXPECT_EQ(model.ReadSTL(Path("short.stl")), Velmora::kStlCutShort);
    EXPECT_TRUE(model.triangles.empty());
    EXPECT_FALSE(model.lastError.empty());
    // The buffer form checks the same way.
    Model fromBuffer;
    EXPECT_EQ(fromBuffer.ReadBinarySTL(c.bytes.data(), static_cast<int>(c.bytes.size())),
              Velmora::kStlCutShort);
    EXPECT_TRUE(fromBuffer.triangles.empty());
  }
  // A file that cannot be opened has its own status, apart from one that is too short.
  Model missing;
  EXPECT_EQ(missing.ReadSTL(Path("missing.stl")), Velmora::kStlCannotOpen);
  EXPECT_FALSE(missing.lastError.empty());
}

// A binary STL of count records whose corners and attributes follow from
// the record's index, so that a record read into the wrong place shows; the
// smallest x and largest y lie in the last record.
std::vector<unsigned char> IndexedStl(std::uint32_t count) {
  // The count is widened before the multiplication, so the size is not computed in 32 bits. The
  // zero fill also leaves each record's normal at zero.
  std::vector<unsigned char> bytes(84 + 50 * std::size_t{count}, 0);
  std::memcpy(bytes.data(), "indexed", 7);
  std::memcpy(bytes.data() + 80, &count, 4);
  for (std::uint32_t i = 0; i < count; ++i) {
    unsigned char* record = bytes.data() + 84 + 50 * std::size_t{i};
    const float f = static_cast<float>(i);
    // Three corners of x, y, z. For index i the smallest x is -i and the largest y is i + 2, which
    // is where the expected extents -(count - 1) and count + 1 come from.
    const float corners[9] = {-f, f, 0.5f, 1.0f - f, f, -0.0f, -f, f + 2.0f, f * 0.25f};
    std::memcpy(record + 12, corners, sizeof corners);
    // The cast keeps the low 16 bits: index 9363 gives 65541, stored as 5. The test applies the
    // same cast to its expected value.
    const std::uint16_t attribute = static_cast<std::uint16_t>(i * 7);
    std::memcpy(record + 48, &attribute, 2);
  }
  return bytes;
}

TEST_F(ModelTest, BinaryReadsAgreeWhateverThePiecesAndTheSource) {
  const std::uint32_t piece = static_cast<std::uint32_t>(Velmora::kStlPieceTriangles);
  // The counts lie on and next to multiples of the piece size, where a wrong split would lose or
  // repeat a record; 2 * piece + 1 leaves a single record beyond two full pieces.
  for (const std::uint32_t count : {0u, 1u, piece - 1, piece, piece + 1, 2 * piece + 1}) {
    SCOPED_TRACE(count);
    const std::vector<unsigned char> bytes = IndexedStl(count);
    WriteBytes(Path("indexed.stl"), bytes);
    Model one;
    // The one-thread read is checked against the formula first and then serves as the reference
    // for the other three.
    ASSERT_EQ(one.ReadBinarySTL(Path("indexed.stl"), 1), 0) << one.lastError;
    ASSERT_EQ(one.triangles.size(), count);
    for (std::uint32_t i = 0; i < count; ++i) {
      const Velmora::Triangle& t = one.triangles[i];
      const float f = static_cast<float>(i);
      ASSERT_EQ(t.vertices[0][0], -f) << i;
      ASSERT_EQ(t.vertices[2][1], f + 2.0f) << i;
      ASSERT_EQ(t.attribute, static_cast<std::uint16_t>(i * 7)) << i;
    }
    // An empty file has no last record, and count - 1 would wrap around for an unsigned zero.
    if (count > 0) {
      EXPECT_EQ(one.extentsMin[0], -static_cast<float>(count - 1));
      EXPECT_EQ(one.extentsMax[1], static_cast<float>(count + 1));
    }

    // A pipe is read in turn: the same triangles from the one-thread way.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // The writer needs a thread of its own: a pipe holds only a limited number of bytes, so
    // writing everything before the read starts could block forever.
    std::thread writer([&] {
      std::size_t at = 0;
      while (at < bytes.size()) {
        // write may take fewer bytes than offered, so the loop goes on from where the last call
        // stopped.
        const ssize_t put = ::write(ends[1], bytes.data() + at, bytes.size() - at);
        if (put <= 0) break;
        at += static_cast<std::size_t>(put);
      }
      ::close(ends[1]);
    });
    Model piped;
    const int pipedStatus = piped.ReadBinarySTL("/dev/fd/" + std::to_string(ends[0]), 3);
    // Join before the read end is closed, as a write to a pipe without a reader raises SIGPIPE,
    // and before the ASSERT, as returning with a joinable thread ends the process.
    writer.join();
    ::close(ends[0]);
    ASSERT_EQ(pipedStatus, 0) << piped.lastError;

    Model pieced, buffered;
    ASSERT_EQ(pieced.ReadBinarySTL(Path("indexed.stl"), 3), 0) << pieced.lastError;
    ASSERT_EQ(buffered.ReadBinarySTL(bytes.data(), static_cast<int>(bytes.size())), 0);
    for (const Model* other : {&pieced, &buffered, &piped}) {
      ASSERT_EQ(other->triangles.size(), count);
      EXPECT_EQ(other->triangleCount, count);
      for (std::uint32_t i = 0; i < count; ++i) {
        const Velmora::Triangle& a = one.triangles[i];
        const Velmora::Triangle& b = other->triangles[i];
        // Comparing bytes is stricter than comparing floats: it tells the -0.0 in the second
        // corner from 0.0, and it would accept equal NaN patterns.
        ASSERT_EQ(std::memcmp(a.vertices, b.vertices, sizeof a.vertices), 0) << i;
        ASSERT_EQ(std::memcmp(a.normal, b.normal, sizeof a.normal), 0) << i;
        ASSERT_EQ(a.attribute, b.attribute) << i;
      }
      EXPECT_EQ(std::memcmp(one.extentsMin, other->extentsMin, sizeof one.extentsMin), 0);
      EXPECT_EQ(std::memcmp(one.extentsMax, other->extentsMax, sizeof one.extentsMax), 0);
    }
  }
}

// Of the three facet lines in the first file two give triangles: the one with a missing coordinate
// and the one without a loop.
TEST_F(ModelTest, AsciiReaderKeepsOddFacetsAndRefusesACutOffFacet) {
  WriteBytes(Path("odd.stl"),
             Bytes("solid odd\n"
                   "facet normal 0 0 1\n outer loop\n  vertex 1 2 3\n  vertex 4 5\n  vertex 7 8 9\n"
                   " endloop\nendfacet\n"
                   "facet normal 0 0 1 x\n outer loop\n  vertex 9 9 9\n"  // six pieces: skipped
                   "facet normal 0 1 0\nendfacet\n"                       // no loop: at origin
                   "endsolid odd\n"));
  Model model;
  ASSERT_EQ(model.ReadSTL(Path("odd.stl")), 0);
  ASSERT_EQ(model.triangles.size(), 2u);
  EXPECT_FLOAT_EQ(model.triangles[0].vertices[1][2], 0.0f);  // missing coordinate
  EXPECT_FLOAT_EQ(model.triangles[0].vertices[2][0], 7.0f);
  // The corners (1,2,3), (4,5,0) and (7,8,9) have a cross product of (36,-36,0), so a recomputed
  // normal would have z = 0 and not 1.
  EXPECT_FLOAT_EQ(model.triangles[0].normal[2], 1.0f);  // the file's normal is kept
  for (const auto& corner : model.triangles[1].vertices)
    for (float c : corner) EXPECT_EQ(c, 0.0f);

  WriteBytes(Path("cut.stl"),
             Bytes("solid cut\nfacet normal 0 0 1\n outer loop\n  vertex 1 2 3\n"));
  // The same model is used again on purpose: a failed read must also drop the two triangles left
  // from the file before.
  EXPECT_EQ(model.ReadSTL(Path("cut.stl")), Velmora::kStlCutShort);
  EXPECT_TRUE(model.triangles.empty());

  // A valid text without facets is an empty ASCII model, not a short binary.
  WriteBytes(Path("empty.stl"),
             Bytes("solid empty\n" + std::string(120, ' ') + "\nendsolid empty\n"));
  EXPECT_EQ(model.ReadSTL(Path("empty.stl")), 0) << model.lastError;
  EXPECT_TRUE(model.triangles.empty());
}

TEST_F(ModelTest, ZeroAreaTrianglesGetAZeroNormal) {
  // The first triangle has its corners on one line, the second has them all in one point. Both
  // have a cross product of length zero, and dividing by that length would give NaN.
  const Mesh flat = {Triangle{{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, 0},
                     Triangle{{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 0}};
  std::vector<unsigned char> bytes = HeaderField("flat");
  bytes.resize(84 + 100, 0);  // the fixture's records would carry NaN normals; ours are zeros
  bytes[80] = 2;
  for (std::size_t i = 0; i < 2; ++i)
    for (int k = 0; k < 3; ++k)
      std::memcpy(bytes.data() + 84 + 50 * i + 12 + 12 * k, flat[i].v[k], 12);
  WriteBytes(Path("flat.stl"), bytes);
  Model model(0.2f, Velmora::PART_MODEL, 1);
  ASSERT_EQ(model.ReadSTL(Path("flat.stl")), 0);
  model.setModelWorkName(Path("flat.stl"));
  ASSERT_EQ(model.WriteSTL(), 0) << model.lastError;
  const std::vector<unsigned char> plain = DecipheredFile(model.workName);
  for (std::size_t i = 0; i < 2; ++i) {
    for (int a = 0; a < 3; ++a) {
      EXPECT_EQ(model.triangles[i].normal[a], 0.0f);
      // The normal is checked in the file as well as in memory. Records start at 88 in the work
      // STL, with the normal in their first 12 bytes.
      EXPECT_EQ(F32At(plain, 88 + 50 * i + 4 * static_cast<std::size_t>(a)), 0.0f);
    }
  }
}

TEST_F(ModelTest, WorkStlLayoutAndRoundTrip) {
  struct Case {
    int triangles;
    std::size_t fileSize;
  };
  // 88 + 50 n rounded up to whole cipher blocks.
  const Case cases[] = {{0, 88}, {1, 144}, {4, 288}, {5, 344}};
  // One triangle needs 88 + 50 = 138 bytes and is rounded up to 144, five need 338 and become 344.
  // None (88) and four (288) already fill whole 8-byte blocks, so no extra block may be added.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.triangles);
    const Mesh mesh = SeparateTriangles(c.triangles);
    WriteBinaryStl(Path("part.stl"), mesh, "source header");
    Model model(0.2f, Velmora::PART_MODEL, 1);
    ASSERT_EQ(model.ReadSTL(Path("part.stl")), 0);
    model.setModelWorkName(Path("part.stl"));
    // The work STL carries the current transform.
    model.RelativeTranslate(10.0, -5.0, 0.5);
    ASSERT_EQ(model.WriteSTL(), 0) << model.lastError;

    ASSERT_EQ(ReadBytes(model.workName).size(), c.fileSize);
    const std::vector<unsigned char> plain = DecipheredFile(model.workName);
    EXPECT_EQ(std::string(plain.begin(), plain.begin() + 13), "source header");
    // A zero word stands where a plain STL has its count; the count follows at 84, which moves the
    // records to 88.
    EXPECT_EQ(U32At(plain, 80), 0u);
    EXPECT_EQ(U32At(plain, 84), static_cast<std::uint32_t>(c.triangles));
    for (std::size_t i = 0; i < mesh.size(); ++i) {
      const unsigned char* record = plain.data() + 88 + 50 * i;
      for (int k = 0; k < 3; ++k) {
        float corner[3];
        WorkCorner(plain, i, k, corner);
        EXPECT_FLOAT_EQ(corner[0], mesh[i].v[k][0] + 10.0f);
        EXPECT_FLOAT_EQ(corner[1], mesh[i].v[k][1] - 5.0f);
        EXPECT_FLOAT_EQ(corner[2], mesh[i].v[k][2] + 0.5f);
      }
      std::uint16_t attribute;
      std::memcpy(&attribute, record + 48, 2);
      EXPECT_EQ(attribute, mesh[i].attribute);
      float normal[3];
      NormalOf(mesh[i], normal);  // a translation keeps the normal
      for (int a = 0; a < 3; ++a) EXPECT_FLOAT_EQ(F32At(plain, 88 + 50 * i + 4 * a), normal[a]);
    }
    // The padding, 6 bytes after one or five triangles, must decipher to zeros.
    for (std::size_t at = 88 + 50 * mesh.size(); at < plain.size(); ++at) EXPECT_EQ(plain[at], 0);
  }
}

TEST_F(ModelTest, WorkStlWriteFailuresAreReportedAndLinksAreReplaced) {
  WriteBinaryStl(Path("part.stl"), Box());
  Model model(0.2f, Velmora::PART_MODEL, 1);
  ASSERT_EQ(model.ReadSTL(Path("part.stl")), 0);

  // Setting workName directly skips the naming step and points the write at a folder that does not
  // exist.
  model.workName = Path("no-such-folder/part_velmora.stl");
  EXPECT_EQ(model.WriteSTL(), Velmora::kStlCannotWrite);
  EXPECT_FALSE(model.lastError.empty());

  // A link planted under the work name is replaced, not written through.
  WriteText(Path("outside.txt"), "keep me");
  model.setModelWorkName(Path("part.stl"));
  fs::create_symlink(Path("outside.txt"), model.workName);
  ASSERT_EQ(model.WriteSTL(), 0) << model.lastError;
  EXPECT_EQ(ReadText(Path("outside.txt")), "keep me");
  EXPECT_FALSE(fs::is_symlink(model.workName));
  // 88 + 12 * 50 = 688 is a multiple of 8, so the box needs no padding.
  EXPECT_EQ(ReadBytes(model.workName).size(), 88u + 600u);
  // No temporary file stays behind.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++entries;
  // The three are part.stl, outside.txt and the work STL, so neither the failed write nor the
  // successful one may leave anything else in the folder.
  EXPECT_EQ(entries, 3);
}

TEST_F(ModelTest, StageNamesCutAtADotOfTheLastComponentOnly) {
  struct Case {
    const char* source;
    const char* work;
    const char* crg;
    const char* smf;
  };
  // In the second case the only dot belongs to the folder, so nothing is cut and the suffix goes
  // on the end; in the third only the part from the last dot is cut.
  const Case cases[] = {
      {"/a/part.stl", "/a/part_velmora.stl", "/a/part_velmora.crg", "/a/part_velmora.smf"},
      {"/a.b/part", "/a.b/part_velmora.stl", "/a.b/part_velmora.crg", "/a.b/part_velmora.smf"},
      {"/a.b/x.y.stl", "/a.b/x.y_velmora.stl", "/a.b/x.y_velmora.crg", "/a.b/x.y_velmora.smf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Model model;
    model.setModelWorkName(c.source);
    EXPECT_EQ(model.workName, c.work);
    EXPECT_EQ(model.getCRGFileName(), c.crg);
    EXPECT_EQ(model.getMSGFileName(), c.smf);
  }
  Model model;
  model.setModelWorkName("/j.k/a.stl");
  EXPECT_EQ(model.getCTLFileName(), "/j.k/a_velmora.ctl");
  EXPECT_EQ(model.getODFFileName(), "/j.k/a_velmora.odf");
  EXPECT_EQ(model.getSupportFileName(), "/j.k/a_velmora_s.stl");
  EXPECT_EQ(model.getSLIFileName(), "/j.k/a_velmora.sli");
  // A support model's work name is its support STL.
  model.workName = model.getSupportFileName();
  // The other stage names follow from workName, so the "_s" carries over and keeps the support's
  // files apart from the part's.
  EXPECT_EQ(model.getCRGFileName(), "/j.k/a_velmora_s.crg");
  EXPECT_EQ(model.getSLIFileName(), "/j.k/a_velmora_s.sli");
}

// A box from lo to hi as one model.
Model BoxModel(float lo, const float hi[3]) {
  Model model(0.2f, Velmora::PART_MODEL, 1);
  for (const Triangle& t : Box()) {
    Velmora::Triangle triangle;
    for (int k = 0; k < 3; ++k)
      for (int a = 0; a < 3; ++a) triangle.vertices[k][a] = lo + t.v[k][a] * (hi[a] - lo);
    model.triangles.push_back(triangle);
  }
  // Filling the triangles by hand bypasses the readers, so the count and the extents have to be
  // brought up to date here; the transform tests depend on both corners of the extents.
  model.triangleCount = model.triangles.size();
  model.ComputeExtents();
  return model;
}

TEST(ModelTransform, RotationAndScalingUseTheExtentsAsTheyStand) {
  const float top[3] = {2, 4, 6};
  Model model = BoxModel(0.0f, top);
  model.RotateAboutExtentsCenter(90, 0, 0, 0, 0, 0);
  // The extents describe the model before the rotation until recomputed.
  EXPECT_FLOAT_EQ(model.extentsMax[1], 4.0f);
  model.ComputeExtents();
  // The centre is (1, 2, 3) with half sizes 1, 2 and 3. A quarter turn about x swaps the last two,
  // so y runs over 2 ± 3 = -1 to 5 and z over 3 ± 2 = 1 to 5.
  const float wantMin[3] = {0, -1, 1};
  const float wantMax[3] = {2, 5, 5};
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(model.extentsMin[a], wantMin[a], 1e-5);
    EXPECT_NEAR(model.extentsMax[a], wantMax[a], 1e-5);
  }

  const float two[3] = {2, 2, 2};
  Model box = BoxModel(1.0f, two);
  // The scale keeps the lower corner in place: 1 to 2 becomes 1 to 3, where scaling about the
  // origin would give 2 to 4. Unlike after the rotation, the test does not call ComputeExtents
  // before it checks.
  box.XYZScaleParts(2, 2, 2);
  box.ApplyModelMatrix();
  box.ResetMatrixList();
  EXPECT_EQ(box.matrices.size(), 1u);
  for (int a = 0; a < 3; ++a) {
    EXPECT_FLOAT_EQ(box.extentsMin[a], 1.0f);
    EXPECT_FLOAT_EQ(box.extentsMax[a], 3.0f);
  }

  // Dropping the last transform undoes it; one transform is never dropped.
  box.RelativeTranslate(5, 5, 5);
  box.RemoveMatrixTail();
  // The first call drops the translation; the second finds a single matrix and must leave it,
  // since currentMatrix is still used below.
  box.RemoveMatrixTail();
  ASSERT_EQ(box.matrices.size(), 1u);
  float out[3];
  box.currentMatrix().getTransformedVertex(box.triangles[0].vertices[0], out);
  EXPECT_EQ(out[0], box.triangles[0].vertices[0][0]);
}

TEST(ModelText, TokenizeAndNumbers) {
  std::vector<std::string> pieces;
  Model::tokenize("  a  b ", pieces, " ", true);
  EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b"}));
  pieces.clear();
  Model::tokenize("  a  b ", pieces, " ", false);
  // Five blanks cut the text into six pieces, and without the flag the empty ones at both ends and
  // between the words are kept.
  EXPECT_EQ(pieces, (std::vector<std::string>{"", "", "a", "", "b", ""}));

  struct Case {
    const char* text;
    double value;
  };
  // Leading blanks are skipped and reading stops at the first character that does not fit, so the
  // "\r" of a CRLF line does no harm; text without a number gives 0.
  const Case cases[] = {{" 1.5abc", 1.5}, {"-2e1", -20.0}, {"3\r", 3.0}, {"x1", 0.0}, {"", 0.0}};
  for (const Case& c : cases) EXPECT_EQ(Model::string_to_double(c.text), c.value) << c.text;
}

}  // namespace velmora_model_test

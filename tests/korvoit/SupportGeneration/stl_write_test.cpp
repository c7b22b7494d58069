/*
 * Writes small box meshes as binary and ASCII STL and checks the result by looking at the raw
 * bytes, by running admesh on the file and by loading it again with the mesh reader. The usual
 * path is FillCtl to build a CTL, a Save call into the test's temporary folder, then ReadBack or
 * ReadBytes on what landed there. The large-mode test instead loads an existing file through
 * LoadSTLExtOnly and rewrites it in place. Save and load calls report success as 0, so that result
 * is checked before the contents are.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "korvoit/SupportGeneration/CRCdll.h"
#include "korvoit/SupportGeneration/ctl.h"
#include "korvoit/SupportGeneration/file_utils.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/triangle_bag.h"
#include "tests/korvoit/SupportGeneration/admesh_runner.h"
#include "tests/korvoit/SupportGeneration/support_fixture.h"
#include "tests/korvoit/SupportGeneration/work_stl_fixture.h"

namespace stl_write_test {

using support_fixture::FillCtl;
using namespace work_stl_fixture;

// The header text of a written STL: up to its first zero within n bytes.
std::string HeaderText(const std::vector<unsigned char>& bytes, std::size_t n) {
  const auto* text = reinterpret_cast<const char*>(bytes.data());
  // The length is capped by the buffer as well as by n, so a header without a zero byte yields
  // exactly n characters and a short file is not read past its end.
  return std::string(text, strnlen(text, std::min(n, bytes.size())));
}

using admesh_runner::AdmeshResult;
using admesh_runner::RunAdmesh;

class StlWriteTest : public support_fixture::MeshTempDirTest {
 protected:
  static int ReadBack(const std::string& path, CTL& mesh, int& ascii) {
    FilePtr file = Open(path);
    // The flag goes in as 1 and the reader clears it for an ASCII file, so afterwards 1 means
    // binary and 0 means ASCII.
    ascii = 1;
    return mesh.read_stl_new(file.get(), 0, &ascii, 0, kDefaultMinDistance);
  }
};

// The box has 12 triangles, hence 36 stored corners in either format; getting 8 vertices back
// shows that equal corners still merge after the round trip through the file.
TEST_F(StlWriteTest, BinaryAndAsciiFilesReadElsewhereAndBack) {
  CTL mesh(0, 0);
  FillCtl(mesh, Box(10.0f));
  ASSERT_EQ(mesh.Calculate_normals(), 0);

  struct Case {
    const char* name;
    bool ascii;
  };
  for (const Case c : {Case{"binary", false}, Case{"ascii", true}}) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(std::string("box_") + c.name + ".stl");
    // Only the binary writer takes the extra number, which goes into its header text.
    const int result = c.ascii ? mesh.SaveCTLasAsciiSTL(path, kIdentity, 0)
                               : mesh.SaveCTLasBinarySTL(path, kIdentity, 0, 42);
    ASSERT_EQ(result, 0);
    const AdmeshResult admesh = RunAdmesh(path);
    EXPECT_EQ(admesh.status, 0);
    EXPECT_EQ(admesh.facets, 12);

    CTL back(0, 0);
    int ascii = 1;
    ASSERT_EQ(ReadBack(path, back, ascii), 0);
    EXPECT_EQ(ascii, c.ascii ? 0 : 1);
    EXPECT_EQ(back.num_triangles(), 12);
    EXPECT_EQ(back.num_vertices(), 8);
  }
}

TEST_F(StlWriteTest, ReadsFilesWrittenByAnotherTool) {
  CTL mesh(0, 0);
  FillCtl(mesh, Box(10.0f));
  ASSERT_EQ(mesh.Calculate_normals(), 0);
  const std::string source = Path("source.stl");
  ASSERT_EQ(mesh.SaveCTLasBinarySTL(source, kIdentity, 0, 1), 0);

  struct Case {
    const char* option;
    bool ascii;
  };
  // The option is also part of the output name, giving admesh-a.stl and admesh-b.stl, so the two
  // conversions do not overwrite each other.
  for (const Case c : {Case{"-a", true}, Case{"-b", false}}) {
    SCOPED_TRACE(c.option);
    const std::string written = Path(std::string("admesh") + c.option + ".stl");
    ASSERT_EQ(RunAdmesh(source, c.option, written).status, 0);
    CTL back(0, 0);
    int ascii = 1;
    ASSERT_EQ(ReadBack(written, back, ascii), 0);
    EXPECT_EQ(ascii, c.ascii ? 0 : 1);
    EXPECT_EQ(back.num_triangles(), 12);
    EXPECT_EQ(back.num_vertices(), 8);
  }
}

TEST_F(StlWriteTest, BinaryHeaderTextAndSupportMarker) {
  CTL mesh(0, 0);
  FillCtl(mesh, Box());
  std::string host, user;
  FillComputerName(host);
  FillUserName(user);
  // The 7 is the last argument of the binary save calls below. Host and user names vary in length,
  // so the comparisons cut this text to the room the header has.
  const std::string text = "Dralvik 1.5 " + host + " " + user + " 7 CRC ";

  const std::string plain = Path("part.stl");
  ASSERT_EQ(mesh.SaveCTLasBinarySTL(plain, kIdentity, 0, 7), 0);
  std::vector<unsigned char> bytes = ReadBytes(plain);
  // A binary STL is an 80-byte header, a 4-byte count and 50 bytes per triangle: 84 + 12 * 50 =
  // 684.
  ASSERT_EQ(bytes.size(), 84u + 12 * 50);
  EXPECT_EQ(HeaderText(bytes, 80), text.substr(0, 80));

  // A support STL keeps 76 bytes of text and the marker of its count.
  const std::string support = Path("part_s.stl");
  // The _s before the extension is what selects the support header; mesh and arguments are the
  // same as for part.stl.
  ASSERT_EQ(mesh.SaveCTLasBinarySTL(support, kIdentity, 0, 7), 0);
  bytes = ReadBytes(support);
  std::uint32_t marker;
  std::int32_t count;
  // The marker fills bytes 76 to 79, the last four of the header, and the triangle count follows
  // at byte 80.
  std::memcpy(&marker, bytes.data() + 76, 4);
  std::memcpy(&count, bytes.data() + 80, 4);
  EXPECT_EQ(count, 12);
  EXPECT_EQ(marker, CCRC().CalculateSupportsCRC(12));
  EXPECT_EQ(HeaderText(bytes, 76), text.substr(0, 76));

  // Only the file's own name counts, not its folder's.
  std::filesystem::create_directories(dir_ / "old_s.stl.d");
  const std::string in_folder = Path("old_s.stl.d/part.stl");
  ASSERT_EQ(mesh.SaveCTLasBinarySTL(in_folder, kIdentity, 0, 7), 0);
  bytes = ReadBytes(in_folder);
  EXPECT_EQ(HeaderText(bytes, 80), text.substr(0, 80));

  // A folder that does not exist makes the file impossible to open, which both writers report as
  // 1.
  EXPECT_EQ(mesh.SaveCTLasBinarySTL(Path("no/such/folder.stl"), kIdentity, 0, 7), 1);
  EXPECT_EQ(mesh.SaveCTLasAsciiSTL(Path("no/such/folder.stl"), kIdentity, 0), 1);
}

// The placement matrix is in inches: a millimetre mesh moves 25.4 per unit of
// translation, and the caller's matrix is left as it was.
TEST_F(StlWriteTest, MillimetreTranslationOnACopyOfTheMatrix) {
  CTL mesh(0, 0);
  FillCtl(mesh, Box());
  // Translation sits in the last column: 1 along x becomes 25.4 and 2 along z becomes 50.8. The
  // unit box therefore spans 25.4 to 26.4 in x.
  float shift[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 2}, {0, 0, 0, 1}};
  const std::string path = Path("moved.stl");
  ASSERT_EQ(mesh.SaveCTLasBinarySTL(path, shift, 1, 0), 0);
  EXPECT_EQ(shift[0][3], 1.0f);
  EXPECT_EQ(shift[2][3], 2.0f);

  CTL back(0, 0);
  int ascii = 1;
  ASSERT_EQ(ReadBack(path, back, ascii), 0);
  back.recalculate_extents();
  EXPECT_FLOAT_EQ(back.minx, 25.4f);
  EXPECT_FLOAT_EQ(back.maxx, 26.4f);
  EXPECT_FLOAT_EQ(back.miny, 0.0f);
  EXPECT_FLOAT_EQ(back.minz, 50.8f);
}

// Large mode rewrites the STL through a backup; the matrix is the caller's.
TEST_F(StlWriteTest, LargeModeRewrite) {
  const std::string path = Path("big.stl");
  WriteBinaryStl(path, Box());
  CTL mesh(0, 0);
  {
    // The handle goes out of scope with this block, before the save rewrites the same path.
    FilePtr file = Open(path);
    int ascii = 1;
    ASSERT_EQ(mesh.LoadSTLExtOnly(file.get(), 0, &ascii), 0);
  }
  float shift[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  ASSERT_EQ(mesh.SaveCTLasBinarySTL(path, shift, 1, 5), 0);  // takes the large path
  EXPECT_EQ(shift[0][3], 1.0f);
  // The backup has the STL's path plus .orig and must be gone after success as well as after
  // failure.
  EXPECT_FALSE(std::filesystem::exists(path + ".orig"));

  const std::vector<unsigned char> bytes = ReadBytes(path);
  ASSERT_EQ(bytes.size(), 84u + 12 * 50);
  // The large path writes its own header text, so these 22 characters also prove which writer ran.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 22), "Dralvik Terramond 1.1 ");
  CTL back(0, 0);
  int ascii = 1;
  ASSERT_EQ(ReadBack(path, back, ascii), 0);
  back.recalculate_extents();
  EXPECT_FLOAT_EQ(back.minx, 25.4f);
  EXPECT_FLOAT_EQ(back.maxx, 26.4f);
  EXPECT_EQ(back.num_vertices(), 8);

  // A file shorter than its count is put back as it was.
  const std::vector<unsigned char> whole = BinaryStlBytes(Box());
  // Dropping 50 bytes removes one whole record: the count still says 12 while only 11 triangles
  // follow.
  const std::vector<unsigned char> cut(whole.begin(), whole.end() - 50);
  WriteBytes(path, cut);
  EXPECT_EQ(mesh.SaveLargeCTLasBinarySTL(path, shift, 0, 5), 1);
  EXPECT_EQ(ReadBytes(path), cut);
  EXPECT_FALSE(std::filesystem::exists(path + ".orig"));

  // Each writer refuses the other kind of mesh with 1: the large writer needs a mesh in large
  // mode, the ASCII writer one that is not.
  CTL normal(0, 0);
  FillCtl(normal, Box());
  EXPECT_EQ(normal.SaveLargeCTLasBinarySTL(path, shift, 0, 5), 1);  // not in large mode
  EXPECT_EQ(normal.SaveCTLasAsciiSTL(path, shift, 0), 0);
  EXPECT_EQ(mesh.SaveCTLasAsciiSTL(path, shift, 0), 1);  // large mode
}

// Writers on a mesh whose normals were never computed write the normals of
// the vertices, never unset memory.
TEST_F(StlWriteTest, NormalsComputedWhenMissing) {
  CTL mesh(0, 0);
  FillCtl(mesh, Box());
  // FillCtl leaves the normals uncomputed; this assertion guards that precondition, without which
  // the test would prove nothing.
  ASSERT_EQ(mesh.normal_array.numEle, 0);
  const std::string path = Path("normals.stl");
  ASSERT_EQ(mesh.SaveCTLasBinarySTL(path, kIdentity, 0, 0), 0);
  const std::vector<unsigned char> bytes = ReadBytes(path);
  float normal[3];
  // Byte 84 starts the first triangle record, whose first 12 bytes are the normal. That triangle
  // lies in the bottom of the box, so its normal points along -z.
  std::memcpy(normal, bytes.data() + 84, 12);
  EXPECT_FLOAT_EQ(normal[2], -1.0f);
  EXPECT_FLOAT_EQ(normal[0], 0.0f);
}

}  // namespace stl_write_test

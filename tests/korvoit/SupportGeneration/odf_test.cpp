/*
 * Checks how the header of an ODF file is written and what its writers do on failure. WriteHeader
 * drives the normal path: it opens the file, runs the version, component, units and parameter
 * writers on one handle in that order, then reads the bytes back, so the expected strings pin the
 * order of the sections as well as their text. Grid size, the inch switch and the debug flag are
 * shared state that a test sets before writing. In the failure tests a section writer returns 1,
 * prints a message and removes the file at odf.path. The rest covers the name helpers and the
 * empty support lines block.
 */
#include "korvoit/SupportGeneration/odf.h"
#include "korvoit/SupportGeneration/file_utils.h"
#include "korvoit/SupportGeneration/mesh_state.h"

#include "korvoit/SupportGeneration/parameters.h"
#include "korvoit/SupportGeneration/units.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/korvoit/SupportGeneration/support_fixture.h"
#include "tests/korvoit/SupportGeneration/work_stl_fixture.h"

namespace {

using support_fixture::DefaultParameterLines;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
using work_stl_fixture::ReadBytes;

class OdfTest : public support_fixture::RegionsTempDirTest {
 protected:
  static std::string Text(const std::vector<unsigned char>& bytes) {
    return std::string(bytes.begin(), bytes.end());
  }

  // Writes the whole header as region finding does; returns the file's text.
  std::string WriteHeader(ODF& odf, const std::string& ctl_path) {
    // open_odf derives the output name from the ctl path and leaves it in odf.path, which the read
    // at the end relies on.
    std::FILE* file = odf.open_odf(ctl_path);
    EXPECT_NE(file, nullptr);
    // EXPECT_NE does not stop the function, so a null handle has to be caught here before the
    // writers use it.
    if (file == nullptr) return {};
    EXPECT_EQ(odf.write_version(file, 3.01f, korvoit::mesh::state().grid_size), 0);
    EXPECT_EQ(odf.write_component(file, ctl_path), 0);
    EXPECT_EQ(odf.write_units(file), 0);
    EXPECT_EQ(odf.write_global_params(file), 0);
    // Closing comes before reading back, because bytes still in the stdio buffer would be missing
    // from the file.
    std::fclose(file);
    return Text(ReadBytes(odf.path));
  }
};

TEST_F(OdfTest, HeaderOfAnInchPartIsVersionGridComponentUnitsAndAllParameters) {
  ODF odf;
  const std::string text = WriteHeader(odf, Path("part.ctl"));
  EXPECT_EQ(odf.path, Path("part.odf")) << "the folder's dots do not cut the name";

  const std::string head =
      "VERSION 3.010 GRIDSIZE 50 COMPONENT part.ctl\nUNITS INCH\nPARAMETERS \n";
  // ASSERT rather than EXPECT: the substr(head.size()) below throws if the text is shorter than
  // the head.
  ASSERT_EQ(text.substr(0, head.size()), head);
  const std::string lines = text.substr(head.size());
  EXPECT_EQ(lines, DefaultParameterLines());
  int count = 0;
  for (char c : lines) count += c == '\n';
  EXPECT_EQ(count, 101);
  // Searching backwards from position 0 can only match at 0, so this is a test for a prefix.
  EXPECT_EQ(lines.rfind("-", 0), 0u);
}

TEST_F(OdfTest, HeaderFollowsGridSizeUnitsAndTheRunsParameters) {
  // Both settings differ from the test above: the grid size has one digit, and inch_part at 0
  // turns the units section from INCH to MM.
  korvoit::mesh::state().grid_size = 5;
  *inch_part() = 0;
  std::filesystem::create_directories(Path("sub.dir"));
  ODF odf;
  odf.parameters.set("Minimum Angle", 40.0f);
  CaptureStdout();
  // With debug at 1, writing the header also prints the grid size to standard output, there
  // without the padding used in the file.
  korvoit::mesh::state().debug = 1;
  const std::string text = WriteHeader(odf, Path("sub.dir/shape.v2.ctl"));
  EXPECT_EQ(GetCapturedStdout(), "GRIDSIZE 5\n");
  // The grid size is padded to two characters, so 5 follows two spaces where 50 follows one.
  EXPECT_EQ(
      text.rfind("VERSION 3.010 GRIDSIZE  5 COMPONENT shape.v2.ctl\nUNITS MM\nPARAMETERS \n", 0),
      0u);
  EXPECT_NE(text.find("-Minimum Angle \t40.000000\n"), std::string::npos);
  EXPECT_EQ(odf.path, Path("sub.dir/shape.v2.odf"));
}

// A dot counts only after the last slash. The sole dot of "/a/b.c/part" belongs to a folder, so
// the suffix is appended instead of cutting the path down to "/a/b".
TEST_F(OdfTest, CompanionNamesCutOnlyInTheLastComponent) {
  struct Case {
    const char* ctl;
    const char* odf;
  };
  const Case cases[] = {
      {"part.ctl", "part.odf"},
      {"/a/b.c/part.ctl", "/a/b.c/part.odf"},
      {"/a/b.c/part", "/a/b.c/part.odf"},
      {"x.y.ctl", "x.y.odf"},
      {"dir/", "dir/.odf"},
  };
  for (const Case& c : cases) EXPECT_EQ(odf_name(c.ctl), c.odf) << c.ctl;
}

// Both helpers drop the found character and what follows it, then add the tail: "a.b.c" becomes
// "a.b" or "a" plus ".odf". Without a match the whole text stays in front of the tail.
TEST_F(OdfTest, StrtailCutsAtLastOrFirstOccurrenceOrAppends) {
  struct Case {
    const char* text;
    char c;
    const char* tail;
    const char* last;
    const char* first;
  };
  const Case cases[] = {
      {"a.b.c", '.', ".odf", "a.b.odf", "a.odf"},
      {"abc", '.', ".odf", "abc.odf", "abc.odf"},
      {"", '.', "_ss.stl", "_ss.stl", "_ss.stl"},
      {"x/y.ctl", '/', "", "x", "x"},
  };
  for (const Case& c : cases) {
    std::string last = c.text;
    std::string first = c.text;
    EXPECT_EQ(strtail(last, c.c, c.tail), c.last) << c.text;
    EXPECT_EQ(strtailCompress(first, c.c, c.tail), c.first) << c.text;
  }
}

TEST_F(OdfTest, EmptySupportLinesBlockIsMarkerZeroThenOneAndZero) {
  const std::string path = Path("block.bin");
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(write_an_empty_support_lines(file), 0);
  std::fclose(file);
  const std::vector<unsigned char> expected = {'S', 'U', 'P', 'P', 'O', 'R', 'T', '_',
                                               'L', 'I', 'N', 'E', 'S', ' ', 0,   1,
                                               0,   0,   0,   0,   0,   0,   0};
  // The whole file is compared, the marker's trailing space included, so a missing or extra byte
  // fails as well.
  EXPECT_EQ(ReadBytes(path), expected);
}

TEST_F(OdfTest, ComponentThatIsNotAPlainFileNameFailsAndRemovesTheFile) {
  const char* bad[] = {"dir/", "dir/..", "dir/.", "dir/a\nb.ctl"};
  for (const char* ctl : bad) {
    ODF odf;
    // The file is opened under a good name and only write_component sees the bad one, so the
    // failure comes from the name check. Each round needs a new file, as the last one was removed.
    std::FILE* file = odf.open_odf(Path("part.ctl"));
    ASSERT_NE(file, nullptr);
    CaptureStdout();
    EXPECT_EQ(odf.write_component(file, ctl), 1) << ctl;
    EXPECT_EQ(GetCapturedStdout(), "ERROR: Trouble writing file:\nCOMPONENT section of odf.\n");
    EXPECT_FALSE(std::filesystem::exists(Path("part.odf"))) << ctl;
  }
}

TEST_F(OdfTest, WriteFailureOfVersionClosesReportsAndRemoves) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ODF odf;
  // Opening a real file first gives odf.path something on disk, without which the final check for
  // removal would prove nothing.
  std::FILE* kept = odf.open_odf(Path("part.ctl"));
  ASSERT_NE(kept, nullptr);
  std::fclose(kept);
  // Writes to this Linux device fail for lack of space. A short line may first sit in the stdio
  // buffer, so the error can surface as late as the flush.
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  CaptureStdout();
  EXPECT_EQ(odf.write_version(full, 3.01f, 50), 1);
  EXPECT_EQ(GetCapturedStdout(), "ERROR: Trouble writing file:\nVERSION section of odf.\n");
  EXPECT_FALSE(std::filesystem::exists(odf.path));
}

TEST_F(OdfTest, OpenFailureReportsThePathAndCleanupRemovesAnOpenedFile) {
  ODF odf;
  CaptureStdout();
  EXPECT_EQ(odf.open_odf(Path("missing/part.ctl")), nullptr);
  EXPECT_EQ(GetCapturedStdout(),
            "ERROR: Trouble opening file:\n" + Path("missing/part.odf") + "\n");

  // The same ODF is reused after the failed open, so odf.path must now hold the new name.
  std::FILE* file = odf.open_odf(Path("part.ctl"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(ODF::isfile(odf.path), 1);
  odf.cleanup(file);
  EXPECT_EQ(ODF::isfile(odf.path), 0);
  odf.cleanup(nullptr);  // nothing left to remove
}

}  // namespace

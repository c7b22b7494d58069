/*
 * Exercises path splitting, trimming, case-blind comparison, file copying, name and folder
 * look-up, and bit printing. The tests share one fixture, which resets the global mesh state on
 * both sides of every test and gives each its own temporary directory. Output strings are often
 * preset to a stale value, so that a result left alone can be told from one written as empty.
 */
#include "korvoit/SupportGeneration/file_utils.h"
#include "tests/korvoit/SupportGeneration/support_state.h"

#include <gtest/gtest.h>

#include "tests/platform/Foundation/scoped_env.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class FileUtilsTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetMeshState();
    std::string pattern = (fs::temp_directory_path() / "velmora-fu-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the writable string. dir_ is set only after
    // it succeeds, which is why TearDown tests for an empty path before removing anything.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
    ResetMeshState();
  }
  fs::path dir_;
};

// A dot splits the name only after the last slash: "dir.old/part" stays whole and its suffix is
// not written, while "part." does write an empty suffix. Both functions must agree on every case.
TEST_F(FileUtilsTest, SnapNameCutsOnlyInTheLastComponent) {
  struct Case {
    const char* path;
    const char* base;
    const char* suffix;
  };
  const Case cases[] = {
      {"part.ctl", "part", "ctl"},
      {"dir.old/part", "dir.old/part", "untouched"},
      {"dir.old/part.ctl", "dir.old/part", "ctl"},
      {"/a.b/c.d/part.v2.odf", "/a.b/c.d/part.v2", "odf"},
      {"part", "part", "untouched"},
      {"part.", "part", ""},
  };
  for (const Case& c : cases) {
    std::string base = "stale", suffix = "untouched";
    snap_name(c.path, base, suffix);
    EXPECT_EQ(base, c.base) << c.path;
    EXPECT_EQ(suffix, c.suffix) << c.path;
    base = "stale", suffix = "untouched";
    snap_name2(c.path, base, suffix);
    EXPECT_EQ(base, c.base) << c.path;
    EXPECT_EQ(suffix, c.suffix) << c.path;
  }
}

TEST_F(FileUtilsTest, PathComponentAndTrim) {
  EXPECT_EQ(path_component("/work/dir.old/part.ctl"), "/work/dir.old/");
  EXPECT_EQ(path_component("part.ctl"), "");
  EXPECT_EQ(path_component("/"), "/");

  std::string text = "name \t  ";
  trim(text);
  // Only trailing spaces go; the tab stops the trimming, so the space before it stays too.
  EXPECT_EQ(text, "name \t");
  text = "   ";
  trim(text);
  EXPECT_EQ(text, "");
}

TEST_F(FileUtilsTest, StrcasecmpJ) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  };
  // When one string is a prefix of the other the result is 1 in both orders, so the sign cannot
  // serve as a sort order.
  const Case cases[] = {
      {"Support Pattern", "sUPPORT pATTERN", 0},
      {"", "", 0},
      {"abc", "abcd", 1},
      {"abcd", "abc", 1},
      {"", "a", 1},
      {"abc", "abd", -1},
      {"ABD", "abc", 1},
      {"Z", "a", 1},
      // Characters 32 apart that are not letters differ.
      {"@", "`", -1},
      {"{", "[", 1},
      {"1", "Q", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(strcasecmp_j(c.a, c.b), c.result) << c.a << " / " << c.b;
}

TEST_F(FileUtilsTest, CopyFileCopiesEveryByte) {
  std::string bytes;
  // Three runs of all 256 byte values make 768 bytes. The first is 255, which equals EOF once held
  // in a signed char, so a copy loop testing a char would stop at once.
  for (int i = 0; i < 3; ++i)
    for (int b = 255; b >= 0; --b) bytes.push_back(static_cast<char>(b));
  const fs::path source = dir_ / "source.bin";
  const fs::path target = dir_ / "target.bin";
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // copy starts.
  std::ofstream(source, std::ios::binary) << bytes;

  EXPECT_TRUE(CopyFile(source, target, false));
  EXPECT_EQ(ReadAll(target), bytes);

  std::ofstream(target, std::ios::binary) << "keep";
  // With true as the last argument an existing target makes the copy fail and keeps its content.
  EXPECT_FALSE(CopyFile(source, target, true));
  EXPECT_EQ(ReadAll(target), "keep");
  EXPECT_TRUE(CopyFile(source, target, false));
  EXPECT_EQ(ReadAll(target), bytes);

  EXPECT_FALSE(CopyFile(dir_ / "missing.bin", dir_ / "other.bin", false));
  EXPECT_FALSE(fs::exists(dir_ / "other.bin"));
  EXPECT_FALSE(CopyFile(source, dir_ / "no-such-dir" / "t.bin", false));
}

TEST_F(FileUtilsTest, UserHostAndToolFolders) {
  std::string name = "stale";
  {
    ScopedEnv user("USER", nullptr);
    FillUserName(name);
    EXPECT_EQ(name, "");
  }
  {
    ScopedEnv user("USER", "printer");
    FillUserName(name);
    EXPECT_EQ(name, "printer");
  }
  FillComputerName(name);
  EXPECT_FALSE(name.empty());

  {
    ScopedEnv bin("QKBINDIR", "  /opt/qk/bin  extra");
    ScopedEnv lib("QKLIBDIR", nullptr);
    init_default_dirs();
    // Leading blanks are skipped and the value ends at the next blank, so "extra" is dropped.
    EXPECT_EQ(default_bin_dir(), "/opt/qk/bin");
    EXPECT_EQ(default_lib_dir().rfind("/usr/", 0), 0u);
  }
  ResetMeshState();
  EXPECT_EQ(default_bin_dir(), "");
}

TEST_F(FileUtilsTest, BitPatterns) {
  EXPECT_EQ(bit_num[0], 1);
  EXPECT_EQ(bit_num[15], 32768);
  CaptureStdout();
  // binary_print writes 16 digits, print_int 32 in two's complement: -2 is all ones but for the
  // last digit.
  binary_print(0x8005);
  print_int(-2);
  print_int(6);
  EXPECT_EQ(GetCapturedStdout(),
            "1000000000000101\n"
            "11111111111111111111111111111110\n"
            "00000000000000000000000000000110\n");
}

}  // namespace

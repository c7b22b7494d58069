/*
 * Runs STREAM over small files in a temporary folder that is made and removed for each fixture
 * test. The reading tests put exact bytes on disk, open them by name and check the guessed format,
 * byte swapping, or lines and words up to the null that marks the end. The writing tests check
 * standard output and the rewind, which switches one object between writing and reading. A file
 * that cannot be opened still gives an object, with a null file pointer.
 */
#include "korvoit/zsliceNT/stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

using korvoit::slicer::state;

namespace fs = std::filesystem;
using slice_test::AbortMessage;
using ::testing::HasSubstr;

namespace {

// The working directory stays as it is, so tests build full paths from dir_.
class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    slice_test::ResetSlicerState();
    state().ui = std::make_unique<USERINFO>();
    std::string pattern = (fs::temp_directory_path() / "velmora-stream-XXXXXX").string();
    // mkdtemp writes the real name over the X characters, so the string must be modifiable and is
    // copied to dir_ afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    slice_test::ResetSlicerState();
    fs::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before a STREAM opens it. Binary mode keeps line ends and control bytes as given.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  fs::path dir_;
};

TEST_F(StreamTest, ReadingWithoutFormatLooksAtTheFirstBytes) {
  // The format guess covers the first 2304 bytes: a high byte at index 2303 is the last that makes
  // the file binary, one at 2304 goes unnoticed.
  const std::string text(3000, 'a');
  std::string high_early = text;
  high_early[2303] = static_cast<char>(0x80);
  std::string high_late = text;
  high_late[2304] = static_cast<char>(0xff);
  struct Case {
    std::string bytes;
    int format;
  };
  const Case cases[] = {
      {text, STREAM_FORMAT_ASCII},
      {high_early, STREAM_FORMAT_BINARY},
      {high_late, STREAM_FORMAT_ASCII},  // beyond the bytes looked at
      {"", STREAM_FORMAT_ASCII},
  };
  for (const Case& c : cases) {
    STREAM s(Write("probe", c.bytes), 1, STREAM_FORMAT_UNKNOWN, 0);
    EXPECT_EQ(s.format, c.format) << c.bytes.size();
    EXPECT_NE(s.file, nullptr);
    EXPECT_EQ(s.read, 1);
  }
  STREAM missing((dir_ / "missing").string(), 1, STREAM_FORMAT_UNKNOWN, 0);
  EXPECT_EQ(missing.format, STREAM_FORMAT_UNKNOWN);
  EXPECT_EQ(missing.file, nullptr);
  char buffer[4];
  // Reads on a stream that failed to open report nothing read instead of failing.
  EXPECT_EQ(missing.fread_(buffer, 1, sizeof buffer, 0), 0u);
  std::string line;
  EXPECT_EQ(missing.read_line(line), nullptr);

  STREAM nameless("", 1, STREAM_FORMAT_ASCII, 0);
  EXPECT_EQ(nameless.file, nullptr);
  EXPECT_TRUE(nameless.name.empty());
}

TEST_F(StreamTest, WritingToStdoutUsesStandardOutputAndIsNeverRewound) {
  // The name is matched regardless of case, while the message keeps the spelling given.
  STREAM out("StdOut", 0, STREAM_FORMAT_ASCII, 0);
  EXPECT_EQ(out.file, stdout);
  EXPECT_THAT(AbortMessage([&] { out.rewind_stream(); }),
              HasSubstr("ERROR #2015:  Attempt to rewind \"StdOut\""));
  STREAM none("", 0, STREAM_FORMAT_BINARY, 0);
  EXPECT_THAT(AbortMessage([&] { none.rewind_stream(); }),
              HasSubstr("ERROR #2014:  Attemp to rewind nonfile \"\""));
}

TEST_F(StreamTest, RewindTurnsAWrittenFileIntoAReadOneAndBack) {
  const std::string path = (dir_ / "part.tmp").string();
  STREAM s(path, 0, STREAM_FORMAT_BINARY, 0);
  ASSERT_NE(s.file, nullptr);
  const std::uint32_t values[2] = {0x01020304u, 0x05060708u};
  ASSERT_EQ(std::fwrite(values, sizeof values[0], 2, s.file), 2u);

  // The written bytes must reach the file before it is read back through the same object.
  s.rewind_stream();
  EXPECT_EQ(s.read, 1);
  std::uint32_t back[3] = {0, 0, 0};
  EXPECT_EQ(s.fread_(back, sizeof back[0], 2, 0), 2u);
  EXPECT_EQ(back[0], values[0]);
  EXPECT_EQ(back[1], values[1]);

  s.rewind_stream();  // reading again becomes writing: the file starts over
  EXPECT_EQ(s.read, 0);
  EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(StreamTest, SwappedReadsReverseEachCompleteElement) {
  const std::string path = Write("swap.bin", std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
  {
    STREAM s(path, 1, STREAM_FORMAT_BINARY, 1);
    std::uint32_t v[2];
    ASSERT_EQ(s.fread_(v, 4, 2, 1), 2u);
    // Unswapped, a little-endian machine would read 0x04030201 here; the last argument of fread_
    // asks for the reversal.
    EXPECT_EQ(v[0], 0x01020304u);
    EXPECT_EQ(v[1], 0x05060708u);
  }
  {
    // A short read is reported and left as read: no half-swapped data.
    STREAM s(path, 1, STREAM_FORMAT_BINARY, 1);
    unsigned char v[12] = {};
    // Three elements are asked for but the eight bytes hold two, so the bytes stay in file order.
    ASSERT_EQ(s.fread_(v, 4, 3, 1), 2u);
    EXPECT_EQ(v[0], 0x01);
    EXPECT_EQ(v[7], 0x08);
  }
}

TEST_F(StreamTest, ReadLineTrimsAndStopsAtTheEnd) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;  // then the end
  };
  // The byte 0x1a ends a line after text, but ends the reading when just blanks precede it. Blanks
  // without a line feed are no line either, whereas a bare line feed gives an empty one.
  const Case cases[] = {
      {"  abc  \n", {"abc"}},
      {"\n\t x y \t\r\nlast", {"", "x y", "last"}},
      {"a\x1a"
       "ignored\n",
       {"a", "ignored"}},
      {"  \x1a"
       "after\n",
       {}},
      {"   ", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    STREAM s(Write("lines.txt", c.bytes), 1, STREAM_FORMAT_ASCII, 0);
    std::string line;
    for (const std::string& expected : c.lines) {
      ASSERT_EQ(s.read_line(line), &line) << c.bytes;
      EXPECT_EQ(line, expected);
    }
    EXPECT_EQ(s.read_line(line), nullptr) << c.bytes;
  }
}

TEST_F(StreamTest, ReadWordSkipsCommentsKeepsEscapesAndCountsLines) {
  struct Case {
    std::string bytes;
    std::vector<std::string> words;  // then the end
    int lines;                       // line feeds passed by then
  };
  const Case cases[] = {
      {"  solid part \n", {"solid", "part"}, 1},
      {"a // to the end\nb", {"a", "b"}, 1},
      {"a /* over\ntwo lines */ b\n", {"a", "b"}, 2},
      {"/**/x /*/ still */y", {"x", "y"}, 0},
      {"one\\ word \\\\back", {"one word", "\\back"}, 0},
      {"a/b / c", {"a/b", "/", "c"}, 0},
      {"/* never closed", {}, 0},
      {"", {}, 0},
  };
  for (const Case& c : cases) {
    STREAM s(Write("words.txt", c.bytes), 1, STREAM_FORMAT_ASCII, 0);
    std::string word;
    for (const std::string& expected : c.words) {
      ASSERT_EQ(s.read_word(word), &word) << c.bytes;
      EXPECT_EQ(word, expected);
    }
    EXPECT_EQ(s.read_word(word), nullptr) << c.bytes;
    EXPECT_EQ(s.count, c.lines) << c.bytes;
  }
}

// Changes the string in place and returns it; the byte 0xC4 lies outside ASCII and must stay.
TEST(StreamHelpers, StrlwrLowersLettersOnly) {
  std::string text = "HiFi-2 \xC4X";
  EXPECT_EQ(&strlwr(text), &text);
  EXPECT_EQ(text, "hifi-2 \xC4x");
}

}  // namespace

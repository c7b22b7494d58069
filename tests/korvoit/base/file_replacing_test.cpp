/*
 * Checks that a file is replaced in two steps: write gathers pieces put at given offsets, and
 * commit makes them the target's content. Both tests start with a target that holds "old", which
 * shows when, or whether, it changes.
 */
#include "korvoit/base/file_replacing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace file_replacing_test {

namespace fs = std::filesystem;
using Velmora::StagedFile;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class FileReplacingTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so pattern ends up as the folder's real name.
    std::string pattern = (fs::temp_directory_path() / "velmora-fr-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(FileReplacingTest, PiecesPutFromSeveralThreadsInAnyOrderMakeTheWholeFile) {
  std::string content(100000, '\0');
  // Moving a piece by 7000 bytes changes each value by 217000 + 1000, which is 144 modulo 256, so
  // a piece put at a wrong offset shows up.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 31 + i / 7);
  const fs::path target = dir_ / "work.stl";
  { std::ofstream(target) << "old"; }
  const std::size_t pieceBytes = 7000;  // the last piece is shorter
  StagedFile staged;
  std::string why;
  ASSERT_TRUE(staged.write(
      target.string(),
      [&](const StagedFile::PiecePut& put) {
        std::vector<std::thread> threads;
        // Starts at the last piece, offset 98000 with 2000 bytes, and goes down. The exit test
        // stands before the subtraction because from is unsigned and would wrap below 0.
        for (std::size_t from = content.size() / pieceBytes * pieceBytes;; from -= pieceBytes) {
          threads.emplace_back([&, from] {
            put(content.data() + from, std::min(pieceBytes, content.size() - from), from);
          });
          if (from == 0) break;
        }
        // The threads use put by reference, so they must end before this callback returns.
        for (std::thread& t : threads) t.join();
      },
      why))
      << why;
  EXPECT_EQ(ReadAll(target), "old");  // nothing replaced before the commit
  ASSERT_TRUE(staged.commit(why)) << why;
  EXPECT_EQ(ReadAll(target), content);
}

TEST_F(FileReplacingTest, APieceThatCannotBeWrittenFailsTheFileAndLeavesNothing) {
  const fs::path target = dir_ / "work.stl";
  { std::ofstream(target) << "old"; }
  StagedFile staged;
  std::string why;
  EXPECT_FALSE(staged.write(
      target.string(),
      [](const StagedFile::PiecePut& put) {
        put("head", 4, 0);
        put("beyond any file", 15, std::uint64_t{1} << 63);  // no file has such an offset
        put("tail", 4, 4);
      },
      why));
  // rfind with position 0 matches only at the start, so this is a prefix test; the system's reason
  // may follow.
  EXPECT_EQ(why.rfind("cannot write \"" + target.string() + "\": ", 0), 0u) << why;
  EXPECT_FALSE(staged.commit(why));
  EXPECT_EQ(ReadAll(target), "old");
  // The one entry left is the target itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace file_replacing_test

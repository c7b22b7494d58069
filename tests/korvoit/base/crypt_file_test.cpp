/*
 * Checks enciphering from the inside out: buffers in memory, then files on disk, then the
 * command-line tool run as a child process. The buffer tests pin down the two layouts, Whole and
 * Trailer, which share one ciphertext and differ in whether the text length survives the trip. The
 * tool test crosses both sides, reading through the library what the tool enciphered and the
 * reverse, so it passes only if both arrive at the same key.
 */
#include "korvoit/base/BlowFishEnc.h"
#include "korvoit/base/CryptFile.h"
#include "korvoit/base/KeyText.h"
#include "tests/platform/Foundation/scoped_env.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Built during static initialization, before the first test runs. The tool test does not use it
// and takes its key from KorvoitCipherKey.
const std::string kKey = UnScrambleKey("TestKeyText-0001");

// No byte is zero, so zero padding cannot pass for text. TextBytes(28) is a to z followed by a and
// b.
Bytes TextBytes(std::size_t n) {
  Bytes bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>('a' + i % 26);
  return bytes;
}

// A fresh folder per test, removed afterwards.
class CryptFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name together keep tests that run at the same time in separate
    // processes out of each other's folders.
    dir_ = fs::temp_directory_path() /
           ("korvoit-crypt-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST(CryptBuffer, BothLayoutsRoundTrip) {
  for (std::size_t n : {0u, 1u, 7u, 8u, 13u, 1000u}) {
    SCOPED_TRACE("length " + std::to_string(n));
    const Bytes plain = TextBytes(n);
    // Rounds up to whole 8-byte blocks: 13 gives 20 / 8 * 8 = 16, while 0 and 8 stay as they are.
    // For 13 bytes the trailer below is thus 3, 0, 0, 0.
    const std::size_t rounded = (n + 7) / 8 * 8;

    Bytes whole;
    ASSERT_TRUE(EncipherBuffer(plain, CryptLayout::Whole, kKey, whole).ok());
    EXPECT_EQ(whole.size(), rounded);
    Bytes back;
    ASSERT_TRUE(DecipherBuffer(whole, CryptLayout::Whole, kKey, back).ok());
    // The whole layout keeps no length: the zero padding comes back.
    Bytes padded = plain;
    padded.resize(rounded, 0);
    EXPECT_EQ(back, padded);

    Bytes trailer;
    ASSERT_TRUE(EncipherBuffer(plain, CryptLayout::Trailer, kKey, trailer).ok());
    ASSERT_EQ(trailer.size(), rounded + 4);
    // Pad count as a 32-bit little-endian value; its first byte alone reads
    // the same as a signed byte.
    EXPECT_EQ(trailer[rounded], rounded - n);
    EXPECT_EQ(trailer[rounded + 1], 0);
    EXPECT_EQ(trailer[rounded + 2], 0);
    EXPECT_EQ(trailer[rounded + 3], 0);
    // Same ciphertext as the whole layout.
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), trailer.begin()));
    // back still holds the padded text from the whole layout, so this also shows that the old
    // contents are replaced, not appended to.
    ASSERT_TRUE(DecipherBuffer(trailer, CryptLayout::Trailer, kKey, back).ok());
    EXPECT_EQ(back, plain);
  }
}

TEST(CryptBuffer, WholeLayoutIsTheStreamCipher) {
  // Work STL and build file readers decipher with decryptStream directly.
  const Bytes plain = TextBytes(50);
  Bytes sealed;
  ASSERT_TRUE(EncipherBuffer(plain, CryptLayout::Whole, kKey, sealed).ok());
  BlowFishEnc cipher(kKey.c_str());
  cipher.decryptStream(sealed);
  // Compares only the 50 bytes of plain; sealed has 56, the last six being padding.
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), sealed.begin()));
}

TEST(CryptBuffer, MalformedInputIsRejected) {
  struct Case {
    const char* what;
    CryptLayout layout;
    Bytes data;
    const char* reason;
  };
  const Bytes block(8, 0x11);
  // Makes textBytes filler bytes followed by the trailer. withTrailer(13, {3, 0, 0, 0}) is 17
  // bytes long, of which 13 are left as ciphertext, one whole block and five bytes.
  auto withTrailer = [&](std::size_t textBytes, Bytes trailer) {
    Bytes data(textBytes + trailer.size(), 0x22);
    std::copy(trailer.begin(), trailer.end(),
              data.begin() + static_cast<std::ptrdiff_t>(textBytes));
    return data;
  };
  // Each case breaks one rule and keeps those checked by the others, so the reason shows which
  // check fired. The trailer {3, 1, 0, 0} reads as 259; a reader that looked at its first byte
  // alone would accept it as 3. A pad count of 5 is within 0..7 but has no text to be taken from.
  const Case cases[] = {
      {"empty trailer file", CryptLayout::Trailer, {}, "shorter than its 4-byte trailer"},
      {"three-byte trailer file", CryptLayout::Trailer, {0, 0, 0}, "shorter"},
      {"cut-off ciphertext", CryptLayout::Trailer, withTrailer(13, {3, 0, 0, 0}),
       "not a multiple of 8"},
      {"pad count 8", CryptLayout::Trailer, withTrailer(16, {8, 0, 0, 0}), "outside 0..7"},
      {"negative pad count", CryptLayout::Trailer, withTrailer(16, {0xFF, 0xFF, 0xFF, 0xFF}),
       "outside 0..7"},
      {"high trailer bytes set", CryptLayout::Trailer, withTrailer(16, {3, 1, 0, 0}),
       "outside 0..7"},
      {"pad beyond the text", CryptLayout::Trailer, withTrailer(0, {5, 0, 0, 0}), "exceeds"},
      {"cut-off whole file", CryptLayout::Whole, Bytes(13, 0x33), "not a multiple of 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes out{1, 2, 3};
    const CryptResult result = DecipherBuffer(c.data, c.layout, kKey, out);
    EXPECT_EQ(result.status, kCryptMalformed);
    // The status is the same for all cases, so only the message tells the reasons apart.
    EXPECT_NE(result.message.find(c.reason), std::string::npos) << result.message;
  }
}

TEST_F(CryptFileTest, FilesRoundTripAndFailuresNameTheFile) {
  const Bytes plain = TextBytes(1234);
  ASSERT_TRUE(WriteFileBytes(Path("plain.xml"), plain).ok());
  ASSERT_TRUE(EncipherFile(Path("plain.xml"), Path("sealed.xml"), CryptLayout::Trailer, kKey).ok());
  EXPECT_EQ(fs::file_size(Path("sealed.xml")), 1240u + 4u);
  ASSERT_TRUE(DecipherFile(Path("sealed.xml"), Path("back.xml"), CryptLayout::Trailer, kKey).ok());
  Bytes back;
  ASSERT_TRUE(ReadFileBytes(Path("back.xml"), back).ok());
  EXPECT_EQ(back, plain);

  const CryptResult missing =
      DecipherFile(Path("missing.xml"), Path("out.xml"), CryptLayout::Whole, kKey);
  EXPECT_EQ(missing.status, kCryptIoError);
  EXPECT_NE(missing.message.find("missing.xml"), std::string::npos) << missing.message;
  // A failed read must not leave an output file behind, not even an empty one.
  EXPECT_FALSE(fs::exists(Path("out.xml")));

  const CryptResult unwritable =
      EncipherFile(Path("plain.xml"), Path("no/such/folder/out"), CryptLayout::Whole, kKey);
  EXPECT_EQ(unwritable.status, kCryptIoError);

  ASSERT_TRUE(WriteFileBytes(Path("short.xml"), Bytes{1, 2}).ok());
  Bytes plainOut;
  const CryptResult shortFile =
      ReadEncipheredFile(Path("short.xml"), CryptLayout::Trailer, kKey, plainOut);
  EXPECT_EQ(shortFile.status, kCryptMalformed);
  // DecipherBuffer is given no path, so the file form has to put the name into the message.
  EXPECT_NE(shortFile.message.find("short.xml"), std::string::npos) << shortFile.message;
}

// Runs korvoit-crypt with the arguments; returns its exit status.
int RunTool(const std::string& arguments, const std::string& stderrPath) {
  // The shell parses this line, so paths are in single quotes and must not contain one themselves.
  // The redirection empties the stderr file at each run, so FileText sees the last run's messages
  // only.
  const std::string command =
      std::string("'") + KORVOIT_CRYPT_PATH + "' " + arguments + " 2>'" + stderrPath + "'";
  const int status = std::system(command.c_str());
  // A shell that did not exit normally gives -1, which matches none of the expected codes.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(CryptFileTest, ToolUsesTheConfiguredKeyAndReportsFailures) {
  // The child inherits the key text setting of this process.
  ScopedEnv keyText(kKeyTextVariable, "ToolTestKeyText1");
  // Must come after the variable is set, so that this key and the child's come from the same text.
  const std::string key = KorvoitCipherKey();
  const std::string err = Path("stderr.txt");

  const Bytes plain = TextBytes(77);
  ASSERT_TRUE(WriteFileBytes(Path("in.txt"), plain).ok());
  EXPECT_EQ(RunTool("encipher '" + Path("in.txt") + "' '" + Path("in.enc") + "' --trailer", err),
            0);
  Bytes back;
  ASSERT_TRUE(ReadEncipheredFile(Path("in.enc"), CryptLayout::Trailer, key, back).ok());
  EXPECT_EQ(back, plain);

  // Without --trailer the tool takes the whole layout, so the 77 bytes come back as 80, three of
  // them padding.
  ASSERT_TRUE(WriteEncipheredFile(Path("build.korvo3"), plain, CryptLayout::Whole, key).ok());
  EXPECT_EQ(RunTool("decipher '" + Path("build.korvo3") + "' '" + Path("build.txt") + "'", err), 0);
  ASSERT_TRUE(ReadFileBytes(Path("build.txt"), back).ok());
  ASSERT_EQ(back.size(), 80u);
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), back.begin()));

  // A file of the wrong layout: exit 1 with the reason.
  EXPECT_EQ(RunTool("decipher '" + Path("in.txt") + "' '" + Path("out.txt") + "'", err), 1);
  // in.txt is the plain text of 77 bytes, nine blocks and five bytes over.
  EXPECT_NE(FileText(err).find("not a multiple of 8"), std::string::npos) << FileText(err);

  // Wrong command lines: usage and exit 2.
  for (const std::string& arguments :
       {std::string(""), std::string("encipher only-one"), std::string("scramble a b"),
        std::string("encipher a b c")}) {
    EXPECT_EQ(RunTool(arguments, err), 2) << arguments;
    EXPECT_NE(FileText(err).find("usage: korvoit-crypt"), std::string::npos) << arguments;
  }
}

}  // namespace

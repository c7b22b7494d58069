/*
 * Checks the generator's free-function interface and the static cipher functions of
 * CconvergekorvoApp. The cipher tests go from an in-memory buffer to a stream to whole files, and
 * compare with bytes made by the base-level cipher routines. The later tests act on one
 * process-wide generator: the abort flag, the progress and the loaded moves live there between
 * calls, so a file has to be loaded before its moves can be fetched. Calls with a status return 0
 * for success and 1 for failure or refusal. Tear-down destroys the generator so that no state
 * reaches the next test.
 */
#include "korvoit/job/GeneratorInterface.h"

#include "korvoit/base/BlowFishEnc.h"
#include "korvoit/base/CryptFile.h"
#include "korvoit/base/KeyText.h"
#include "korvoit/job/CconvergekorvoApp.h"
#include "tests/korvoit/job/reader_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using reader_fixture::TempDirTest;

constexpr const char* kKey = "interface-key";

using reader_fixture::BytesOf;

// Reference ciphertext in the Whole layout. A length that is not a multiple of 8 is padded to the
// next block, so 13 bytes give 16.
std::vector<std::uint8_t> Enciphered(const std::string& text) {
  std::vector<std::uint8_t> out;
  EncipherBuffer(BytesOf(text), CryptLayout::Whole, kKey, out);
  return out;
}

// Every test starts and ends without a process-wide generator.
class GeneratorInterfaceTest : public TempDirTest {
 protected:
  void TearDown() override {
    ConvergeDestroy();
    TempDirTest::TearDown();
  }
};

TEST_F(GeneratorInterfaceTest, BufferCipherRoundTripsAndRefusesPartialBlocks) {
  // Sixteen characters are two whole 8-byte Blowfish blocks, so the ciphertext fits the buffer
  // exactly and can replace the plain text in place.
  std::string buffer = "sixteen bytes!!!";
  ASSERT_EQ(SaveEncryptFile(buffer.data(), 16, kKey), 0);
  EXPECT_NE(buffer, "sixteen bytes!!!");
  ASSERT_EQ(LoadDecryptFile(buffer.data(), 16, kKey), 0);
  EXPECT_EQ(buffer, "sixteen bytes!!!");

  // Enciphering 13 bytes would pad past the buffer: refused, untouched.
  std::string odd = "thirteen byte";
  EXPECT_EQ(SaveEncryptFile(odd.data(), 13, kKey), 1);
  EXPECT_EQ(odd, "thirteen byte");
  // Eight is a valid size, so it is the null pointer that gets this call refused; the next call
  // has a good pointer and a negative size.
  EXPECT_EQ(SaveEncryptFile(nullptr, 8, kKey), 1);
  EXPECT_EQ(LoadDecryptFile(odd.data(), -1, kKey), 1);
  // Deciphering a partial block would give a wrong tail: refused, untouched.
  EXPECT_EQ(LoadDecryptFile(odd.data(), 13, kKey), 1);
  EXPECT_EQ(odd, "thirteen byte");
}

TEST_F(GeneratorInterfaceTest, EncryptKorvoDeciphersTheWholeFileIntoText) {
  // A 13-byte file: 16 bytes are deciphered, the first 13 reach the text.
  const std::vector<std::uint8_t> cipher = Enciphered("0123456789abc");
  // Dropping the last 3 bytes leaves the second block incomplete. The expected text is therefore
  // not the original but what the 13 bytes decipher to once zeros fill up the block.
  std::vector<std::uint8_t> cut(cipher.begin(), cipher.begin() + 13);
  ASSERT_TRUE(WriteFileBytes(Path("f.bin"), cut).ok());
  std::vector<std::uint8_t> expected(16, 0);
  std::copy(cipher.begin(), cipher.begin() + 13, expected.begin());
  BlowFishEnc(kKey).decryptStream(expected);

  std::ifstream file(Path("f.bin"), std::ios::binary | std::ios::ate);
  std::ostringstream text;
  std::size_t size = 0;
  ASSERT_EQ(CconvergekorvoApp::encryptKorvo(file, text, kKey, CIPHER, size), 0);
  EXPECT_EQ(size, 13u);
  EXPECT_EQ(text.str(), std::string(expected.begin(), expected.begin() + 13));

  std::ifstream missing(Path("missing.bin"), std::ios::binary | std::ios::ate);
  EXPECT_EQ(CconvergekorvoApp::encryptKorvo(missing, text, kKey, CIPHER, size), 1);
}

TEST_F(GeneratorInterfaceTest, EncryptKorvoFileRoundTripsWithoutThePadding) {
  struct Case {
    const char* name;
    std::string plain;
  };
  std::string large(2500, 'x');
  // 2500 is not a multiple of 8, so this case is padded too. The 23-letter cycle shares no factor
  // with the block size, so neighbouring blocks differ and a misplaced one would show.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + i % 23);
  const Case cases[] = {{"13 bytes", "0123456789abc"}, {"three pieces", large}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WriteFileBytes(Path("plain"), BytesOf(c.plain)).ok());
    // Mode 0 enciphers and CIPHER deciphers. The enciphered file must keep its padding, the
    // deciphered one must lose it.
    ASSERT_EQ(CconvergekorvoApp::encryptKorvoFile(Path("plain"), Path("enc"), kKey, 0), 0);
    std::vector<std::uint8_t> enc;
    ASSERT_TRUE(ReadFileBytes(Path("enc"), enc).ok());
    EXPECT_EQ(enc, Enciphered(c.plain));
    ASSERT_EQ(CconvergekorvoApp::encryptKorvoFile(Path("enc"), Path("back"), kKey, CIPHER), 0);
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(ReadFileBytes(Path("back"), back).ok());
    EXPECT_EQ(back, BytesOf(c.plain));
  }
  EXPECT_EQ(CconvergekorvoApp::encryptKorvoFile(Path("missing"), Path("out"), kKey, 0), 1);
  // The source still exists from the last case, so here it is the missing output directory that
  // makes the call fail.
  EXPECT_EQ(CconvergekorvoApp::encryptKorvoFile(Path("plain"), Path("no/such/out"), kKey, 0), 1);
}

TEST_F(GeneratorInterfaceTest, AbortFlagAndProgressOfTheProcessWideGenerator) {
  ConvergeAbort(1);
  EXPECT_TRUE(CconvergekorvoApp::Instance().abortRequested);
  ConvergeAbort(2);
  EXPECT_FALSE(CconvergekorvoApp::Instance().abortRequested);
  updateLoadKorvoProgress(42);
  EXPECT_EQ(GetKorvoProgress(), 42);
  // Destroying it makes a fresh one on the next use.
  CconvergekorvoApp::Instance().OverrideBuildTemp(215);
  // The override of 215 marks the old generator; reading -1 afterwards shows that a new object
  // took its place.
  ConvergeDestroy();
  EXPECT_EQ(CconvergekorvoApp::Instance().overrideTemp, -1);
}

TEST_F(GeneratorInterfaceTest, LoadedBuildFileGivesItsMovesInPrinterCoordinates) {
  std::vector<float> data;
  EXPECT_EQ(GetKorvoData(data), 1);  // nothing loaded

  // Two moves after the start-up: a travel and an extruding move of 10 mm
  // at F600 (one second).
  const std::string text =
      "^Firmware:V1.00\n^InitComplete\n#Vector T22\nG1 X0.000 Y0.000 Z0.2000 F600.0\n"
      "M101\nG1 X10.000 Y0.000 Z0.2000 F600.0\nM103\n^LayerTime: 0.2000 0.0000 0.0000\n";
  // The image is enciphered with the process-wide generator's own key text, because that generator
  // deciphers it again in LoadKorvoFile.
  const std::vector<char> image =
      CconvergekorvoApp::EncipherBuildText(text, CconvergekorvoApp::Instance().keyText);
  ASSERT_TRUE(
      WriteFileBytes(Path("b.korvo3"), std::vector<std::uint8_t>(image.begin(), image.end())).ok());

  float minutes = -1, material = -1, minX, minY, minZ, maxX, maxY, maxZ;
  int count = 0;
  ASSERT_EQ(
      LoadKorvoFile(Path("b.korvo3"), minutes, material, count, minX, minY, minZ, maxX, maxY, maxZ),
      0);
  EXPECT_EQ(GetKorvoProgress(), 100);
  EXPECT_EQ(count, 2);
  // Printer type 2's build configuration (Model 2) is the default: +69.85.
  EXPECT_FLOAT_EQ(minX, 69.85f);
  EXPECT_FLOAT_EQ(maxX, 79.85f);
  EXPECT_FLOAT_EQ(minY, 69.85f);
  EXPECT_FLOAT_EQ(minZ, 0.2f);
  EXPECT_FLOAT_EQ(maxZ, 0.2f);
  EXPECT_GT(minutes, 0.0f);
  ASSERT_EQ(GetKorvoData(data), 0);
  // Five floats per move: X, Y, Z, the vector type and a flag. The travel has 512 added to its
  // type 22 and flag 0, the drawn move has the plain 22 and flag 1.
  const std::vector<float> expected = {69.85f, 69.85f, 0.2f, 22 + 512, 0,
                                       79.85f, 69.85f, 0.2f, 22,       1};
  ASSERT_EQ(data.size(), expected.size());
  for (std::size_t i = 0; i < data.size(); ++i) EXPECT_FLOAT_EQ(data[i], expected[i]) << i;
  EXPECT_EQ(GetKorvoData(data), 1);  // consumed

  float bteMinutes = -1, bteMaterial = -1;
  // RunBTE takes the path again, since the loaded moves are already consumed, and must arrive at
  // the same build time.
  ASSERT_EQ(RunBTE(Path("b.korvo3"), bteMinutes, bteMaterial), 0);
  EXPECT_FLOAT_EQ(bteMinutes, minutes);
  EXPECT_EQ(RunBTE(Path("missing.korvo3"), bteMinutes, bteMaterial), 1);
}

}  // namespace

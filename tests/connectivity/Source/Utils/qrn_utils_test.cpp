/*
 * Checks QRNUtils: taking file names from paths, validating IPv4 text, writing numbers as text,
 * and turning colour images grey. The text and level helpers are run over tables of inputs and
 * expected results. The grey conversion is run on real files in a temporary folder, where its
 * return code, its output bytes and, for refused input, its logged problems are checked.
 */
#include "connectivity/Source/Utils/QRNBitmap.h"
#include "connectivity/Source/Utils/QRNUtils.h"
#include "tests/connectivity/Source/Utils/bmp_bytes.h"
#include "tests/connectivity/Source/log_capture.h"
#include "tests/connectivity/Source/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace qrn_utils_test {

namespace {

using VarEze::QRNUtils;

// Whichever separator comes last decides: "/mixed\\dir/last\\name.zpb" is cut at its final
// backslash. A path ending in a separator gives an empty name, and a path without one is returned
// whole.
TEST(QRNUtilsTest, ExtractFileNameTakesTheTextAfterTheLastSeparatorOfEitherKind) {
  struct Case {
    std::string path, expected;
  };
  const Case cases[] = {
      {"/home/user/KorvoFiles/part1.korvo3", "part1.korvo3"},
      {"C:\\prints\\part1.korvo3", "part1.korvo3"},
      {"C:\\prints/sub\\dir/part1.korvo3", "part1.korvo3"},
      {"/mixed\\dir/last\\name.zpb", "name.zpb"},
      {"part1.korvo3", "part1.korvo3"},
      {"/home/user/", ""},
      {"dir\\", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(QRNUtils::ExtractFileName(c.path), c.expected) << c.path;
}

// A single 0 is a valid part but a leading zero is not, so "01" and "00" fail. Spaces, letters or
// a fifth part around a good address also make it invalid.
TEST(QRNUtilsTest, ValidateIPv4AcceptsOnlyWholeDottedQuads) {
  struct Case {
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"0.0.0.0", true},         {"255.255.255.255", true}, {"192.168.1.20", true},
      {"127.0.0.1", true},       {"256.1.1.1", false},      {"1.1.1.300", false},
      {"192.168.01.20", false},  {"00.1.1.1", false},       {"192.168.1", false},
      {"192.168.1.20 ", false},  {" 192.168.1.20", false},  {"a192.168.1.20", false},
      {"192.168.1.20.5", false}, {"1.2.3.4a", false},       {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QRNUtils::ValidateIPv4(c.text), c.valid) << '"' << c.text << '"';
}

// A scoped enum does not convert to a number by itself, so to_string has to handle enums; the
// expected text is the underlying value.
enum class SampleId : std::int32_t { Korvo3 = 10002 };

TEST(QRNUtilsTest, ToStringWritesNumbersAsAnOutputStreamDoes) {
  EXPECT_EQ(QRNUtils::to_string(0.1f), "0.1");
  EXPECT_EQ(QRNUtils::to_string(150.0f), "150");
  EXPECT_EQ(QRNUtils::to_string(1234567.0f), "1.23457e+06");
  EXPECT_EQ(QRNUtils::to_string(-42), "-42");
  EXPECT_EQ(QRNUtils::to_string(SampleId::Korvo3), "10002");
}

// Levels above 128 drop by 30 (129 gives 99) and those up to 128 rise by 30 (128 gives 158), while
// 254 and above end at 254. The last case shows that the channels do not count equally: the plain
// mean of 10, 20, 30 is 20 and would give 50, not 48.
TEST(QRNUtilsTest, GreyPreviewLevelsMoveTowardTheMiddle) {
  struct Case {
    std::uint8_t red, green, blue;
    int level;
  };
  const Case cases[] = {
      {255, 255, 255, 254},  // just below 255 in double arithmetic
      {254, 254, 254, 254},  // light enough to stay
      {253, 253, 253, 223}, {200, 200, 200, 170},
      {129, 129, 129, 99},  {128, 128, 128, 158},  // the middle is lightened
      {0, 0, 0, 30},        {10, 20, 30, 48},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QRNUtils::GreyPreviewLevel(c.red, c.green, c.blue), c.level)
        << int(c.red) << ',' << int(c.green) << ',' << int(c.blue);
}

TEST(QRNUtilsTest, ColoredBMPtoGrayScaleWritesAnEightBitGreyImage) {
  temp_folder::TempFolder folder;
  VarEze::QRNBitmap colour(2, 1);
  // The pixel lists blue first, so this is the red 10, green 20, blue 30 of the level table,
  // expected as 48 below.
  colour.SetPixel(0, 0, VarEze::QRNPixel{30, 20, 10, 0});  // blue 30, green 20, red 10
  colour.SetPixel(1, 0, VarEze::QRNPixel{255, 255, 255, 0});
  ASSERT_TRUE(colour.WriteToFile24(folder.Path("front.bmp")));

  ASSERT_EQ(QRNUtils::ColoredBMPtoGrayScale(folder.Path("front.bmp"), folder.Path("grey.bmp")), 0);
  const std::vector<std::uint8_t> bytes = bmp_bytes::ReadFile(folder.Path("grey.bmp"));
  // 54 header bytes, 1024 for the grey table and one row of 2 pixels padded to 4, so the pixels
  // start at 1078.
  ASSERT_EQ(bytes.size(), 54u + 1024 + 4);
  EXPECT_EQ(bytes[28], 8);
  EXPECT_EQ(bytes[54 + 4 * 200], 200);  // the grey table
  EXPECT_EQ(bytes[1078], 48);
  EXPECT_EQ(bytes[1079], 254);
}

TEST(QRNUtilsTest, ColoredBMPtoGrayScaleRefusesWhatItCannotRead) {
  temp_folder::TempFolder folder;
  bmp_bytes::WriteFile(folder.Path("text.bmp"), {'h', 'e', 'l', 'l', 'o'});
  bmp_bytes::WriteFile(folder.Path("short.bmp"), {'B', 'M', 0, 0});
  // The output file exists beforehand with known bytes, so the last check of each case can show
  // that a refused conversion leaves it untouched.
  bmp_bytes::WriteFile(folder.Path("out.bmp"), {1, 2, 3});
  struct Case {
    std::string input;
    std::string logged;
  };
  // A missing file and a wrong signature give the same message. The four-byte file does start with
  // BM, so it gets past that check and is refused with the bitmap reader's own reason.
  const Case cases[] = {
      {folder.Path("missing.bmp"),
       "ColoredBMPtoGrayScale: Not a BMP file: " + folder.Path("missing.bmp")},
      {folder.Path("text.bmp"),
       "ColoredBMPtoGrayScale: Not a BMP file: " + folder.Path("text.bmp")},
      {folder.Path("short.bmp"), "ColoredBMPtoGrayScale: Cannot read " + folder.Path("short.bmp") +
                                     ": file too short for a BMP header"},
  };
  for (const Case& c : cases) {
    // A new capture for each case; comparing the whole list also catches a second, unexpected
    // message.
    log_capture::LogCapture log;
    EXPECT_EQ(QRNUtils::ColoredBMPtoGrayScale(c.input, folder.Path("out.bmp")), 1) << c.input;
    EXPECT_EQ(log.Problems(), std::vector<std::string>{c.logged});
    EXPECT_EQ(bmp_bytes::ReadFile(folder.Path("out.bmp")), (std::vector<std::uint8_t>{1, 2, 3}));
  }
}

}  // namespace

}  // namespace qrn_utils_test

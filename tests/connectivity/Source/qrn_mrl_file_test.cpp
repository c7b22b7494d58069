/*
 * Checks the MRL encoder by writing small bitmaps to a temporary folder, running SaveMRL on them
 * and comparing its return value, the output file, the encoded bytes and the logged problems with
 * expected ones. The bytes are spelled out by hand: a file header, then one record per group of
 * equal neighbouring rows, holding a two-byte row word and four-byte runs of length, red, green
 * and blue. The other tests probe the limits of those fields and the failures of reading and
 * writing. SaveMRL returns 0 on success and 1 on refusal.
 */
#include "connectivity/Source/QRNMRLFile.h"
#include "tests/connectivity/Source/Utils/bmp_bytes.h"
#include "tests/connectivity/Source/log_capture.h"
#include "tests/connectivity/Source/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qrn_mrl_file_test {

namespace {

using VarEze::QRNBitmap;
using VarEze::QRNMRLFile;
using VarEze::QRNPixel;
using Bytes = std::vector<std::uint8_t>;

// Pixel bytes are stored blue first, while the runs in the file are red first, so kRed is expected
// there as 255, 0, 0.
constexpr QRNPixel kRed{0, 0, 255, 0};
constexpr QRNPixel kBlue{255, 0, 0, 0};

// A 24-bit BMP of width x height pixels, pixel (x, y) from the function.
void WriteBmp(const std::string& path, int width, int height,
              const std::function<QRNPixel(int, int)>& pixel) {
  QRNBitmap image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.SetPixel(x, y, pixel(x, y));
  // A failed ASSERT returns from this helper only; the calling test carries on with whatever file
  // is at the path.
  ASSERT_TRUE(image.WriteToFile24(path));
}

// Width, height and record count are big-endian 16-bit values, and the casts keep the low byte: a
// width of 300 gives 1, 44. The count is of records after merging equal rows, so it can be smaller
// than the height.
Bytes Header(int width, int height, int records) {
  return {static_cast<std::uint8_t>(width >> 8),
          static_cast<std::uint8_t>(width),
          static_cast<std::uint8_t>(height >> 8),
          static_cast<std::uint8_t>(height),
          1,
          24,
          static_cast<std::uint8_t>(records >> 8),
          static_cast<std::uint8_t>(records)};
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The row word holds the extra repeats in its top 5 bits and the run count, shifted left by 2,
// below them. Two equal rows of two runs give 1 << 11 | 2 << 2, which is 0x08, 0x08.
TEST(QRNMRLFileTest, EncodesRunsAndRepeatedRows) {
  temp_folder::TempFolder folder;
  struct Case {
    const char* name;
    int width, height;
    std::function<QRNPixel(int, int)> pixel;
    Bytes expected;
  };
  const Bytes redRun = {2, 255, 0, 0}, blueRun = {1, 0, 0, 255};
  // A run length is one byte, so 300 equal pixels split into 255 and 45. Five bits allow 31
  // repeats, so 40 equal rows become a record for 32 rows (0xF8) and one for 8 (0x38).
  const Case cases[] = {
      {"3 x 2: red, red, blue twice", 3, 2, [](int x, int) { return x < 2 ? kRed : kBlue; },
       Concat({Header(3, 2, 1), {0x08, 0x08}, redRun, blueRun})},
      {"a row of 300 equal pixels", 300, 1, [](int, int) { return kBlue; },
       Concat({Header(300, 1, 1), {0x00, 0x08, 255, 0, 0, 255, 45, 0, 0, 255}})},
      {"40 identical rows: 31 repeats, then 7", 1, 40, [](int, int) { return kRed; },
       Concat({Header(1, 40, 2), {0xF8, 0x04, 1, 255, 0, 0}, {0x38, 0x04, 1, 255, 0, 0}})},
      {"rows differing in the last pixel", 2, 2,
       [](int x, int y) { return x == 1 && y == 1 ? kBlue : kRed; },
       Concat({Header(2, 2, 2),
               {0x00, 0x04, 2, 255, 0, 0},
               {0x00, 0x08, 1, 255, 0, 0, 1, 0, 0, 255}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBmp(folder.Path("in.bmp"), c.width, c.height, c.pixel);
    QRNMRLFile mrl;
    ASSERT_EQ(mrl.SaveMRL(folder.Path("in.bmp"), folder.Path("out.mrl")), 0);
    EXPECT_EQ(bmp_bytes::ReadFile(folder.Path("out.mrl")), c.expected);
    EXPECT_EQ(mrl.EncodedBytes(), c.expected);
  }
}

// Runs are cut on all four bytes, rows compared on the three written ones.
TEST(QRNMRLFileTest, AlphaSplitsRunsButNotRows) {
  temp_folder::TempFolder folder;
  bmp_bytes::BmpLayout layout;
  layout.bits = 32;
  layout.width = 2;
  // All four pixels share one colour and differ only in the fourth byte. Each row therefore has
  // two runs of 1, yet both rows merge into one record.
  layout.rows = {{0, 0, 255, 0, 0, 0, 255, 1}, {0, 0, 255, 5, 0, 0, 255, 6}};
  bmp_bytes::WriteFile(folder.Path("alpha.bmp"), bmp_bytes::Bytes(layout));
  QRNMRLFile mrl;
  ASSERT_EQ(mrl.SaveMRL(folder.Path("alpha.bmp"), folder.Path("alpha.mrl")), 0);
  EXPECT_EQ(mrl.EncodedBytes(),
            Concat({Header(2, 2, 1), {0x08, 0x08, 1, 255, 0, 0, 1, 255, 0, 0}}));
}

TEST(QRNMRLFileTest, RefusesImagesTheFormatCannotHold) {
  temp_folder::TempFolder folder;
  const auto alternating = [](int x, int) { return x % 2 == 0 ? kRed : kBlue; };
  struct Case {
    const char* name;
    int width;
    std::function<QRNPixel(int, int)> pixel;
    int result;
    std::string logged;
  };
  // The run count has 9 bits, hence 511. The 65,535 red pixels need only 65535 / 255 = 257 runs,
  // so that case tests the 16-bit width alone.
  const Case cases[] = {
      {"511 runs fit", 511, alternating, 0, ""},
      {"512 runs do not", 512, alternating, 1,
       "MRLEencode24: Row 0 has 512 runs, more than the MRL format holds (511)."},
      {"65,535 pixels fit", 65535, [](int, int) { return kRed; }, 0, ""},
      {"65,536 pixels do not", 65536, [](int, int) { return kRed; }, 1,
       "MRLEencode24: An image of 65536 x 1 pixels does not fit the MRL format (at most 65535 a "
       "side)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one output path, so a file left by an earlier case would break the check
    // that a refusal writes none.
    std::filesystem::remove(folder.Path("out.mrl"));
    WriteBmp(folder.Path("in.bmp"), c.width, 1, c.pixel);
    log_capture::LogCapture log;
    QRNMRLFile mrl;
    EXPECT_EQ(mrl.SaveMRL(folder.Path("in.bmp"), folder.Path("out.mrl")), c.result);
    EXPECT_EQ(std::filesystem::exists(folder.Path("out.mrl")), c.result == 0);
    EXPECT_EQ(log.Problems(),
              c.logged.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.logged});
  }
}

TEST(QRNMRLFileTest, InputAndOutputFailuresAreLogged) {
  temp_folder::TempFolder folder;
  bmp_bytes::WriteFile(folder.Path("text.bmp"), {'n', 'o', 't', ' ', 'a', ' ', 'B', 'M', 'P'});
  WriteBmp(folder.Path("good.bmp"), 1, 1, [](int, int) { return kRed; });
  struct Case {
    std::string input, output, firstLogged;
  };
  const Case cases[] = {
      {folder.Path("missing.bmp"), folder.Path("out.mrl"),
       "SaveMRL: Cannot open input file: " + folder.Path("missing.bmp")},
      {folder.Path("text.bmp"), folder.Path("out.mrl"),
       "ProcessInputBitmap: Cannot read input bitmap."},
      {folder.Path("good.bmp"), folder.Path("no/folder/out.mrl"),
       "SaveMRL: Cannot open output file."},
  };
  for (const Case& c : cases) {
    log_capture::LogCapture log;
    QRNMRLFile mrl;
    EXPECT_EQ(mrl.SaveMRL(c.input, c.output), 1) << c.input;
    // Must be fatal, because front() on an empty vector is undefined behaviour.
    ASSERT_FALSE(log.Problems().empty());
    EXPECT_EQ(log.Problems().front(), c.firstLogged);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("out.mrl")));
  }
}

}  // namespace

}  // namespace qrn_mrl_file_test

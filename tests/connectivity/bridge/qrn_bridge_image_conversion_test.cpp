// PNG pictures converted into 24-bit BMP files.
#include "connectivity/bridge/QRNBridgeImageConversion.h"
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"

#include "tests/connectivity/Source/command_fixture.h"
#include "tests/connectivity/Source/temp_folder.h"

#include <gtest/gtest.h>
#include <lodepng.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qrn_bridge_image_conversion_test {

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes FileBytes(const std::string& path) {
  const std::string text = command_fixture::ReadFile(path);
  return Bytes(text.begin(), text.end());
}

Bytes Le32(std::uint32_t v) {
  return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

// The header as the BMP format lays it out, written by hand.
Bytes Header(std::uint32_t fileSize, std::uint32_t width, std::uint32_t height) {
  Bytes h = {'B', 'M'};
  for (const Bytes& part : {Le32(fileSize), Le32(0), Le32(54), Le32(40), Le32(width), Le32(height)})
    h.insert(h.end(), part.begin(), part.end());
  h.insert(h.end(), {1, 0, 24, 0});
  h.resize(54, 0);
  return h;
}

TEST(QRNBridgeImageConversionTest, SmallPngBecomesTheExpectedBmp) {
  temp_folder::TempFolder folder;
  // Three pixels wide (rows padded from 9 to 12 bytes), two high, an alpha
  // channel that the conversion drops.
  const Bytes rgba = {255, 0,  0,  255, 0,  255, 0,  128, 0,  0,  255, 0,
                      10,  20, 30, 255, 40, 50,  60, 255, 70, 80, 90,  255};
  ASSERT_EQ(lodepng::encode(folder.Path("in.png"), rgba, 3, 2), 0u);

  ASSERT_EQ(
      QRNBridgeVarEzeWrapper().ConvertJPEGToBMP(folder.Path("in.png"), folder.Path("out.bmp")), 0);

  Bytes expected = Header(54 + 2 * 12, 3, 2);
  // Bottom row first, blue-green-red.
  expected.insert(expected.end(), {30, 20, 10, 60, 50, 40, 90, 80, 70, 0, 0, 0});
  expected.insert(expected.end(), {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0});
  EXPECT_EQ(FileBytes(folder.Path("out.bmp")), expected);
}

TEST(QRNBridgeImageConversionTest, SizesAreWrittenWhole) {
  struct Case {
    unsigned width;
    unsigned height;
  };
  for (const Case c : {Case{300, 1}, Case{4, 3}, Case{1, 300}, Case{300, 300}}) {
    SCOPED_TRACE(c.width);
    const Bytes bmp = QRNBridgeBmpFromRgb(Bytes(3ull * c.width * c.height, 7), c.width, c.height);
    const std::uint32_t rowSize = (3 * c.width + 3) / 4 * 4;
    ASSERT_EQ(bmp.size(), 54u + rowSize * c.height);
    EXPECT_EQ(Bytes(bmp.begin(), bmp.begin() + 54),
              Header(54 + rowSize * c.height, c.width, c.height));
  }
  // 300 pixels wide: 44, 1, 0, 0.
  const Bytes wide = QRNBridgeBmpFromRgb(Bytes(900, 0), 300, 1);
  EXPECT_EQ(Bytes(wide.begin() + 18, wide.begin() + 22), (Bytes{44, 1, 0, 0}));
}

TEST(QRNBridgeImageConversionTest, FailuresAreReported) {
  temp_folder::TempFolder folder;
  command_fixture::WriteFile(folder.Path("not.png"), "GIF89a not a png");
  QRNBridgeVarEzeWrapper bridge;
  EXPECT_NE(bridge.ConvertJPEGToBMP(folder.Path("not.png"), folder.Path("out.bmp")), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.Path("out.bmp")));

  ASSERT_EQ(lodepng::encode(folder.Path("in.png"), Bytes(4, 255), 1, 1), 0u);
  EXPECT_NE(bridge.ConvertJPEGToBMP(folder.Path("in.png"), folder.Path("no/such/folder/out.bmp")),
            0);
}

// A PNG file's head: the signature and an IHDR chunk (8-bit grey) of the
// given size, and nothing after it.
Bytes PngHead(std::uint32_t width, std::uint32_t height) {
  const auto be32 = [](std::uint32_t v) {
    return Bytes{std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8),
                 std::uint8_t(v)};
  };
  Bytes chunk = {'I', 'H', 'D', 'R'};
  for (const Bytes& part : {be32(width), be32(height), Bytes{8, 0, 0, 0, 0}})
    chunk.insert(chunk.end(), part.begin(), part.end());
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const Bytes& part : {be32(13), chunk, be32(lodepng_crc32(chunk.data(), chunk.size()))})
    png.insert(png.end(), part.begin(), part.end());
  return png;
}

TEST(QRNBridgeImageConversionTest, PicturesLargerThanTheFrontViewAreRefused) {
  temp_folder::TempFolder folder;
  QRNBridgeVarEzeWrapper bridge;
  struct Case {
    unsigned width;
    unsigned height;
    int result;
  };
  // Real pictures: the front view's size converts, one pixel more either
  // way does not.
  for (const Case c : {Case{300, 300, 0}, Case{301, 1, kQRNBridgePictureTooLarge},
                       Case{1, 301, kQRNBridgePictureTooLarge}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    std::filesystem::remove(folder.Path("out.bmp"));
    ASSERT_EQ(lodepng::encode(folder.Path("in.png"), Bytes(4ull * c.width * c.height, 200), c.width,
                              c.height),
              0u);
    EXPECT_EQ(bridge.ConvertJPEGToBMP(folder.Path("in.png"), folder.Path("out.bmp")), c.result);
    EXPECT_EQ(std::filesystem::exists(folder.Path("out.bmp")), c.result == 0);
  }
  // A header announcing 20000 by 20000 pixels (1.2 GB to decode) is refused
  // on its size alone, before any pixel data is looked for.
  const Bytes head = PngHead(20000, 20000);
  command_fixture::WriteFile(folder.Path("huge.png"), std::string(head.begin(), head.end()));
  EXPECT_EQ(bridge.ConvertJPEGToBMP(folder.Path("huge.png"), folder.Path("huge.bmp")),
            kQRNBridgePictureTooLarge);
  EXPECT_FALSE(std::filesystem::exists(folder.Path("huge.bmp")));
  // The same head at the front view's size is looked at further: LodePNG
  // finds no pixel data (an error of its own, not a refusal).
  const Bytes small = PngHead(300, 300);
  command_fixture::WriteFile(folder.Path("small.png"), std::string(small.begin(), small.end()));
  const int result = bridge.ConvertJPEGToBMP(folder.Path("small.png"), folder.Path("small.bmp"));
  EXPECT_GT(result, 0);

  // The writer takes no larger picture either.
  EXPECT_TRUE(QRNBridgeBmpFromRgb(Bytes(3 * 301, 1), 301, 1).empty());
  EXPECT_TRUE(QRNBridgeBmpFromRgb(Bytes(3 * 301, 1), 1, 301).empty());
  EXPECT_TRUE(QRNBridgeBmpFromRgb(Bytes(3, 1), 2, 1).empty());  // pixels missing
}

}  // namespace

}  // namespace qrn_bridge_image_conversion_test

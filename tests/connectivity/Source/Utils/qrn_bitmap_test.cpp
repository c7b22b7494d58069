/*
 * Checks QRNBitmap's reading and writing of BMP images. Bytes lays out each case in memory,
 * ReadFromBytes reads it, and the pixels are compared with the one small picture or with a list of
 * their own. The refusal cases damage finished bytes, or start from a bad layout, and expect both
 * a reason in the error text and an emptied image. The writing cases go through files in a
 * temporary folder and check the file bytes as well as the pixels.
 */
#include "connectivity/Source/Utils/QRNBitmap.h"
#include "tests/connectivity/Source/Utils/bmp_bytes.h"
#include "tests/connectivity/Source/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qrn_bitmap_test {

namespace {

using namespace bmp_bytes;
using VarEze::QRNBitmap;
using VarEze::QRNPixel;

// Colours in the pixel's byte order: blue, green, red, alpha.
constexpr QRNPixel kRed{0, 0, 255, 0};
constexpr QRNPixel kGreen{0, 255, 0, 0};
constexpr QRNPixel kBlue{255, 0, 0, 0};
constexpr QRNPixel kWhite{255, 255, 255, 0};
constexpr QRNPixel kBlack{0, 0, 0, 0};
constexpr QRNPixel kYellow{0, 255, 255, 0};

// The 3 x 2 picture most cases store: red, green, blue over white, black,
// yellow.
std::vector<QRNPixel> Picture(std::uint8_t alpha = 0) {
  std::vector<QRNPixel> pixels = {kRed, kGreen, kBlue, kWhite, kBlack, kYellow};
  for (QRNPixel& p : pixels) p.alpha = alpha;
  return pixels;
}

// Entry i holds the colour of picture pixel i, so the indices 0 to 5 in order draw the picture.
std::vector<std::uint8_t> PictureTable(int entries) {
  std::vector<std::uint8_t> palette;
  for (const QRNPixel& p : Picture()) palette.insert(palette.end(), {p.blue, p.green, p.red, 0});
  // Entries after the sixth are filled with zeros, which is black: 16 entries make 64 bytes, of
  // which the first 24 carry colours.
  palette.resize(static_cast<std::size_t>(entries) * 4, 0);
  return palette;
}

// Lists the pixels row by row from the top, the order in which Picture gives them, whatever order
// the file stored its rows in.
std::vector<QRNPixel> PixelsOf(const QRNBitmap& image) {
  std::vector<QRNPixel> pixels;
  for (int y = 0; y < image.TellHeight(); ++y)
    for (int x = 0; x < image.TellWidth(); ++x) pixels.push_back(image.GetPixel(x, y));
  return pixels;
}

// A size mismatch leaves only this helper, before the loop could index past the shorter list; the
// calling test goes on with its next statement.
void ExpectPixels(const std::vector<QRNPixel>& actual, const std::vector<QRNPixel>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    const QRNPixel& a = actual[i];
    const QRNPixel& e = expected[i];
    // The casts to int make the channels print as numbers rather than as characters.
    EXPECT_EQ(a, e) << "pixel " << i << ": bgra " << int(a.blue) << ',' << int(a.green) << ','
                    << int(a.red) << ',' << int(a.alpha) << " expected " << int(e.blue) << ','
                    << int(e.green) << ',' << int(e.red) << ',' << int(e.alpha);
  }
}

// Each row has 9 bytes, which Bytes pads to 12, so the file is 54 + 2 * 12 = 78 bytes and its last
// byte is padding.
BmpLayout TwentyFourBit() {
  BmpLayout l;
  l.width = 3;
  l.rows = {{0, 0, 255, 0, 255, 0, 255, 0, 0}, {255, 255, 255, 0, 0, 0, 0, 255, 255}};
  return l;
}

// The 24 palette bytes follow the 54 header bytes, so pixel data starts at 78. Rows of 3 indices
// are padded to 4 and stored bottom row first, so the last four bytes of the file are 0, 1, 2 and
// the padding.
BmpLayout EightBit() {
  BmpLayout l;
  l.bits = 8;
  l.width = 3;
  l.palette = PictureTable(6);
  l.coloursUsed = 6;
  l.rows = {{0, 1, 2}, {3, 4, 5}};
  return l;
}

TEST(QRNBitmapTest, ReadsEveryDepthAndRowOrder) {
  struct Case {
    const char* name;
    BmpLayout layout;
    std::vector<QRNPixel> expected;
  };
  std::vector<Case> cases;
  cases.push_back({"24-bit, padded rows", TwentyFourBit(), Picture()});
  {
    BmpLayout l = EightBit();
    cases.push_back({"8-bit palette of 6", l, Picture()});
    // The layout rows stay the same, but the height is now written as -2 and the rows are stored
    // in the opposite order, so the expected picture does not change.
    l.topDown = true;
    cases.push_back({"8-bit top-down", l, Picture()});
  }
  {
    BmpLayout l;
    l.bits = 4;
    l.width = 3;
    l.palette = PictureTable(16);
    // The left pixel is in the high half of a byte: 0x01, 0x20 gives the indices 0, 1, 2, and the
    // last half byte is unused. coloursUsed stays 0 here, which stands for the full table of 16.
    l.rows = {{0x01, 0x20}, {0x34, 0x50}};
    cases.push_back({"4-bit, full palette", l, Picture()});
  }
  {
    BmpLayout l;
    l.bits = 1;
    l.width = 3;
    l.palette = {0, 0, 0, 0, 255, 255, 255, 0};
    // The leftmost pixel is the highest bit: 0xA0 starts with 1, 0, 1 (white, black, white) and
    // 0x20 with 0, 0, 1 (black, black, white).
    l.rows = {{0xA0}, {0x20}};
    cases.push_back({"1-bit", l, {kWhite, kBlack, kWhite, kBlack, kBlack, kWhite}});
  }
  {
    BmpLayout l;
    l.bits = 16;
    l.width = 3;
    // Low byte first, so 0x00, 0x7C is 0x7C00: the five red bits are set, and the full value 31
    // must widen to 255, not to 248. No masks are given, so the reader has to assume 5-5-5.
    l.rows = {{0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00}, {0xFF, 0x7F, 0x00, 0x00, 0xE0, 0x7F}};
    cases.push_back({"16-bit 5-5-5", l, Picture()});
  }
  {
    BmpLayout l;
    l.bits = 16;
    l.width = 3;
    l.compression = 3;
    // The three masks add 12 bytes after the 40-byte header, so pixel data starts at 66. Green has
    // six bits here, and its full value 63 must also widen to 255.
    l.masks = {0xF800, 0x07E0, 0x001F};
    l.rows = {{0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00}, {0xFF, 0xFF, 0x00, 0x00, 0xE0, 0xFF}};
    l.topDown = true;
    cases.push_back({"16-bit 5-6-5 masks after the header, top-down", l, Picture()});
  }
  {
    BmpLayout l;
    l.bits = 32;
    l.width = 3;
    // No mask names an alpha channel, yet the fourth byte, 7, is expected back as alpha.
    l.rows = {{0, 0, 255, 7, 0, 255, 0, 7, 255, 0, 0, 7},
              {255, 255, 255, 7, 0, 0, 0, 7, 0, 255, 255, 7}};
    cases.push_back({"32-bit, alpha kept", l, Picture(7)});
  }
  {
    BmpLayout l;
    l.bits = 32;
    l.width = 3;
    l.headerSize = 108;
    l.compression = 3;
    // The masks lie at offset 54, inside the header, so pixel data starts at 14 + 108 = 122. Red
    // is the lowest byte, so 255, 0, 0, 9 reads as red with alpha 9, the reverse of the usual
    // blue-first order.
    l.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};  // red first in memory
    l.rows = {{255, 0, 0, 9, 0, 255, 0, 9, 0, 0, 255, 9},
              {255, 255, 255, 9, 0, 0, 0, 9, 255, 255, 0, 9}};
    cases.push_back({"32-bit masks in a 108-byte header", l, Picture(9)});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QRNBitmap image;
    std::string error;
    ASSERT_TRUE(image.ReadFromBytes(Bytes(c.layout), &error)) << error;
    EXPECT_EQ(image.TellWidth(), 3);
    EXPECT_EQ(image.TellHeight(), 2);
    ExpectPixels(PixelsOf(image), c.expected);
  }
}

TEST(QRNBitmapTest, RefusesShortAndCorruptFilesWithAReason) {
  using Bytes_ = std::vector<std::uint8_t>;
  // The inner lambda captures by value, because at and v are gone by the time the case runs it.
  const auto set32 = [](std::size_t at, std::uint32_t v) {
    return [=](Bytes_& b) { Put32(b, at, v); };
  };
  struct Case {
    const char* name;
    std::function<BmpLayout()> layout;
    std::function<void(Bytes_&)> corrupt;
    const char* reason;
  };
  // The offsets are those Bytes writes: 10 data start, 14 header size, 18 width, 22 height, 28 bit
  // depth, 30 compression, 46 colours used. 0xFFFFFFFD is a width of -3. With a width of 2^31 - 1
  // a row needs over 6 billion bytes, more than 32 bits can count. A data start of 60 leaves 6
  // bytes for a palette that needs 24. Index 6 is the first one beyond six entries.
  const Case cases[] = {
      {"ten bytes", TwentyFourBit, [](Bytes_& b) { b.resize(10); }, "too short"},
      {"no signature", TwentyFourBit, [](Bytes_& b) { b[0] = 'X'; }, "not a BMP"},
      {"12-byte core header", TwentyFourBit, set32(14, 12), "info header"},
      {"header past the end", TwentyFourBit, set32(14, 4000), "info header"},
      {"width 0", TwentyFourBit, set32(18, 0), "image size"},
      {"negative width", TwentyFourBit, set32(18, 0xFFFFFFFD), "image size"},
      {"height 0", TwentyFourBit, set32(22, 0), "image size"},
      {"2 bits", TwentyFourBit, [](Bytes_& b) { Put16(b, 28, 2); }, "bit depth"},
      {"run-length compressed", EightBit, set32(30, 1), "compression"},
      {"last byte missing", TwentyFourBit, [](Bytes_& b) { b.pop_back(); }, "pixel data shorter"},
      {"data offset past the end", TwentyFourBit, set32(10, 1000), "pixel data shorter"},
      {"data offset inside the header", TwentyFourBit, set32(10, 20), "pixel data shorter"},
      {"width of 2^31 - 1", TwentyFourBit, set32(18, 0x7FFFFFFF), "pixel data shorter"},
      {"height of 2^31 - 1", TwentyFourBit, set32(22, 0x7FFFFFFF), "pixel data shorter"},
      {"index beyond the palette", EightBit, [](Bytes_& b) { b[b.size() - 4] = 6; },
       "outside the palette"},
      {"300 colours of 8 bits", EightBit, set32(46, 300), "palette larger"},
      {"palette past the data offset", EightBit, set32(10, 60), "truncated palette"},
      {"broken mask",
       [] {
         BmpLayout l;
         l.bits = 16;
         l.width = 1;
         l.compression = 3;
         // The first mask has a gap: bits 0 to 3 and 8 to 11 are set. The fault is in the layout
         // itself, so the corrupt step has nothing to do.
         l.masks = {0x0F0F, 0x00F0, 0x0000};
         l.rows = {{0, 0}};
         return l;
       },
       [](Bytes_&) {}, "bad colour mask"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes_ bytes = Bytes(c.layout());
    c.corrupt(bytes);
    // The image starts as 4 x 4, so the zero sizes below show that a failed read drops the old
    // picture, not just that nothing was filled in.
    QRNBitmap image(4, 4);
    std::string error;
    EXPECT_FALSE(image.ReadFromBytes(bytes, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(image.TellWidth(), 0);
    EXPECT_EQ(image.TellHeight(), 0);
  }
}

TEST(QRNBitmapTest, WrittenImagesReadBack) {
  temp_folder::TempFolder folder;
  QRNBitmap image(5, 3);  // 15-byte rows padded to 16
  // Blue follows the column, green the row and red their sum, so swapped channels, mirrored
  // columns or flipped rows would show up in the comparison.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      image.SetPixel(x, y,
                     QRNPixel{static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(50 * y),
                              static_cast<std::uint8_t>(x + y), 0});
  ASSERT_TRUE(image.WriteToFile24(folder.Path("colour.bmp")));
  EXPECT_EQ(ReadFile(folder.Path("colour.bmp")).size(), 54u + 3 * 16);
  QRNBitmap colour;
  ASSERT_TRUE(colour.ReadFromFile(folder.Path("colour.bmp")));
  ExpectPixels(PixelsOf(colour), PixelsOf(image));

  // Grey: 8 bits per pixel, the full grey table, every index the pixel's
  // grey level.
  QRNBitmap grey(3, 1);
  grey.SetPixel(0, 0, QRNPixel{30, 30, 30, 0});
  grey.SetPixel(1, 0, QRNPixel{254, 254, 254, 0});
  grey.SetPixel(2, 0, QRNPixel{0, 1, 1, 0});  // mean 2/3, rounded to 1
  ASSERT_TRUE(grey.WriteToFileGrey8(folder.Path("grey.bmp")));
  const std::vector<std::uint8_t> bytes = ReadFile(folder.Path("grey.bmp"));
  // The pixels start at 54 + 256 * 4 = 1078, and the row of 3 is padded to 4. The checks below
  // index into the bytes, so a wrong size must end the test here.
  ASSERT_EQ(bytes.size(), 54u + 1024 + 4);
  EXPECT_EQ(bytes[28], 8);
  for (int i = 0; i < 256; ++i) {
    const std::size_t at = 54 + 4 * static_cast<std::size_t>(i);
    ASSERT_TRUE(bytes[at] == i && bytes[at + 1] == i && bytes[at + 2] == i && bytes[at + 3] == 0)
        << i;
  }
  // The last 0 is the padding byte, not a pixel.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 1078, bytes.end()),
            (std::vector<std::uint8_t>{30, 254, 1, 0}));

  // Writing reports failure both for an image without pixels and for a path whose folder does not
  // exist.
  EXPECT_FALSE(QRNBitmap().WriteToFile24(folder.Path("empty.bmp")));
  EXPECT_FALSE(image.WriteToFile24(folder.Path("no/such/folder.bmp")));
}

}  // namespace

}  // namespace qrn_bitmap_test

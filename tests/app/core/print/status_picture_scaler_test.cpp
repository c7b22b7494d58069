/*
 * Checks how a picture is reduced for the status display, using small pictures built in memory and
 * read back pixel by pixel. One helper fills a picture with a single opaque colour and the other
 * reads four bytes at a position, so both rely on tightly packed rows of red, green, blue and
 * alpha. The tests cover the size rule of statusPicture and then the placing, averaging and
 * refusals of scaleImage, whose result is optional and has to be checked before it is read.
 */
#include "app/core/print/StatusPictureScaler.h"

#include <gtest/gtest.h>

#include <array>

namespace {

ViewerImage filled(int width, int height, uchar red, uchar green, uchar blue) {
  ViewerImage image;
  image.width = width;
  image.height = height;
  // Widening the width first makes the whole product a qsizetype, so a large picture does not
  // overflow int.
  image.rgba.resize(qsizetype(width) * height * 4);
  for (qsizetype i = 0; i < image.rgba.size(); i += 4) {
    image.rgba[i] = char(red);
    image.rgba[i + 1] = char(green);
    image.rgba[i + 2] = char(blue);
    image.rgba[i + 3] = char(255);
  }
  return image;
}

// Red, green, blue and alpha of one pixel.
std::array<int, 4> pixel(const ViewerImage& image, int x, int y) {
  // Read as uchar because a plain char may be signed, which would turn 255 into -1. In a picture 2
  // wide, pixel (0, 1) starts at byte (1 * 2 + 0) * 4 = 8.
  const auto* at = reinterpret_cast<const uchar*>(image.rgba.constData()) + (qsizetype(y) * image.width + x) * 4;
  return {at[0], at[1], at[2], at[3]};
}

// 311 is just under 2 * 156 = 312 and stays as it is. From there the expected side is the side
// divided by the square of its ratio to 156: 312 / 4 = 78 and 468 / 9 = 52.
TEST(StatusPictureScalerTest, ThePictureIsScaledOnlyWhenTwiceOrMoreThe156Points) {
  struct Case {
    int side;
    int expected;
  };
  for (const Case c : {Case{156, 156}, Case{155, 155}, Case{311, 311}, Case{312, 78}, Case{468, 52}}) {
    const ViewerImage status = StatusPictureScaler::statusPicture(filled(c.side, c.side, 10, 20, 30));
    EXPECT_EQ(status.width, c.expected) << c.side;
    EXPECT_EQ(status.height, c.expected) << c.side;
    EXPECT_FALSE(status.isNull()) << c.side;
    EXPECT_EQ(pixel(status, c.expected / 2, c.expected / 2), (std::array<int, 4>{10, 20, 30, 255})) << c.side;
  }
}

TEST(StatusPictureScalerTest, AspectFitCentresThePictureOnTheAxisWithRoomAndAveragesWhatItShrinks) {
  // Twice as wide as high: drawn 100 by 50, centred vertically.
  const auto wide = StatusPictureScaler::scaleImage(filled(200, 100, 200, 100, 50), 100, 100);
  ASSERT_TRUE(wide.has_value());
  // The picture fills rows (100 - 50) / 2 = 25 to 74, so rows 24 and 75 are the nearest that must
  // stay fully transparent.
  EXPECT_EQ(pixel(*wide, 50, 10), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(pixel(*wide, 50, 24), (std::array<int, 4>{0, 0, 0, 0}));
  EXPECT_EQ(pixel(*wide, 0, 25), (std::array<int, 4>{200, 100, 50, 255}));
  EXPECT_EQ(pixel(*wide, 99, 74), (std::array<int, 4>{200, 100, 50, 255}));
  EXPECT_EQ(pixel(*wide, 50, 75), (std::array<int, 4>{0, 0, 0, 0}));
  // Twice as high as wide: centred horizontally.
  const auto tall = StatusPictureScaler::scaleImage(filled(50, 100, 1, 2, 3), 100, 100);
  ASSERT_TRUE(tall.has_value());
  EXPECT_EQ(pixel(*tall, 24, 50)[3], 0);
  EXPECT_EQ(pixel(*tall, 25, 50), (std::array<int, 4>{1, 2, 3, 255}));
  EXPECT_EQ(pixel(*tall, 75, 50)[3], 0);

  // Black and white columns shrunk to one pixel give their mean.
  ViewerImage stripes = filled(2, 2, 0, 0, 0);
  // Bytes 0 and 8 start the left pixel of each row, so the left column turns white. The mean is 2
  // * 255 / 4 = 127.5, expected as 128.
  for (const int at : {0, 8}) stripes.rgba[at] = stripes.rgba[at + 1] = stripes.rgba[at + 2] = char(255);
  const auto grey = StatusPictureScaler::scaleImage(stripes, 1, 1);
  ASSERT_TRUE(grey.has_value());
  EXPECT_EQ(pixel(*grey, 0, 0), (std::array<int, 4>{128, 128, 128, 255}));

  // A target without area and a picture without pixels both give no value instead of an empty
  // picture.
  EXPECT_FALSE(StatusPictureScaler::scaleImage(filled(10, 10, 0, 0, 0), 0, 0).has_value());
  EXPECT_FALSE(StatusPictureScaler::scaleImage(ViewerImage{}, 10, 10).has_value());
}

}  // namespace

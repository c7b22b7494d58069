// The drawing classes of the cartridge displays, drawn into images and read
// at chosen pixels: a pie slice, the overlay disc and a swatch ring.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <numbers>

#include "app/ui/print/FillArc.h"
#include "app/ui/print/PieSliceLayer.h"
#include "app/ui/print/QRNCartridgeOverlayView.h"

namespace {

QImage blank(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

bool isClear(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) == 0; }

TEST(PieSliceLayerTest, HalfTurnFillsTheUpperHalfOfTheCircleAroundTheCentre) {
  std::chrono::milliseconds now{0};
  PieSliceLayer layer([&now] { return now; });
  QImage image = blank(100, 60);
  {
    QPainter painter(&image);
    layer.drawSlice(painter, QSizeF(100, 60), 0.0, std::numbers::pi);
  }
  // Radius 30 around (50, 30): grey above the centre, clear below it and
  // beyond the radius.
  EXPECT_EQ(image.pixelColor(50, 10), QColor(128, 128, 128));
  EXPECT_EQ(image.pixelColor(30, 20), QColor(128, 128, 128));
  EXPECT_TRUE(isClear(image, 50, 45));
  EXPECT_TRUE(isClear(image, 10, 10));
  EXPECT_TRUE(isClear(image, 90, 10));

  // Start greater than end goes clockwise, the short way: a quarter turn
  // from the top to the right is the upper right quarter only.
  QImage clockwise = blank(100, 60);
  {
    QPainter painter(&clockwise);
    layer.drawSlice(painter, QSizeF(100, 60), std::numbers::pi / 2, 0.0);
  }
  EXPECT_EQ(clockwise.pixelColor(62, 18), QColor(128, 128, 128));
  EXPECT_TRUE(isClear(clockwise, 38, 18));
  EXPECT_TRUE(isClear(clockwise, 38, 42));
  EXPECT_TRUE(isClear(clockwise, 62, 42));
}

TEST(PieSliceLayerTest, EqualAnglesDrawOnlyTheLineToTheRim) {
  std::chrono::milliseconds now{0};
  PieSliceLayer layer([&now] { return now; });
  QImage image = blank(100, 60);
  {
    QPainter painter(&image);
    layer.drawSlice(painter, QSizeF(100, 60), 0.0, 0.0);
  }
  // The outline runs from the centre to (80, 30); nothing is filled.
  EXPECT_GT(qAlpha(image.pixel(65, 30)), 0);
  EXPECT_EQ(qGray(image.pixel(65, 30)), 0);
  EXPECT_TRUE(isClear(image, 65, 20));
  EXPECT_TRUE(isClear(image, 50, 10));
}

TEST(PieSliceLayerTest, DrawsTheAnglesOnScreen) {
  std::chrono::milliseconds now{0};
  PieSliceLayer layer([&now] { return now; });
  layer.angles().setEndAngle(std::numbers::pi);
  QImage start = blank(100, 60);
  {
    QPainter painter(&start);
    layer.drawInContext(painter, QSizeF(100, 60));
  }
  EXPECT_TRUE(isClear(start, 50, 10));
  now = std::chrono::milliseconds(500);
  QImage end = blank(100, 60);
  {
    QPainter painter(&end);
    layer.drawInContext(painter, QSizeF(100, 60));
  }
  EXPECT_EQ(end.pixelColor(50, 10), QColor(128, 128, 128));
}

TEST(QRNCartridgeOverlayViewTest, WhiteDiscTwoPointsInsideTheRectangle) {
  QRNCartridgeOverlayView overlay;
  overlay.setOverlayRect(QRectF(10, 10, 40, 40));
  QImage image = blank(60, 60);
  {
    QPainter painter(&image);
    overlay.drawRect(painter);
  }
  // A disc 36 wide at (12, 12): centre (30, 30), radius 18.
  EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(14, 30), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(30, 46), QColor(Qt::white));
  EXPECT_TRUE(isClear(image, 11, 30));
  EXPECT_TRUE(isClear(image, 30, 49));
  EXPECT_TRUE(isClear(image, 13, 13));
}

TEST(FillArcTest, HalfARingCoversTheLeftSideAndAWholeOneCloses) {
  FillArc arc;
  arc.setColor(Qt::red);
  arc.setCornerRadius(35.0);
  arc.setInnerRadius(13.0);
  arc.setPercentage(50.0);
  EXPECT_DOUBLE_EQ(arc.startAngle(), 90.0);
  EXPECT_DOUBLE_EQ(arc.endAngle(), 270.0);
  QImage half = blank(80, 80);
  {
    QPainter painter(&half);
    arc.drawRing(painter, QSizeF(80, 80));
  }
  // Centre (40, 40); the band lies between radius 13 and 30.
  EXPECT_EQ(half.pixelColor(19, 40), QColor(Qt::red));  // left
  EXPECT_EQ(half.pixelColor(30, 22), QColor(Qt::red));  // upper left
  EXPECT_EQ(half.pixelColor(30, 58), QColor(Qt::red));  // lower left
  EXPECT_TRUE(isClear(half, 61, 40));                   // right
  EXPECT_TRUE(isClear(half, 40, 40));                   // the hole
  EXPECT_TRUE(isClear(half, 4, 40));                    // outside

  arc.setPercentage(100.0);
  QImage whole = blank(80, 80);
  {
    QPainter painter(&whole);
    arc.drawRing(painter, QSizeF(80, 80));
  }
  EXPECT_EQ(whole.pixelColor(61, 40), QColor(Qt::red));
  EXPECT_EQ(whole.pixelColor(19, 40), QColor(Qt::red));
  EXPECT_TRUE(isClear(whole, 40, 40));
}

}  // namespace

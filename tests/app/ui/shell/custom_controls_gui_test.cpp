#include "app/ui/shell/CustomControls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>

namespace {

TEST(CustomControlsGuiTest, ColoredViewWithoutStrokeFillsItsInsetRectangleOnly) {
  ColoredView view;
  view.resize(20, 10);
  view.fillColor = Qt::red;
  EXPECT_EQ(view.drawnRect(), QRectF(0.5, 0.5, 19, 10));
  view.strokeWidth = 2;
  EXPECT_EQ(view.drawnRect(), QRectF(2.5, 2.5, 17, 8));
  view.strokeWidth = 0;
  QImage image(20, 10, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_EQ(image.pixelColor(10, 5), QColor(Qt::red));
  // The rectangle ends half a pixel inside the right edge.
  EXPECT_LT(image.pixelColor(19, 5).alpha(), 255);
}

TEST(CustomControlsGuiTest, ClicksHideTheTapViewAndOpenOnlyWebLinks) {
  CloseOnTapView tap;
  tap.resize(50, 50);
  tap.show();
  QTest::mouseClick(&tap, Qt::LeftButton);
  EXPECT_TRUE(tap.isHidden());

  std::vector<QUrl> opened;
  auto open = [&opened](const QUrl& url) { opened.push_back(url); };
  TextLinkHover web(QUrl(QStringLiteral("https://www.velmora.test")), 9, open);
  TextLinkHover file(QUrl(QStringLiteral("file:///etc/passwd")), 9, open);
  for (TextLinkHover* link : {&web, &file}) {
    link->show();
    QTest::mouseClick(link, Qt::LeftButton);
  }
  EXPECT_EQ(opened, (std::vector<QUrl>{QUrl(QStringLiteral("https://www.velmora.test"))}));
  EXPECT_EQ(web.textFormat(), Qt::PlainText);
}

}  // namespace

/*
 * Drives small widgets through Qt's own paint and event paths: a view rendered into an image, a
 * button grabbed from its window, and views clicked through QTest. Results are read from pixels,
 * geometry and recorded state. Links hand their address to a callback that collects it, so the
 * test sees which addresses would be opened and starts no browser.
 */
#include "app/ui/common/CustomControls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QTest>

namespace {

TEST(CustomControlsGuiTest, ColoredViewWithoutStrokeFillsItsInsetRectangleOnly) {
  ColoredView view;
  view.resize(20, 10);
  view.fillColor = Qt::red;
  EXPECT_EQ(view.drawnRect(), QRectF(0.5, 0.5, 19, 10));
  view.strokeWidth = 2;
  // The stroke width shifts the origin and shortens both sides by the same amount: 0.5 + 2 = 2.5,
  // 19 - 2 = 17 and 10 - 2 = 8. The right and bottom edges therefore stay at 19.5 and 10.5.
  EXPECT_EQ(view.drawnRect(), QRectF(2.5, 2.5, 17, 8));
  view.strokeWidth = 0;
  QImage image(20, 10, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  // DrawChildren without DrawWindowBackground keeps the image transparent where the view paints
  // nothing; a filled background would make the edge pixel opaque and spoil the alpha check below.
  view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_EQ(image.pixelColor(10, 5), QColor(Qt::red));
  // The rectangle ends half a pixel inside the right edge.
  EXPECT_LT(image.pixelColor(19, 5).alpha(), 255);
}

TEST(CustomControlsGuiTest, BorderedButtonDrawsItsBorderAndRecordsTheWindowPointOnEntry) {
  QWidget window;
  auto* button = new CustomBorderedButton(QStringLiteral("Continue"), &window);
  button->setGeometry(10, 20, 80, 30);
  button->setBorderColor(QColor(255, 0, 0));
  window.resize(120, 80);
  window.show();
  const QImage image = button->grab().toImage();
  for (const QPoint edge : {QPoint(0, 15), QPoint(79, 15), QPoint(40, 0), QPoint(40, 29)}) {
    EXPECT_EQ(image.pixelColor(edge), QColor(255, 0, 0)) << edge.x() << "," << edge.y();
  }
  const QPoint local(3, 4);
  QEnterEvent enter(local, button->mapTo(&window, local), button->mapToGlobal(local));
  QApplication::sendEvent(button, &enter);
  // The point is relative to the window, not the button: local (3, 4) plus the button's position
  // (10, 20).
  EXPECT_EQ(button->getClickCoordinates(), QPointF(13, 24));
  EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
}

TEST(CustomControlsGuiTest, ClicksHideTheTapViewAndOpenOnlyWebLinks) {
  CloseOnTapView tap;
  tap.resize(50, 50);
  tap.show();
  QTest::mouseClick(&tap, Qt::LeftButton);
  EXPECT_TRUE(tap.isHidden());

  std::vector<QUrl> opened;
  auto open = [&opened](const QUrl& url) { opened.push_back(url); };
  const QUrl product(QStringLiteral("https://www.velmora.test"));
  const QUrl maker(QStringLiteral("https://www.maker.test"));
  struct Case {
    QString identifier;
    TextLinkSites sites;
    QUrl shown;
    int pointSize;
    bool selectable;
    std::vector<QUrl> opened;
  };
  // The identifier selects both site and look: the product identifier takes the first site at 9
  // points with selectable text, "_NS:60" the second at 15 points without.
  const Case cases[] = {
      {TextLinkHover::kProductLinkIdentifier, {product, maker}, product, 9, true, {product}},
      {QStringLiteral("_NS:60"), {product, maker}, maker, 15, false, {maker}},
      // Only web addresses reach the browser.
      {QStringLiteral("_NS:60"),
       {product, QUrl(QStringLiteral("file:///etc/passwd"))},
       QUrl(QStringLiteral("file:///etc/passwd")),
       15,
       false,
       {}},
  };
  for (const Case& test : cases) {
    // The callback appends to one shared list, so each case must start with it empty.
    opened.clear();
    TextLinkHover link(test.identifier, test.sites, open);
    link.show();
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(link.link(), test.shown) << test.identifier.toStdString();
    EXPECT_EQ(link.text(), test.shown.toString());
    EXPECT_EQ(link.font().pointSize(), test.pointSize);
    EXPECT_EQ(link.textInteractionFlags().testFlag(Qt::TextSelectableByMouse), test.selectable);
    EXPECT_EQ(opened, test.opened) << test.identifier.toStdString();
    // Plain text keeps an address from being interpreted as markup.
    EXPECT_EQ(link.textFormat(), Qt::PlainText);
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
  }
}

}  // namespace

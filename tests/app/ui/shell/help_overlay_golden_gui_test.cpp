// The help overlays' pictures for known control rectangles, compared pixel
// by pixel with the stored images (labels drawn as boxes of a fixed size, so
// no font takes part). Set VELMORA_WRITE_GOLDEN=1 to write the images anew.
#include "app/ui/shell/HelpOverlayDrawing.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

namespace {

// Labels as boxes 6 pixels per character wide and 10 high, outlined.
OverlayText boxes() {
  OverlayText text;
  text.size = [](const QString& label) { return QSizeF(6.0 * label.size(), 10); };
  text.draw = [](QPainter& painter, const QRectF& rect, const QString&) {
    painter.save();
    painter.setPen(Qt::white);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
  };
  return text;
}

PrintHelpControls printControls() {
  PrintHelpControls c;
  c.previewbutton = QRectF(20, 20, 30, 30);
  c.alignButton = QRectF(60, 20, 30, 30);
  c.zoomoutbutton = QRectF(100, 20, 30, 30);
  c.zoominbutton = QRectF(140, 20, 30, 30);
  c.scaleButton = QRectF(200, 200, 30, 30);
  c.translateButton = QRectF(240, 200, 30, 30);
  c.rotatebutton = QRectF(280, 200, 30, 30);
  c.deleteButton = QRectF(320, 200, 30, 30);
  c.undo = QRectF(360, 200, 30, 30);
  c.redo = QRectF(400, 20, 30, 30);  // paint is not handed over
  c.catri2 = QRectF(420, 120, 30, 60);
  c.catri1 = QRectF(80, 120, 30, 60);
  c.table = QRectF(20, 260, 60, 80);
  c.printButton = QRectF(380, 320, 80, 30);
  c.savetoUsb = QRectF(280, 320, 80, 30);
  c.settings = QRectF(460, 20, 30, 30);
  c.printchange2 = QRectF(200, 60, 120, 30);
  return c;
}

QImage render(const std::function<void(QPainter&, const QSizeF&)>& draw) {
  QImage image(520, 380, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  draw(painter, QSizeF(image.size()));
  painter.end();
  return image;
}

void compareWithGolden(const QImage& image, const char* name) {
  const QString path = QStringLiteral(VELMORA_GOLDEN_DIR "/%1.png").arg(QLatin1String(name));
  if (qEnvironmentVariableIsSet("VELMORA_WRITE_GOLDEN")) {
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    return;
  }
  const QImage golden(path);
  ASSERT_FALSE(golden.isNull()) << path.toStdString();
  ASSERT_EQ(golden.size(), image.size());
  const QImage expected = golden.convertToFormat(QImage::Format_RGB32);
  int differing = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (expected.pixel(x, y) != image.pixel(x, y)) ++differing;
    }
  }
  EXPECT_EQ(differing, 0) << name;
}

bool white(const QImage& image, QPointF p) { return qGray(image.pixel(p.toPoint())) > 200; }

TEST(HelpOverlayGoldenTest, PrintHelpPointsAtEveryHandedOverControl) {
  const PrintHelpControls controls = printControls();
  const QImage online =
      render([&](QPainter& p, const QSizeF& s) { drawPrintHelp(p, s, controls, false, false, boxes()); });
  compareWithGolden(online, "print_help");
  // The "Scale" outline's top edge and its connector above it.
  EXPECT_TRUE(white(online, {215, 200}));
  EXPECT_TRUE(white(online, {215, 195}));
  // Offline: the save-to-file control gets its bracket.
  const QImage offline =
      render([&](QPainter& p, const QSizeF& s) { drawPrintHelp(p, s, controls, true, false, boxes()); });
  compareWithGolden(offline, "print_help_offline");
  EXPECT_FALSE(white(online, {320, 313}));
  EXPECT_TRUE(white(offline, {320, 313}));
}

TEST(HelpOverlayGoldenTest, PrintProgressFormPointsOnlyAtPreviewSettingsAndPrinterChoice) {
  const PrintHelpControls controls = printControls();
  const QImage progress =
      render([&](QPainter& p, const QSizeF& s) { drawPrintHelp(p, s, controls, false, true, boxes()); });
  compareWithGolden(progress, "print_help_progress");
  EXPECT_TRUE(white(progress, {35, 20}));     // preview outline
  EXPECT_TRUE(white(progress, {475, 20}));    // settings outline
  EXPECT_FALSE(white(progress, {215, 200}));  // no scale callout
  EXPECT_TRUE(white(progress, {260, 95}));    // printer-choice bracket
}

TEST(HelpOverlayGoldenTest, ShelfHelpJoinsTheStoreAndAddButtonsToItsTexts) {
  const QImage shelf = render([](QPainter& p, const QSizeF& s) {
    drawShelfHelp(p, s, QRectF(100, 5, 60, 24), QRectF(300, 40, 30, 30), QRectF(0, 34, 520, 50), boxes());
  });
  compareWithGolden(shelf, "shelf_help");
  EXPECT_TRUE(white(shelf, {130, 60}));  // the store button's line down to the toolbar's edge
  EXPECT_TRUE(white(shelf, {250, 84}));  // the connector along the edge
}

}  // namespace

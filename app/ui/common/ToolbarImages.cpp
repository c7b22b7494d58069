/*
 * Paints the icons at run time instead of loading image files. image() looks a name up in its
 * cache, then in the table from drawings(), and runs the function found there once for each pixmap
 * of the icon. The drawing functions share one 24 by 24 coordinate grid and rely on the pen,
 * opacity and antialiasing that image() sets beforehand. Table and cache are function-local
 * statics that live until the program ends, and the cache is changed without a lock.
 */
#include "app/ui/common/ToolbarImages.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace ToolbarImages {

namespace {

// The drawings' coordinates are written out for this side, so changing it alone crops them or
// leaves a margin; it does not scale them.
constexpr int kSize = 24;
// A disabled picture is dimmer, yet still reads on the toolbar's "343434"
// (about 3.8:1).
constexpr double kDisabledOpacity = 0.45;
using Draw = std::function<void(QPainter&)>;

// An open polyline from a through the tip to b, so the head is two strokes without a base line.
void arrowHead(QPainter& p, QPointF tip, QPointF a, QPointF b) { p.drawPolyline(QPolygonF{a, tip, b}); }

void magnifier(QPainter& p) {
  p.drawEllipse(QRectF(4, 4, 11, 11));
  p.drawLine(QPointF(13.5, 13.5), QPointF(20, 20));
}

void cart(QPainter& p) {
  p.drawPolyline(QPolygonF{{2, 4}, {5, 4}, {8, 15}, {19, 15}, {21, 7}, {6, 7}});
  p.drawEllipse(QPointF(9, 19), 1.5, 1.5);
  p.drawEllipse(QPointF(18, 19), 1.5, 1.5);
}

// Built on the first call and constant afterwards, so references and iterators into it stay valid.
const QHash<QString, Draw>& drawings() {
  static const QHash<QString, Draw> table{
      {"Filter",
       [](QPainter& p) {
         p.drawPolygon(QPolygonF{{3, 4}, {21, 4}, {14, 12}, {14, 20}, {10, 18}, {10, 12}});
       }},
      {"Menu",
       [](QPainter& p) {
         for (double y : {6.0, 12.0, 18.0}) p.drawLine(QPointF(4, y), QPointF(20, y));
       }},
      // With something in it: a dot at its top right; the count is written
      // over the basket.
      {"Cart",
       [](QPainter& p) {
         cart(p);
         // Set after cart(), so the wheels stay hollow and only the dot is filled. It needs no
         // reset, as image() makes a new painter for each pixmap.
         p.setBrush(Qt::white);
         p.drawEllipse(QPointF(20, 3.5), 2.5, 2.5);
       }},
      {"CartEmpty", [](QPainter& p) { cart(p); }},
      {"Account",
       [](QPainter& p) {
         p.drawEllipse(QRectF(8, 3, 8, 8));
         // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
         // This is the upper half of the ellipse, from (20, 20) over (12, 13) to (4, 20).
         p.drawArc(QRectF(4, 13, 16, 14), 0, 180 * 16);
       }},
      {"Settings",
       [](QPainter& p) {
         p.drawEllipse(QPointF(12, 12), 3, 3);
         for (int i = 0; i < 8; ++i) {
           // Each spoke is drawn straight down from the centre and turned into place; restoring
           // keeps the turns from adding up. For i = 2 the turn is 90 degrees clockwise, and the
           // spoke runs from (7, 12) to (3, 12).
           p.save();
           p.translate(12, 12);
           p.rotate(45.0 * i);
           p.drawLine(QPointF(0, 5), QPointF(0, 9));
           p.restore();
         }
       }},
      {"Search", magnifier},
      {"Back",
       [](QPainter& p) {
         p.drawLine(QPointF(5, 12), QPointF(20, 12));
         arrowHead(p, {5, 12}, {11, 6}, {11, 18});
       }},
      {"Add",
       [](QPainter& p) {
         p.drawLine(QPointF(12, 4), QPointF(12, 20));
         p.drawLine(QPointF(4, 12), QPointF(20, 12));
       }},
      {"Reload",
       [](QPainter& p) {
         // From the top counter-clockwise to three o'clock, which leaves the upper right quarter
         // open; the head sits at the arc's start.
         p.drawArc(QRectF(4, 4, 16, 16), 90 * 16, 270 * 16);
         arrowHead(p, {12, 4}, {8, 1}, {8, 7});
       }},
      {"Deselect",
       [](QPainter& p) {
         p.drawRect(QRectF(4, 4, 16, 16));
         p.drawLine(QPointF(8, 8), QPointF(16, 16));
         p.drawLine(QPointF(16, 8), QPointF(8, 16));
       }},
      {"Export",
       [](QPainter& p) {
         p.drawPolyline(QPolygonF{{4, 14}, {4, 20}, {20, 20}, {20, 14}});
         p.drawLine(QPointF(12, 3), QPointF(12, 15));
         arrowHead(p, {12, 3}, {8, 7}, {16, 7});
       }},
      {"Info",
       [](QPainter& p) {
         p.drawEllipse(QRectF(3, 3, 18, 18));
         p.drawLine(QPointF(12, 10), QPointF(12, 17));
         p.drawPoint(QPointF(12, 7));
       }},
      {"Trash",
       [](QPainter& p) {
         p.drawLine(QPointF(4, 6), QPointF(20, 6));
         p.drawPolyline(QPolygonF{{6, 6}, {7, 21}, {17, 21}, {18, 6}});
         p.drawPolyline(QPolygonF{{9, 6}, {9, 3}, {15, 3}, {15, 6}});
       }},
      {"Edit",
       [](QPainter& p) {
         p.drawPolygon(QPolygonF{{4, 20}, {5, 15}, {16, 4}, {20, 8}, {9, 19}});
       }},
      {"Undo",
       [](QPainter& p) {
         // A negative span runs clockwise: from the top down the right side and 20 degrees past
         // the bottom. Redo is the mirror image, with a positive span.
         p.drawArc(QRectF(5, 6, 14, 14), 90 * 16, -200 * 16);
         arrowHead(p, {12, 6}, {15, 2}, {15, 10});
       }},
      {"Redo",
       [](QPainter& p) {
         p.drawArc(QRectF(5, 6, 14, 14), 90 * 16, 200 * 16);
         arrowHead(p, {12, 6}, {9, 2}, {9, 10});
       }},
      {"Scale",
       [](QPainter& p) {
         p.drawRect(QRectF(4, 10, 10, 10));
         p.drawLine(QPointF(10, 14), QPointF(20, 4));
         arrowHead(p, {20, 4}, {14, 4}, {20, 10});
       }},
      {"Move",
       [](QPainter& p) {
         p.drawLine(QPointF(12, 3), QPointF(12, 21));
         p.drawLine(QPointF(3, 12), QPointF(21, 12));
         arrowHead(p, {12, 3}, {9, 6}, {15, 6});
         arrowHead(p, {12, 21}, {9, 18}, {15, 18});
         arrowHead(p, {3, 12}, {6, 9}, {6, 15});
         arrowHead(p, {21, 12}, {18, 9}, {18, 15});
       }},
      {"Rotate",
       [](QPainter& p) {
         // Leaves a gap of 60 degrees around three o'clock. The arc starts at 30 degrees, near
         // (18.9, 8), where the head's tip is.
         p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 300 * 16);
         arrowHead(p, {19, 8}, {19, 3}, {14, 7});
       }},
      {"Preview",
       [](QPainter& p) {
         p.drawPolygon(QPolygonF{{12, 3}, {20, 7}, {20, 17}, {12, 21}, {4, 17}, {4, 7}});
         p.drawPolyline(QPolygonF{{4, 7}, {12, 11}, {20, 7}});
         p.drawLine(QPointF(12, 11), QPointF(12, 21));
       }},
      {"CenterAlign",
       [](QPainter& p) {
         p.drawRect(QRectF(3, 3, 18, 18));
         p.drawRect(QRectF(9, 9, 6, 6));
       }},
      {"ZoomIn",
       [](QPainter& p) {
         magnifier(p);
         p.drawLine(QPointF(7, 9.5), QPointF(12, 9.5));
         p.drawLine(QPointF(9.5, 7), QPointF(9.5, 12));
       }},
      {"ZoomOut",
       [](QPainter& p) {
         magnifier(p);
         p.drawLine(QPointF(7, 9.5), QPointF(12, 9.5));
       }},
  };
  return table;
}

}  // namespace

// Names are matched exactly, case included. An unknown name is not cached, so the cache never
// outgrows the table.
QIcon image(const QString& name) {
  static QHash<QString, QIcon> cache;
  auto found = cache.constFind(name);
  if (found != cache.constEnd()) return *found;
  const auto drawing = drawings().constFind(name);
  if (drawing == drawings().constEnd()) return QIcon();
  QIcon icon;
  // The first tuple fixes the element type for the braced ones after it.
  for (const auto& [scale, opacity, mode] :
       {std::tuple{1, 1.0, QIcon::Normal}, {2, 1.0, QIcon::Normal}, {1, kDisabledOpacity, QIcon::Disabled}}) {
    QPixmap pixmap(kSize * scale, kSize * scale);
    // Must come before the painter is opened: at scale 2 the pixmap has 48 by 48 pixels, but the
    // drawing still works in 0 to 24.
    pixmap.setDevicePixelRatio(scale);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity);
    painter.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    (*drawing)(painter);
    // Painting has to be finished before the icon takes the pixmap.
    painter.end();
    icon.addPixmap(pixmap, mode);
  }
  cache.insert(name, icon);
  return icon;
}

// The order is the hash's, hence arbitrary; sort the list where order matters.
QStringList names() { return drawings().keys(); }

}  // namespace ToolbarImages

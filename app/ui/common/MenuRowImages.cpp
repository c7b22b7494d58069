/*
 * Draws the menus' pictures in code, as white lines on a transparent square, and keeps each as an
 * icon under its name, so a later call with that name draws nothing.
 */
#include "app/ui/common/MenuRowImages.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace MenuRowImages {

namespace {

constexpr int kImageSize = 14;

QPixmap draw(const QString& name) {
  QPixmap pixmap(kImageSize, kImageSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 1.5));
  const QRectF box(1.5, 1.5, kImageSize - 3, kImageSize - 3);
  if (name.startsWith(QLatin1String("radio"))) {
    painter.drawEllipse(box);
    // The state stands inside a radio name ("radio_on_white.png"), so it is looked for anywhere in
    // it; a check name ends with it.
    if (name.contains(QLatin1String("_on"))) {
      painter.setBrush(Qt::white);
      painter.drawEllipse(box.adjusted(3, 3, -3, -3));
    }
  } else if (name.startsWith(QLatin1String("check"))) {
    painter.drawRect(box);
    if (name.endsWith(QLatin1String("_on"))) painter.drawPolyline(QPolygonF{{4, 7}, {6, 10}, {10, 4}});
  } else if (name == QLatin1String("arrow")) {
    painter.drawPolyline(QPolygonF{{5, 3}, {9, 7}, {5, 11}});
  } else {
    return QPixmap();
  }
  return pixmap;
}

}  // namespace

QIcon image(const QString& name) {
  // Drawn once per process, on the main thread.
  static QHash<QString, QIcon> cache;
  auto found = cache.constFind(name);
  if (found != cache.constEnd()) return *found;
  // An unknown name is cached too, as an empty icon.
  const QPixmap pixmap = draw(name);
  QIcon icon = pixmap.isNull() ? QIcon() : QIcon(pixmap);
  cache.insert(name, icon);
  return icon;
}

}  // namespace MenuRowImages

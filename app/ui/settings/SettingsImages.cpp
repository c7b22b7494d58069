/*
 * Draws the settings icons in code instead of loading files, and hands them out by name. image()
 * looks in a cache first; on a miss it paints the icon on a transparent square, stores it and
 * returns it, so each name is drawn once.
 */
#include "app/ui/settings/SettingsImages.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace SettingsImages {

namespace {

constexpr int kSettingsImageSize = 22;

void drawSettingsImage(QPainter& p, const QString& name) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::white, 1.5));
  p.setBrush(Qt::NoBrush);
  if (name.startsWith(QLatin1String("SettingsLayer"))) {
    // The larger step means fewer lines: 6 gives y = 4, 10, 16, while 3 gives five lines, from 4
    // to 16.
    const int step = name.endsWith(QLatin1String("200")) ? 6 : 3;
    for (int y = 4; y <= 18; y += step) p.drawLine(3, y, 19, y);
  } else if (name.startsWith(QLatin1String("SettingsDensity"))) {
    p.drawRect(3, 3, 16, 16);
    // The fill rises from the bottom edge at y = 19: Medium covers y = 11 to 19, half the square.
    // An ending other than Light or Medium fills it all.
    const int fill = name.endsWith(QLatin1String("Light")) ? 0 : name.endsWith(QLatin1String("Medium")) ? 8 : 16;
    p.fillRect(3, 19 - fill, 16, fill, Qt::white);
  } else if (name == QLatin1String("SettingsFillPatternLines")) {
    for (int x = 4; x <= 18; x += 4) p.drawLine(x, 3, x, 19);
  } else if (name == QLatin1String("SettingsFillPatternDiamonds")) {
    p.drawPolygon(QPolygonF({QPointF(11, 2), QPointF(20, 11), QPointF(11, 20), QPointF(2, 11)}));
  } else if (name == QLatin1String("SettingsFillPatternHexagons")) {
    p.drawPolygon(
        QPolygonF({QPointF(6, 3), QPointF(16, 3), QPointF(20, 11), QPointF(16, 19), QPointF(6, 19), QPointF(2, 11)}));
  } else if (name.startsWith(QLatin1String("SettingsRaft")) || name.startsWith(QLatin1String("SettingsSupport"))) {
    const bool raft = name.startsWith(QLatin1String("SettingsRaft"));
    if (raft) {
      p.drawRect(6, 4, 10, 10);
      p.fillRect(2, 15, 18, 4, Qt::white);
    } else {
      p.drawRect(10, 3, 10, 6);
      p.drawLine(12, 9, 12, 19);
      p.drawLine(18, 9, 18, 19);
    }
    // The red stroke goes on last so that it crosses the finished drawing.
    if (name.endsWith(QLatin1String("Off"))) {
      p.setPen(QPen(QColor(0xE0, 0x40, 0x40), 2));
      p.drawLine(3, 3, 19, 19);
    }
  } else if (name == QLatin1String("korvoinfo") || name == QLatin1String("SettingsAbout")) {
    p.drawEllipse(2, 2, 18, 18);
    p.drawText(QRect(2, 2, 18, 18), Qt::AlignCenter,
               name == QLatin1String("korvoinfo") ? QStringLiteral("i") : QStringLiteral("?"));
  } else if (name == QLatin1String("bottle")) {
    p.drawRect(7, 7, 8, 13);
    p.drawRect(9, 2, 4, 5);
  } else {
    // An unknown name still gets an icon, a white dot, and is cached like the others.
    p.setBrush(Qt::white);
    p.drawEllipse(8, 8, 6, 6);
  }
}

}  // namespace

QPixmap image(const QString& name) {
  // Entries are never removed, and no lock guards the table; call this from the GUI thread, where
  // QPixmap belongs.
  static QHash<QString, QPixmap> cache;
  auto found = cache.constFind(name);
  if (found != cache.constEnd()) return *found;
  QPixmap pixmap(kSettingsImageSize, kSettingsImageSize);
  // A new QPixmap starts with undefined content, so it must be cleared before drawing.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  drawSettingsImage(painter, name);
  // Painting has to end before the pixmap is copied into the cache.
  painter.end();
  cache.insert(name, pixmap);
  return pixmap;
}

}  // namespace SettingsImages

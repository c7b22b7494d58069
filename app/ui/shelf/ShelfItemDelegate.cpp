/*
 * Paints the shelf's cells from the model's roles and keeps the pictures it has read in a map
 * keyed by file path. Painting asks for a picture by path and gets the kept one, a newly read one
 * or the shared placeholder. Size and layout come from fixed constants, so all cells are equal.
 */
#include "app/ui/shelf/ShelfItemDelegate.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include "app/core/shelf/ShelfListModel.h"
#include "app/ui/common/ColorFromHex.h"

namespace {
// At most this many pictures are kept in memory (a shelf of thousands
// scrolls through them).
constexpr int kMostKeptPictures = 512;
}  // namespace

QPixmap ShelfItemDelegate::placeholder() {
  // Drawn on the first call and shared afterwards. A QPixmap needs the application object, so the
  // first call must come after that exists.
  static const QPixmap drawn = [] {
    QPixmap pixmap(kPictureSize, kPictureSize);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colorFromHexString(QStringLiteral("999999")), 2));
    // A box seen from above and the side.
    const QPolygonF top({QPointF(30, 45), QPointF(60, 30), QPointF(90, 45), QPointF(60, 60)});
    painter.drawPolygon(top);
    painter.drawLine(QPointF(30, 45), QPointF(30, 80));
    painter.drawLine(QPointF(90, 45), QPointF(90, 80));
    painter.drawLine(QPointF(60, 60), QPointF(60, 95));
    painter.drawLine(QPointF(30, 80), QPointF(60, 95));
    painter.drawLine(QPointF(90, 80), QPointF(60, 95));
    return pixmap;
  }();
  return drawn;
}

QPixmap ShelfItemDelegate::picture(const QString& path) const {
  if (path.isEmpty()) return placeholder();
  const auto kept = pictures_.constFind(path);
  if (kept != pictures_.constEnd()) return *kept;
  QImageReader reader(path);
  // The reader scales while loading, straight to a 120 by 120 square, so the map does not hold
  // full-size pictures. The proportions of a picture that is not square are not kept.
  reader.setScaledSize(QSize(kPictureSize, kPictureSize));
  const QImage image = reader.read();
  const QPixmap pixmap = image.isNull() ? placeholder() : QPixmap::fromImage(image);
  // At the limit the whole map is emptied before the insert, so it does not grow past 512;
  // pictures still in view are read again when next painted.
  if (pictures_.size() >= kMostKeptPictures) pictures_.clear();
  // Failed reads are not kept, so a picture written later is found at the next painting. One that
  // was read stays under its path even if the file changes, until the map is emptied.
  if (!image.isNull()) pictures_.insert(path, pixmap);
  return pixmap;
}

QSize ShelfItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return QSize(kCellWidth, kCellHeight);
}

void ShelfItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  // With a cell of 150 by 170 at the origin, this leaves 142 by 162 starting at 4, and the picture
  // begins at x = 4 + (142 - 120) / 2 = 15 and y = 10.
  const QRect cell = option.rect.adjusted(4, 4, -4, -4);
  const bool selected = option.state & QStyle::State_Selected;
  const bool enabled = index.flags() & Qt::ItemIsSelectable;
  painter->fillRect(cell, selected ? colorFromHexString(QStringLiteral("D8EFE9")) : option.palette.base().color());
  if (selected) {
    painter->setPen(QPen(colorFromHexString(QStringLiteral("55A195")), 2));
    painter->drawRect(cell);
  }
  const QRect pictureRect(cell.left() + (cell.width() - kPictureSize) / 2, cell.top() + 6, kPictureSize, kPictureSize);
  if (!enabled) painter->setOpacity(0.4);
  painter->drawPixmap(pictureRect, picture(index.data(ShelfListModel::ThumbnailPathRole).toString()));
  // Fading applies to the picture alone; the badge, mark and name are drawn at full strength.
  painter->setOpacity(1.0);

  if (index.data(ShelfListModel::IsPrintFileRole).toBool()) {
    const bool verdalo = index.data(ShelfListModel::IsVerdaloPrintFileRole).toBool();
    const QRect badge(pictureRect.left(), pictureRect.top(), 44, 18);
    painter->fillRect(badge, colorFromHexString(verdalo ? QStringLiteral("3A7BD5") : QStringLiteral("55A195")));
    painter->setPen(Qt::white);
    painter->drawText(badge, Qt::AlignCenter, verdalo ? QStringLiteral("VRD") : QStringLiteral("korvo3"));
  }
  if (index.data(ShelfListModel::NotValidatedRole).toBool()) {
    // QRect::right() is the last pixel inside, so an 18 wide mark starts 17 before it: with the
    // right edge at 134 it covers 117 to 134.
    const QRect mark(pictureRect.right() - 17, pictureRect.top(), 18, 18);
    painter->setBrush(colorFromHexString(QStringLiteral("E0A030")));
    painter->setPen(Qt::NoPen);
    painter->drawEllipse(mark);
    painter->setPen(Qt::white);
    painter->drawText(mark, Qt::AlignCenter, QStringLiteral("!"));
  }
  painter->setPen(option.palette.text().color());
  // The name gets what is left under the picture: in the same example it starts at y = 135 and is
  // 165 - 129 - 8 = 28 high.
  const QRect nameRect(cell.left() + 4, pictureRect.bottom() + 6, cell.width() - 8,
                       cell.bottom() - pictureRect.bottom() - 8);
  // Names are plain text, elided to fit.
  const QString name =
      option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, nameRect.width());
  painter->drawText(nameRect, Qt::AlignHCenter | Qt::AlignTop, name);
  // Matches the save at the top, so pen, brush and opacity do not leak into the next cell.
  painter->restore();
}

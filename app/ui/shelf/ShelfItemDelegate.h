// Draws one shelf cell: the model's picture (the PNG its row names, or a
// drawn placeholder while none exists), its name under it, a badge for a
// print file (the Verdalo edition's in its own colour) and a mark for a
// model not validated for the Korvo 3. Pictures are read once and kept.
#pragma once

#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

class ShelfItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  static constexpr int kCellWidth = 150;
  static constexpr int kCellHeight = 170;
  static constexpr int kPictureSize = 120;

  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The picture drawn for a cell: the file's, or the placeholder.
  QPixmap picture(const QString& path) const;
  static QPixmap placeholder();

 private:
  mutable QHash<QString, QPixmap> pictures_;
};

/*
 * Keeps two things per row: Qt's own selection, and a look (font weight, colour, and a flag under
 * Qt::UserRole) that setRowLook alone writes. setModelNames rebuilds the rows; after that, mouse
 * presses toggle rows and report to the delegate, while the public methods change rows without
 * telling anyone. Selection and look are set by separate calls, so they can differ:
 * deselectHighlightedItems resets the looks and leaves the selection alone.
 */
#include "app/ui/print/SelectedModelsTableView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/ui/common/ColorFromHex.h"

namespace {
constexpr int kFontPoints = 13;
constexpr int kBulletSide = 15;
const char* const kSelectedText = "404040";    // dark grey
const char* const kUnselectedText = "808080";  // grey

// A dark-grey disc, the bullet in front of every row.
QIcon bullet() {
  // The disc fills the top left 15 by 15 pixels of a 20 pixel square; the rest stays transparent,
  // which leaves a gap towards the text. A corner radius of 7.5, half the side, turns the rounded
  // rectangle into a circle.
  QPixmap pixmap(20, 20);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath disc;
  disc.addRoundedRect(QRectF(0, 0, kBulletSide, kBulletSide), kBulletSide / 2.0, kBulletSide / 2.0);
  painter.fillPath(disc, QColor(64, 64, 64));
  return QIcon(pixmap);
}
}  // namespace

SelectedModelsTableView::SelectedModelsTableView(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::MultiSelection);
  setUniformItemSizes(true);
  setFocusPolicy(Qt::NoFocus);
  setMinimumWidth(160);
}

void SelectedModelsTableView::setModelNames(const QStringList& names) {
  // Deletes the old items, and their selection and look with them, so pointers to earlier items
  // are invalid after this.
  clear();
  const QIcon icon = bullet();
  for (const QString& name : names) {
    // Giving the list as parent appends the item and hands over its ownership, so row numbers
    // follow the order of the names.
    auto* item = new QListWidgetItem(icon, name, this);
    item->setSizeHint(QSize(0, kRowHeight));
  }
  for (int row = 0; row < count(); ++row) setRowLook(row, false);
}

void SelectedModelsTableView::setRowLook(int row, bool selected) {
  QListWidgetItem* row_item = item(row);
  // item() gives null for a row outside the list, so such a row is skipped.
  if (!row_item) return;
  QFont font = row_item->font();
  font.setPointSize(kFontPoints);
  font.setWeight(selected ? QFont::Bold : QFont::DemiBold);
  row_item->setFont(font);
  row_item->setForeground(colorFromHexString(selected ? kSelectedText : kUnselectedText));
  // The flag lets isRowHighlighted answer without comparing fonts or colours.
  row_item->setData(Qt::UserRole, selected);
}

bool SelectedModelsTableView::isRowHighlighted(int row) const {
  const QListWidgetItem* row_item = item(row);
  return row_item && row_item->data(Qt::UserRole).toBool();
}

void SelectedModelsTableView::selectItemAtIndex(int row) {
  if (QListWidgetItem* row_item = item(row)) {
    row_item->setSelected(true);
    setRowLook(row, true);
  }
}

void SelectedModelsTableView::deselectHighlightedItems() {
  for (int row = 0; row < count(); ++row) setRowLook(row, false);
}

void SelectedModelsTableView::deselectAll() {
  clearSelection();
  deselectHighlightedItems();
}

void SelectedModelsTableView::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  // A press below the last row hits no item and changes nothing. The base class handler isn't
  // called on any path, so the toggling below is the only effect of a click.
  if (!index.isValid()) return;
  const int row = index.row();
  // Without a shouldSelectRow callback every row can be chosen.
  if (delegate_.shouldSelectRow && !delegate_.shouldSelectRow(row)) return;
  QListWidgetItem* row_item = item(row);
  if (row_item->isSelected()) {
    row_item->setSelected(false);
    if (delegate_.deselectObjectAtIndex) {
      // The look is set and the row deselected before the callback runs, so the callback sees the
      // final state: with three rows selected, clicking one of them reports a count of 2.
      setRowLook(row, false);
      delegate_.deselectObjectAtIndex(row, static_cast<int>(selectedItems().size()));
    }
  } else {
    row_item->setSelected(true);
    if (delegate_.mouseeDown) {
      setRowLook(row, true);
      delegate_.mouseeDown(row);
    }
  }
}

// Qt delivers the second press of a quick pair as a double click; treating it as a press makes two
// fast clicks toggle the row twice.
void SelectedModelsTableView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }
// An ignored key event goes on to the parent widget, so shortcuts handled there still work.
void SelectedModelsTableView::keyPressEvent(QKeyEvent* event) { event->ignore(); }
void SelectedModelsTableView::keyReleaseEvent(QKeyEvent* event) { event->ignore(); }

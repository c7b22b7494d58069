/*
 * Draws a one-column menu whose content comes from a derived class. showRows() empties the list
 * and makes the items, showRow() asks rowLook() about one row, and applyRow() writes the answer
 * into its item. A click on an item goes to rowClicked(), a press that hits none to
 * menuMouseDown().
 */
#include "app/ui/common/SlideInMenuView.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

SlideInMenuView::SlideInMenuView(QWidget* parent) : QWidget(parent), table_(new QListWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table_);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The list's viewport receives the mouse, not the list itself, so the filter has to sit there.
  table_->viewport()->installEventFilter(this);
  connect(table_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { rowClicked(item); });
}

void SlideInMenuView::showRows(int count) {
  table_->clear();
  for (int row = 0; row < count; ++row) {
    // The item must be in the list first, as showRow() finds it by index and skips a row that is
    // not there.
    table_->addItem(new QListWidgetItem());
    showRow(row);
  }
}

void SlideInMenuView::showRow(int row) {
  if (QListWidgetItem* item = table_->item(row)) applyRow(*item, rowLook(row));
}

void SlideInMenuView::applyRow(QListWidgetItem& item, const Row& look) {
  item.setText(look.text);
  item.setSizeHint(QSize(0, look.height));
  item.setFlags(look.selectable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled);
  QFont font = item.font();
  font.setBold(look.group);
  item.setFont(font);
  item.setIcon(look.icon);
  item.setData(Qt::UserRole, look.identifier);
  item.setData(Qt::UserRole + 1, look.checked);
}

void SlideInMenuView::mousePressEvent(QMouseEvent* event) {
  menuMouseDown();
  QWidget::mousePressEvent(event);
}

bool SlideInMenuView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* press = static_cast<QMouseEvent*>(event);
    if (!table_->itemAt(press->position().toPoint())) menuMouseDown();
  }
  // The press is only watched, not consumed, so the list still handles it.
  return QWidget::eventFilter(watched, event);
}

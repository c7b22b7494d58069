/*
 * Shows the rows of a LeftMenuList in a QListWidget and feeds clicks back into it. The list object
 * decides each row's text, height, state and whether it can be selected; the widget only holds a
 * copy, so populated data needs a refresh() to appear. A table row and a list row share the same
 * number.
 */
#include "app/Common/Views/LeftMenuView.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/Common/Views/MenuRowImages.h"

LeftMenuView::LeftMenuView(const StoreLinks& links, QWidget* parent)
    : QWidget(parent), list_(links), table_(new QListWidget(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table_);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Presses on the table arrive at its viewport and not at this widget, so the filter is what
  // notices those in its empty part.
  table_->viewport()->installEventFilter(this);
  connect(table_, &QListWidget::itemClicked, this, &LeftMenuView::rowClicked);
}

void LeftMenuView::populateFiltersWithArray(std::vector<LeftMenuFilters> filters) {
  list_.populateFiltersWithArray(std::move(filters));
}

void LeftMenuView::populateCategoriesWithArray(std::vector<LeftMenuCategories> categories) {
  list_.populateCategoriesWithArray(std::move(categories));
}

void LeftMenuView::refresh() {
  // The list has to rebuild its rows before their number is read below.
  list_.refresh();
  table_->clear();
  for (int row = 0; row < list_.numberOfRows(); ++row) {
    // The empty item goes in first, because showRow() looks it up by its row number.
    table_->addItem(new QListWidgetItem());
    showRow(row);
  }
}

void LeftMenuView::showRow(int row) {
  QListWidgetItem* item = table_->item(row);
  if (!item) return;
  const LeftMenuCell cell = list_.cellForRow(row);
  // Page texts are plain text; a list item never reads markup.
  item->setText(cell.text);
  item->setSizeHint(QSize(0, list_.heightOfRow(row)));
  // A row that cannot be selected stays enabled so that it is not greyed out; it can still be
  // clicked, which is why rowClicked() asks shouldSelectRow() again.
  item->setFlags(list_.shouldSelectRow(row) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled);
  QFont font = item->font();
  font.setBold(list_.isGroupRow(row));
  item->setFont(font);
  if (cell.showsArrow) {
    item->setIcon(MenuRowImages::image(QStringLiteral("arrow")));
  } else if (cell.showsCheckButton) {
    item->setIcon(MenuRowImages::image(cell.checked ? QStringLiteral("check_on") : QStringLiteral("check_off")));
  } else {
    item->setIcon(QIcon());
  }
  item->setData(Qt::UserRole, cell.identifier);
  item->setData(Qt::UserRole + 1, cell.checked);
}

void LeftMenuView::rowClicked(QListWidgetItem* item) {
  const int row = table_->row(item);
  if (!list_.shouldSelectRow(row)) return;
  list_.selectRow(row);
  // The choice is shown by the row's own icon, so the highlight is dropped and the row drawn anew
  // from the list.
  table_->clearSelection();
  showRow(row);
}

void LeftMenuView::mousePressEvent(QMouseEvent* event) {
  list_.mouseDown();
  QWidget::mousePressEvent(event);
}

bool LeftMenuView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* press = static_cast<QMouseEvent*>(event);
    // A press on a row is left to itemClicked. Either way the event travels on to the table, since
    // the base filter does not consume it.
    if (!table_->itemAt(press->position().toPoint())) list_.mouseDown();
  }
  return QWidget::eventFilter(watched, event);
}

/*
 * Feeds a slide-in table from a LeftMenuList, which holds the menu's contents and decides which
 * rows can be selected. The populate calls only fill the list; refresh rebuilds its rows and shows
 * as many as it then counts. rowLook turns one row of the list into the text, height and picture
 * the table needs.
 */
#include "app/ui/common/LeftMenuView.h"

#include <QDesktopServices>
#include <QListWidget>

#include "app/ui/common/MenuRowImages.h"

LeftMenuView::LeftMenuView(const StoreLinks& links, QWidget* parent) : SlideInMenuView(parent), list_(links) {
  list_.setExternalLinkOpener([](const QUrl& url) { QDesktopServices::openUrl(url); });
}

void LeftMenuView::populateFiltersWithArray(std::vector<LeftMenuFilters> filters) {
  list_.populateFiltersWithArray(std::move(filters));
}

void LeftMenuView::populateCategoriesWithArray(std::vector<LeftMenuCategories> categories) {
  list_.populateCategoriesWithArray(std::move(categories));
}

void LeftMenuView::refresh() {
  list_.refresh();
  showRows(list_.numberOfRows());
}

SlideInMenuView::Row LeftMenuView::rowLook(int row) {
  const LeftMenuCell cell = list_.cellForRow(row);
  Row look;
  look.text = cell.text;
  look.height = list_.heightOfRow(row);
  look.selectable = list_.shouldSelectRow(row);
  look.group = list_.isGroupRow(row);
  if (cell.showsArrow) {
    look.icon = MenuRowImages::image(QStringLiteral("arrow"));
  } else if (cell.showsCheckButton) {
    look.icon = MenuRowImages::image(cell.checked ? QStringLiteral("check_on") : QStringLiteral("check_off"));
  }
  look.identifier = cell.identifier;
  look.checked = cell.checked;
  return look;
}

void LeftMenuView::rowClicked(QListWidgetItem* item) {
  const int row = table()->row(item);
  if (!list_.shouldSelectRow(row)) return;
  // The list takes the click before showRow runs, so the row is shown with its new state. Clearing
  // the selection keeps the table's own highlight off it.
  list_.selectRow(row);
  table()->clearSelection();
  showRow(row);
}

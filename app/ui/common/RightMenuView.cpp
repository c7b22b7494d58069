/*
 * Shows the entries of a RightMenuList as rows of the slide-in menu. The list answers for the
 * entries and their behaviour, and rowLook() turns one of its cells into what the base class
 * draws. Setting or inserting entries builds no rows in this class; refresh() has to follow for
 * the table to show them.
 */
#include "app/ui/common/RightMenuView.h"

#include <QListWidget>

#include "app/ui/common/MenuRowImages.h"

namespace {
// The list is a little see-through over the page.
constexpr double kListOpacity = 0.9;
}  // namespace

RightMenuView::RightMenuView(QWidget* parent) : SlideInMenuView(parent) { table()->setWindowOpacity(kListOpacity); }

void RightMenuView::populateRightMenuValuesWithArray(RightMenuEntries entries) {
  list_.populateRightMenuValuesWithArray(std::move(entries));
}

void RightMenuView::insertInRightMenuValues(const RightMenuEntries& entries) { list_.insertInRightMenuValues(entries); }

void RightMenuView::refresh() { showRows(list_.numberOfRows()); }

SlideInMenuView::Row RightMenuView::rowLook(int row) {
  const RightMenuCell cell = list_.cellForRow(row);
  Row look;
  look.text = cell.text;
  look.height = list_.heightOfRow(row);
  look.selectable = list_.shouldSelectRow(row);
  look.group = list_.isGroupRow(row);
  // A check box row takes its check picture even if the cell also names a radio image.
  if (cell.identifier == QLatin1String("CheckBoxCell")) {
    look.icon = MenuRowImages::image(cell.checked ? QStringLiteral("check_on") : QStringLiteral("check_off"));
  } else if (!cell.radioImage.isEmpty()) {
    look.icon = MenuRowImages::image(cell.radioImage);
  }
  look.identifier = cell.identifier;
  look.checked = cell.checked;
  return look;
}

void RightMenuView::rowClicked(QListWidgetItem* item) {
  // Read before selectRow(), since a refresh() during the choice would delete `item`, which is not
  // used afterwards.
  const int row = table()->row(item);
  list_.selectRow(row, this);
  table()->clearSelection();
  // A choice may switch the radio row or a check box: show every row anew.
  for (int shown = 0; shown < table()->count(); ++shown) showRow(shown);
}

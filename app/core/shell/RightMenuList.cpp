/*
 * Keeps the panel's entries and answers for them by row number, treating a row outside the list as
 * having no entry. A click runs from selectRow through didSelectCell to the delegate; for a check
 * box it passes through updateDataForRow, which stores the new state before the delegate is told.
 * The radio choice is a single row number held here, not in the entries, so at most one radio row
 * is on.
 */
#include "app/core/shell/RightMenuList.h"

#include <unordered_set>

// The list shares ownership of the entry, so the pointer is for use during the call and not for
// keeping.
RightMenuData* RightMenuList::entry(int row) const {
  if (row < 0 || row >= numberOfRows()) return nullptr;
  return values_[static_cast<std::size_t>(row)].get();
}

void RightMenuList::populateRightMenuValuesWithArray(RightMenuEntries entries) { values_ = std::move(entries); }

void RightMenuList::insertInRightMenuValues(const RightMenuEntries& entries) {
  // Entries are matched by address, not by content. With fixed entries A and B and C from the
  // previous call, a call with D leaves A, B, D; an empty call then leaves A, B.
  const std::unordered_set<const RightMenuData*> previous = [this] {
    std::unordered_set<const RightMenuData*> set;
    for (const auto& inserted : tempInsertedValues_) set.insert(inserted.get());
    return set;
  }();
  RightMenuEntries kept;
  kept.reserve(values_.size() + entries.size());
  for (const auto& value : values_) {
    if (!previous.count(value.get())) kept.push_back(value);
  }
  tempInsertedValues_ = entries;
  kept.insert(kept.end(), entries.begin(), entries.end());
  values_ = std::move(kept);
}

int RightMenuList::heightOfRow(int row) const {
  const RightMenuData* data = entry(row);
  return data ? RightMenuData::heightForType(data->rigthMenuType) : 0;
}

bool RightMenuList::isGroupRow(int row) const {
  const RightMenuData* data = entry(row);
  return data && data->rigthMenuType == RightMenuHeader;
}

bool RightMenuList::shouldSelectRow(int row) const {
  const RightMenuData* data = entry(row);
  return data && RightMenuData::isSelectableType(data->rigthMenuType);
}

RightMenuCell RightMenuList::cellForRow(int row) {
  RightMenuData* data = entry(row);
  RightMenuCell cell;
  if (!data) return cell;
  const int type = data->rigthMenuType;
  const std::shared_ptr<RightMenuActionProtocol> item = data->getCellDataForType(type);
  const QString title = item ? item->getTitle() : QString();
  switch (type) {
    case RightMenuHeader:
      cell.identifier = QStringLiteral("TextCell");
      cell.text = title;
      break;
    case RightMenuShoppingCart:
      cell.identifier = QStringLiteral("MainCell");
      cell.text = QStringLiteral("Shopping Cart (%1)").arg(title);
      break;
    case RightMenuBlank:
      cell.identifier = QStringLiteral("DefaultBlankCell");
      break;
    case RightMenuCheckBox:
      cell.identifier = QStringLiteral("CheckBoxCell");
      cell.text = title;
      // The item needs no null test here, because a check box entry creates its item when asked.
      cell.checked = item->getsState();
      break;
    case RightMenuRadio:
      cell.identifier = QStringLiteral("MenuCell");
      cell.text = title;
      // Drawing has a side effect here: it settles the default choice. A radio row of another type
      // drawn before this one has already been given the off image, which is also right
      // afterwards.
      if (rightMenuToggleSelectedrow_ == kNoRow && item->getsType() == 0) rightMenuToggleSelectedrow_ = row;
      cell.radioImage = QLatin1String(row == rightMenuToggleSelectedrow_ ? kRadioOnImage : kRadioOffImage);
      break;
    default:
      if (type >= RightMenuLogin && type <= RightMenuLink) {
        cell.identifier = QStringLiteral("MainCell");
        cell.text = title;
      }
      break;
  }
  return cell;
}

void RightMenuList::selectRow(int row, QWidget* cellView) {
  if (shouldSelectRow(row)) didSelectCell(row, cellView);
}

void RightMenuList::didSelectCell(int row, QWidget* cellView) {
  RightMenuData* data = entry(row);
  if (!data) return;
  switch (data->rigthMenuType) {
    case RightMenuRadio:
      rightMenuToggleSelectedrow_ = row;
      break;
    case RightMenuCheckBox: {
      // The box flips; the delegate hears of it through the state update.
      const bool flipped = !data->getCellDataForType(RightMenuCheckBox)->getsState();
      updateDataForRow(row, flipped);
      // The update has already told the delegate; going on to the call at the end would report the
      // same click twice.
      return;
    }
    case RightMenuLogin:
      // The login row is reported twice, first as a login press and then as an ordinary choice.
      if (delegate_) delegate_->didpressLoginLogoutButton(cellView);
      break;
    default:
      break;
  }
  if (delegate_) delegate_->didSelectCellAtIndex(row, *data);
}

void RightMenuList::checkPressed(int row, bool state) {
  // The state comes from the pressed box and is stored as given, not flipped as in didSelectCell.
  if (entry(row)) updateDataForRow(row, state);
}

void RightMenuList::updateDataForRow(int row, bool state) {
  RightMenuData* data = entry(row);
  if (!data) return;
  // Items that keep no state ignore this call, but the delegate is still told.
  if (auto item = data->getCellDataForType(data->rigthMenuType)) item->setsState(state);
  if (delegate_) delegate_->didSelectCellAtIndex(row, *data);
}

void RightMenuList::mouseDown() {
  if (delegate_) delegate_->mouseDownRightMenuView();
}

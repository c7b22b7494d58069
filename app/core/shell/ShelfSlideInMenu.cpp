/*
 * Builds the panel's entries and turns a choice back into a shelf call. The order of the values
 * matters, since items read them by index: title and type number for a radio entry, title, initial
 * state and type number for a check box.
 */
#include "app/core/shell/ShelfSlideInMenu.h"

#include "app/core/base/LocalizedString.h"
#include "app/core/shelf/ShelfViewController.h"
#include "app/core/shell/RightMenuData.h"

namespace ShelfSlideInMenu {

RightMenuEntries leftMenuEntries() {
  auto entry = [](int type, QVariantList values) { return std::make_shared<RightMenuData>(type, std::move(values)); };
  return {
      entry(RightMenuHeader, {localizedString("Sort")}),
      entry(RightMenuRadio, {localizedString("Name"), ShelfViewController::kSortMenuName}),
      entry(RightMenuRadio, {localizedString("Date"), ShelfViewController::kSortMenuDate}),
      entry(RightMenuHeader, {localizedString("Filter")}),
      entry(RightMenuCheckBox, {localizedString("3D Files"), true, ShelfViewController::kFilterMenu3DFiles}),
      entry(RightMenuCheckBox, {localizedString("Print Files"), true, ShelfViewController::kFilterMenuPrintFiles}),
  };
}

void didSelectCellAtIndex(RightMenuData& entry, ShelfViewController& shelf) {
  // For a check box this is the item kept in the entry, so its state is the current one, not the
  // initial value.
  const auto item = entry.getCellDataForType(entry.rigthMenuType);
  if (!item) return;
  if (entry.rigthMenuType == RightMenuRadio) shelf.didSelectSortEntry(item->getsType());
  if (entry.rigthMenuType == RightMenuCheckBox) shelf.didToggleFilterEntry(item->getsType(), item->getsState());
}

}  // namespace ShelfSlideInMenu

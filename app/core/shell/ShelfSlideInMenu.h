// The shelf's slide-in panel (shown from the left over the Shelf tab): its
// entries, a "Sort" group with the radio entries "Name" and "Date" (Date
// on) and a "Filter" group with the check boxes "3D Files" and "Print
// Files" (both on); and what a choice in it does to the shelf.
#pragma once

#include "app/core/shell/RightMenuList.h"

class RightMenuData;
class ShelfViewController;

namespace ShelfSlideInMenu {

RightMenuEntries leftMenuEntries();

// A radio entry sorts the shelf by its type number, a check box shows or
// hides its kind of file by its state; other entries change nothing.
void didSelectCellAtIndex(RightMenuData& entry, ShelfViewController& shelf);

}  // namespace ShelfSlideInMenu

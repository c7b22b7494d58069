// Where a popover opens: on the side asked for when it fits, turned to the
// other side when that has room, centred on its anchor, and always within
// the free area, on a 1280×800 screen whose top 32 points a panel takes
// unless a case says otherwise.
#include "app/ui/common/PopoverPlacement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the popover placement code on fixed rectangles and compares whole results. One table gives
// placePopover an anchor, a preferred side, a size and a free area, and expects both the frame and
// the side it ended on. A second table exercises keptWithin alone, the step that moves a frame
// into an area. The cases share no state, so a row can be added or removed on its own.
const QRect kFreeArea(0, 32, 1280, 768);

// Spells a rectangle as "x,y WxH", for instance "461,70 312x120", because GoogleTest has no
// readable form of its own for a QRect.
std::string describe(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

TEST(PopoverPlacementTest, OpensOnTheSideWithRoomCentredOnItsAnchorAndWithinTheFreeArea) {
  struct Case {
    const char* what;
    QRect anchor;
    PopoverSide preferred;
    QSize size;
    QRect area;
    QRect frame;
    PopoverSide side;
  };
  // The frames follow from the anchor. Below the first button, y is 40 + 30 = 70 and x is 600 + 17
  // - 156 = 461. Halves round up: right of the row at 300, 35 high, a height of 160 gives 237.5,
  // expected as 238. At the toolbar's end the centred x would be 1091, and 1091 + 312 passes 1280,
  // so 968 is expected.
  const Case cases[] = {
      {"below a button in the middle", QRect(600, 40, 34, 30), PopoverSide::Below, QSize(312, 120), kFreeArea,
       QRect(461, 70, 312, 120), PopoverSide::Below},
      {"below the toolbar's last button: moved in from the right edge", QRect(1230, 40, 34, 30), PopoverSide::Below,
       QSize(312, 120), kFreeArea, QRect(968, 70, 312, 120), PopoverSide::Below},
      {"right of a row with room", QRect(100, 300, 288, 35), PopoverSide::Right, QSize(312, 160), kFreeArea,
       QRect(388, 238, 312, 160), PopoverSide::Right},
      {"right of a row at the right edge: turned left, its top moved down into the free area", QRect(980, 80, 288, 35),
       PopoverSide::Right, QSize(336, 361), kFreeArea, QRect(644, 32, 336, 361), PopoverSide::Left},
      {"left of a switch at the left edge: turned right", QRect(10, 500, 150, 30), PopoverSide::Left, QSize(205, 95),
       kFreeArea, QRect(160, 468, 205, 95), PopoverSide::Right},
      {"below a button near the bottom: turned up", QRect(600, 760, 40, 30), PopoverSide::Below, QSize(400, 60),
       kFreeArea, QRect(420, 700, 400, 60), PopoverSide::Above},
      {"above a button near the panel: turned down", QRect(600, 40, 40, 30), PopoverSide::Above, QSize(400, 60),
       kFreeArea, QRect(420, 70, 400, 60), PopoverSide::Below},
      {"room on neither side, more on the side asked for: kept there and moved over the anchor",
       QRect(300, 300, 400, 35), PopoverSide::Right, QSize(900, 100), kFreeArea, QRect(380, 268, 900, 100),
       PopoverSide::Right},
      {"room on neither side, more on the other: turned and moved in from the edge", QRect(500, 300, 680, 35),
       PopoverSide::Right, QSize(600, 100), kFreeArea, QRect(0, 268, 600, 100), PopoverSide::Left},
      {"larger than the free area: its top left corner in it", QRect(600, 300, 40, 30), PopoverSide::Below,
       QSize(1400, 900), kFreeArea, QRect(0, 32, 1400, 900), PopoverSide::Below},
      {"a second screen right of the first", QRect(2600, 10, 30, 30), PopoverSide::Below, QSize(312, 120),
       QRect(1366, 0, 1280, 800), QRect(2334, 40, 312, 120), PopoverSide::Below},
      {"no free area known: beside the anchor as asked", QRect(1230, 40, 34, 30), PopoverSide::Below, QSize(312, 120),
       QRect(), QRect(1091, 70, 312, 120), PopoverSide::Below},
  };
  for (const Case& c : cases) {
    const PopoverPlacement placed = placePopover(c.anchor, c.preferred, c.size, c.area);
    EXPECT_EQ(placed.frame, c.frame) << c.what << ": " << describe(placed.frame);
    EXPECT_EQ(placed.side, c.side) << c.what;
    // Containment can hold only when the size fits the area in both directions, so the 1400x900
    // case and the case with an empty area are left out here.
    if (!c.area.isEmpty() && c.size.width() <= c.area.width() && c.size.height() <= c.area.height()) {
      EXPECT_TRUE(c.area.contains(placed.frame)) << c.what;
    }
  }
}

TEST(PopoverPlacementTest, APanelOverAnAreaMovesNoFurtherThanItMustToLieWithinIt) {
  const QRect area(100, 50, 800, 600);
  struct Case {
    QRect frame;
    QRect kept;
  };
  // On each axis the frame moves separately. In the third case the right edge 1050 passes 900, so
  // x becomes 700, and the bottom 700 passes 650, so y becomes 550. A frame too wide keeps its
  // size and starts at the area's left edge.
  const Case cases[] = {
      {QRect(300, 200, 200, 100), QRect(300, 200, 200, 100)},  // already within
      {QRect(50, 20, 200, 100), QRect(100, 50, 200, 100)},     // past the top left
      {QRect(850, 600, 200, 100), QRect(700, 550, 200, 100)},  // past the bottom right
      {QRect(0, 0, 1000, 100), QRect(100, 50, 1000, 100)},     // wider than the area
  };
  for (const Case& c : cases) EXPECT_EQ(keptWithin(c.frame, area), c.kept) << describe(c.frame);
}

}  // namespace

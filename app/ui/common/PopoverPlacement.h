// Where a popover opens: beside what it points at, on the side asked for
// when it fits there, else turned to the side that has room, as a desktop
// popover turns, and always within the free area of the screen (the screen
// less the desktop's panels). Every popover of the window and every level
// of a cascade opens through here. Main thread only (the widget helpers).
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// The side of its anchor a popover lies on.
enum class PopoverSide { Below, Above, Right, Left };

struct PopoverPlacement {
  QRect frame;
  PopoverSide side = PopoverSide::Below;
};

// `frame` moved no further than it must to lie within `area`; one larger
// than `area` keeps its top left corner in it (where a popover's first
// controls are). An empty area leaves the frame where it is.
QRect keptWithin(const QRect& frame, const QRect& area);

// A popover of `size` beside `anchor`, both in the coordinates of `area`:
// on the `preferred` side when it fits between the anchor and the area's
// edge there, else on the opposite side when it fits there or has more
// room; centred on the anchor along that side; then kept within `area`.
PopoverPlacement placePopover(const QRect& anchor, PopoverSide preferred, const QSize& size, const QRect& area);

// The free area `popover` may take when it opens at `anchor` (global
// coordinates): that of the anchor's screen; for a popover that is a child
// widget, only the part of it that the popover's parent covers.
QRect popoverArea(const QWidget* popover, const QRect& anchor);

// Shows `popover` at its size beside `anchor` (global coordinates) as
// placePopover places it within popoverArea; answers the side it took.
PopoverSide showPopoverBeside(QWidget* popover, const QRect& anchor, PopoverSide preferred);

// Shows `popover` over `frame` (global coordinates), kept within its
// popoverArea.
void showPopoverOver(QWidget* popover, const QRect& frame);

// The global rectangle of `widget`.
QRect globalRect(const QWidget* widget);

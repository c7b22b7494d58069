/*
 * Works out where a popover goes and puts it there. showPopoverBeside() gets the free area from
 * popoverArea(), lets placePopover() choose side and frame, and hands the frame to moveAndShow();
 * showPopoverOver() skips the choice of side and only clamps. The arithmetic in placePopover() and
 * keptWithin() touches no widget. The widget helpers work in global coordinates until
 * moveAndShow() converts them for a child widget.
 */
#include "app/ui/common/PopoverPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

bool alongY(PopoverSide side) { return side == PopoverSide::Below || side == PopoverSide::Above; }

PopoverSide opposite(PopoverSide side) {
  switch (side) {
    case PopoverSide::Below:
      return PopoverSide::Above;
    case PopoverSide::Above:
      return PopoverSide::Below;
    case PopoverSide::Right:
      return PopoverSide::Left;
    case PopoverSide::Left:
      break;
  }
  return PopoverSide::Right;
}

// The room between the anchor and the area's edge on `side`.
int roomOn(PopoverSide side, const QRect& anchor, const QRect& area) {
  switch (side) {
    case PopoverSide::Below:
      // bottom() is the last row inside a QRect, in both terms, so the count is exact: an area
      // ending at 1079 and an anchor ending at 1039 leave 40 rows.
      return area.bottom() - anchor.bottom();
    case PopoverSide::Above:
      return anchor.top() - area.top();
    case PopoverSide::Right:
      return area.right() - anchor.right();
    case PopoverSide::Left:
      break;
  }
  return anchor.left() - area.left();
}

// The start of a span of `length` as near `wanted` as it can be within
// the `room` from `low`; at `low` when it is the longer.
int within(int wanted, int length, int low, int room) {
  // With low 0, room 1920 and length 300, a wanted 1800 becomes 1620. The max() keeps the upper
  // bound from falling below `low`, which std::clamp does not allow.
  return std::clamp(wanted, low, low + std::max(0, room - length));
}

QScreen* screenOf(const QWidget* popover, const QRect& anchor) {
  if (QScreen* screen = QGuiApplication::screenAt(anchor.center())) return screen;
  if (popover && popover->screen()) return popover->screen();
  return QGuiApplication::primaryScreen();
}

void moveAndShow(QWidget* popover, const QRect& frame) {
  QPoint at = frame.topLeft();
  if (!popover->isWindow() && popover->parentWidget()) at = popover->parentWidget()->mapFromGlobal(at);
  popover->move(at);
  popover->show();
  popover->raise();
}

}  // namespace

QRect keptWithin(const QRect& frame, const QRect& area) {
  if (area.isEmpty()) return frame;
  return QRect(QPoint(within(frame.x(), frame.width(), area.left(), area.width()),
                      within(frame.y(), frame.height(), area.top(), area.height())),
               frame.size());
}

PopoverPlacement placePopover(const QRect& anchor, PopoverSide preferred, const QSize& size, const QRect& area) {
  PopoverPlacement placed;
  placed.side = preferred;
  const int needed = alongY(preferred) ? size.height() : size.width();
  const int room = roomOn(preferred, anchor, area);
  if (!area.isEmpty() && room < needed) {
    const int otherRoom = roomOn(opposite(preferred), anchor, area);
    // Needing 200 with 50 here and 80 opposite, it turns although neither fits; with equal room it
    // stays.
    if (otherRoom >= needed || otherRoom > room) placed.side = opposite(preferred);
  }
  // Centred on the anchor along the side it lies on.
  const int centredX = anchor.left() + (anchor.width() - size.width()) / 2;
  const int centredY = anchor.top() + (anchor.height() - size.height()) / 2;
  QPoint at;
  switch (placed.side) {
    case PopoverSide::Below:
      at = QPoint(centredX, anchor.bottom() + 1);
      break;
    case PopoverSide::Above:
      // No - 1 here: the frame then ends at anchor.top() - 1, touching the anchor without covering
      // it, just as the + 1 does on the side below.
      at = QPoint(centredX, anchor.top() - size.height());
      break;
    case PopoverSide::Right:
      at = QPoint(anchor.right() + 1, centredY);
      break;
    case PopoverSide::Left:
      at = QPoint(anchor.left() - size.width(), centredY);
      break;
  }
  // Clamping can push the frame over the anchor when neither side fits; `side` still names the
  // side chosen.
  placed.frame = keptWithin(QRect(at, size), area);
  return placed;
}

QRect popoverArea(const QWidget* popover, const QRect& anchor) {
  QScreen* screen = screenOf(popover, anchor);
  QRect area = screen ? screen->availableGeometry() : QRect();
  // This can leave nothing when the parent lies off that screen; placePopover() then keeps the
  // preferred side and does not clamp.
  if (popover && !popover->isWindow() && popover->parentWidget()) area &= globalRect(popover->parentWidget());
  return area;
}

PopoverSide showPopoverBeside(QWidget* popover, const QRect& anchor, PopoverSide preferred) {
  if (!popover) return preferred;
  // Uses the popover's present size, so it must have its final size before this call.
  const PopoverPlacement placed = placePopover(anchor, preferred, popover->size(), popoverArea(popover, anchor));
  moveAndShow(popover, placed.frame);
  return placed.side;
}

void showPopoverOver(QWidget* popover, const QRect& frame) {
  if (!popover) return;
  moveAndShow(popover, keptWithin(frame, popoverArea(popover, frame)));
}

QRect globalRect(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

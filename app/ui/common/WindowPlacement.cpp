#include "app/ui/common/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The start of a span of `length` as near `wanted` as it can be within
// the `room` from `low`.
int within(int wanted, int length, int low, int room) {
  return std::clamp(wanted, low, low + std::max(0, room - length));
}

}  // namespace

void placeOnScreen(QWidget* window, const QWidget* over) {
  QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
  if (!window || !screen) return;
  const QRect free = screen->availableGeometry();
  const QRect inner = window->geometry();
  const QRect outer = window->frameGeometry();
  QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                 outer.bottom() - inner.bottom());
  if (frame.isNull()) frame.setTop(kTitleBarGuess);
  window->resize(window->size().boundedTo(free.size().shrunkBy(frame)));
  QRect placed(QPoint(0, 0), window->size().grownBy(frame));
  placed.moveCenter(over ? over->frameGeometry().center() : free.center());
  // A window's position is its frame's.
  window->move(within(placed.left(), placed.width(), free.left(), free.width()),
               within(placed.top(), placed.height(), free.top(), free.height()));
}

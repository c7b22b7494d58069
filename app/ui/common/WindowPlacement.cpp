#include "app/ui/common/WindowPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

const char* const kFitterName = "frameFitter";

// The frame of the last window the window manager framed: the best guess
// for a window it has not framed yet. Touched on the GUI thread only.
QMargins& lastFrame() {
  static QMargins frame;
  return frame;
}

// The frame round the top-level `window`; null while none is known.
QMargins frameOf(const QWidget* window) {
  const QRect inner = window->geometry();
  const QRect outer = window->frameGeometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

// The start of a span of `length` as near `wanted` as it can be within
// the `room` from `low`.
int within(int wanted, int length, int low, int room) {
  return std::clamp(wanted, low, low + std::max(0, room - length));
}

// Makes `window` no larger than `free` leaves it with `frame` and moves its
// frame, as near `frameAt` as it can be, within `free`.
void fit(QWidget* window, const QMargins& frame, QPoint frameAt, const QRect& free) {
  window->resize(window->size().boundedTo(free.size().shrunkBy(frame)));
  const QSize outer = window->size().grownBy(frame);
  // A window's position is its frame's.
  window->move(within(frameAt.x(), outer.width(), free.left(), free.width()),
               within(frameAt.y(), outer.height(), free.top(), free.height()));
}

// Watches a placed window until the window manager has framed it (it moves
// the window by its frame, or resizes it), then fits the frame within the
// free area if it reaches past it, and goes.
class FrameFitter : public QObject {
 public:
  explicit FrameFitter(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QLatin1String(kFitterName));
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == window_ && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show)) framed();
    return QObject::eventFilter(watched, event);
  }

 private:
  void framed() {
    if (!window_->isVisible()) return;
    const QMargins frame = frameOf(window_);
    if (frame.isNull()) return;
    // Once: the user may place the window as they like afterwards.
    window_->removeEventFilter(this);
    setObjectName(QString());  // a placing from now on watches anew
    deleteLater();
    lastFrame() = frame;
    // The window manager lays out a maximised or full-screen window itself.
    if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    QScreen* screen = window_->screen();
    if (!screen) return;
    const QRect free = screen->availableGeometry();
    const QRect outer = window_->frameGeometry();
    if (!free.contains(outer)) fit(window_, frame, outer.topLeft(), free);
  }

  QWidget* window_;
};

}  // namespace

void placeOnScreen(QWidget* window, const QWidget* over) {
  QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
  if (!window || !screen) return;
  const QRect free = screen->availableGeometry();
  QMargins frame = frameOf(window);
  if (frame.isNull()) frame = lastFrame();
  if (frame.isNull()) frame.setTop(kTitleBarGuess);
  QRect placed(QPoint(0, 0), window->size().boundedTo(free.size().shrunkBy(frame)).grownBy(frame));
  placed.moveCenter(over ? over->frameGeometry().center() : free.center());
  fit(window, frame, placed.topLeft(), free);
  // One per window: it may be placed again before it was framed.
  if (!window->findChild<QObject*>(QLatin1String(kFitterName), Qt::FindDirectChildrenOnly)) new FrameFitter(window);
}

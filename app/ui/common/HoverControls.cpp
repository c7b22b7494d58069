/*
 * Keeps the mouse cursor in step with the enabled state and passes hovering and presses to
 * delegates. Entry points are stored in window coordinates for later reading. Delegates are plain
 * pointers, tested for null before each call, and must be reset or outlive the control.
 */
#include "app/ui/common/HoverControls.h"

#include <QEnterEvent>
#include <QMouseEvent>

namespace {
QPoint windowPoint(QWidget* widget, const QEnterEvent* event) {
  return widget->mapTo(widget->window(), event->position().toPoint());
}
}  // namespace

void ButtonHoverPointer::enterEvent(QEnterEvent* event) {
  currentPoint_ = windowPoint(this, event);
  setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  QPushButton::enterEvent(event);
}

void ButtonHoverPointer::leaveEvent(QEvent* event) {
  setCursor(Qt::ArrowCursor);
  QPushButton::leaveEvent(event);
}

// Qt also sends EnabledChange when a parent's state changes this button's.
bool VisualAppearalControlsView::event(QEvent* event) {
  // The pointer follows the enabled state while it is over the button.
  if (event->type() == QEvent::EnabledChange) updateCursor();
  return QPushButton::event(event);
}

void VisualAppearalControlsView::updateCursor() { setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor); }

void VisualAppearalControlsView::enterEvent(QEnterEvent* event) {
  // Runs before the point is stored, so getClickCoordinates called inside this callback still
  // returns the previous entry.
  if (delegate_) delegate_->isHoveringOnControl(this);
  updateCursor();
  currentPoint_ = windowPoint(this, event);
  QPushButton::enterEvent(event);
}

void VisualAppearalControlsView::leaveEvent(QEvent* event) {
  if (delegate_) delegate_->isNotHoveringOnControl(this);
  QPushButton::leaveEvent(event);
}

// No EnabledChange arrives at creation, so the first cursor is set here.
PointingHandCursorView::PointingHandCursorView(QWidget* parent) : QWidget(parent) { updateCursor(); }

void PointingHandCursorView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) updateCursor();
  QWidget::changeEvent(event);
}

void PointingHandCursorView::updateCursor() {
  // A disabled view adds no cursor of its own.
  if (isEnabled()) {
    setCursor(Qt::PointingHandCursor);
  } else {
    // After unsetCursor the parent's cursor shows through, which an arrow set here would hide.
    unsetCursor();
  }
}

ClickableView::ClickableView(QWidget* parent) : PointingHandCursorView(parent) {}

void ClickableView::mousePressEvent(QMouseEvent* event) {
  if (enabled() && delegate_) delegate_->viewClicked(this);
  // QWidget's handler ignores the press, so the parent widget receives it too.
  PointingHandCursorView::mousePressEvent(event);
}

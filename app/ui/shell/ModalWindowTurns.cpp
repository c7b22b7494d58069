/*
 * Filters the whole application's events and keeps one queue turn per shown modal window, taken on
 * Show and dropped on Hide or destruction.
 */
#include "app/ui/shell/ModalWindowTurns.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

ModalWindowTurns::ModalWindowTurns(QuestionQueue& queue, QObject* parent) : QObject(parent), queue_(queue) {
  qApp->installEventFilter(this);
}

ModalWindowTurns::~ModalWindowTurns() { qApp->removeEventFilter(this); }

bool ModalWindowTurns::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::Show && type != QEvent::Hide) return false;
  if (type == QEvent::Hide) {
    // Removes the destroyed hook along with the turn, so repeated showing does not pile up
    // connections.
    if (shown_.erase(watched) > 0) disconnect(watched, &QObject::destroyed, this, nullptr);
    return false;
  }
  // The widget test must precede the cast below; a repeated Show takes no second turn.
  if (!watched->isWidgetType() || shown_.count(watched) > 0) return false;
  const auto* widget = static_cast<QWidget*>(watched);
  if (!widget->isWindow() || !widget->isModal()) return false;
  shown_.emplace(watched, queue_.hold());
  // A window destroyed while shown ends its turn too.
  connect(watched, &QObject::destroyed, this, [this, watched] { shown_.erase(watched); });
  return false;
}

#include "app/ui/print/PrintControlHover.h"

#include <QAbstractButton>
#include <QEvent>
#include <QVariant>

#include "app/ui/common/InterfaceExtensions.h"

namespace {
// Where a tracked control keeps its box colour.
constexpr const char* kFillProperty = "printControlFill";
}  // namespace

void PrintControlHover::track(QAbstractButton* control) {
  if (!control) return;
  setFill(control, QLatin1String(kFillColor));
  control->installEventFilter(this);
}

QString PrintControlHover::fill(const QWidget* control) {
  return control ? control->property(kFillProperty).toString() : QString();
}

bool PrintControlHover::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Enter || type == QEvent::Leave) {
    auto* control = qobject_cast<QWidget*>(watched);
    // A control disabled while the pointer was over it still loses the
    // hover colour when the pointer leaves.
    const bool hovered = fill(control) == QLatin1String(kHoverColor);
    if (control && control->isEnabled()) {
      setFill(control, QLatin1String(type == QEvent::Enter ? kHoverColor : kFillColor));
    } else if (control && type == QEvent::Leave && hovered) {
      setFill(control, QLatin1String(kFillColor));
    }
  }
  return QObject::eventFilter(watched, event);
}

void PrintControlHover::setFill(QWidget* control, const QString& color) {
  if (!control) return;
  control->setProperty(kFillProperty, color);
  // A disabled control keeps its box colour for when it is enabled again,
  // but shows grey: no teal box where a click does nothing.
  control->setStyleSheet(filledButtonStyle(color));
}

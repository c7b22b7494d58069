#include "app/ui/shell/CustomPrintHelpOverlay.h"

#include <QPainter>
#include <QVBoxLayout>

void CustomOverLayView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QPen(Qt::white, 2));
  for (const QPointer<QWidget>& control : controls_) {
    if (!control || !control->isVisible()) continue;
    const QRect frame(control->mapTo(window(), QPoint(0, 0)), control->size());
    painter.drawRoundedRect(QRect(mapFrom(window(), frame.topLeft()), frame.size()).adjusted(-3, -3, 3, 3), 4, 4);
  }
}

CustomPrintHelpOverlayWindowController::CustomPrintHelpOverlayWindowController(QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  helpView = new CustomOverLayView(this);
  helpView->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(helpView, 1);
  igotitButton = new QPushButton(tr("I got it"), this);
  igotitButton->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(igotitButton, 0, Qt::AlignHCenter);
  connect(igotitButton, &QPushButton::clicked, this, &CustomPrintHelpOverlayWindowController::cloeWindowAction);
}

void CustomPrintHelpOverlayWindowController::setControls(QList<QPointer<QWidget>> controls) {
  controls_ = std::move(controls);
}

void CustomPrintHelpOverlayWindowController::windowDidLoad() {
  helpView->setControls(controls_);
  helpView->update();
  igotitButton->setStyleSheet(QStringLiteral("color: white;"));
}

void CustomPrintHelpOverlayWindowController::cloeWindowAction() {
  if (delegate_) delegate_->didGotIt();
}

void CustomPrintHelpOverlayWindowController::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBackground);
}

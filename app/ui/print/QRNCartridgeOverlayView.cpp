/*
 * Stores a rectangle and paints a disc within it; setting a new rectangle schedules the repaint.
 */
#include "app/ui/print/QRNCartridgeOverlayView.h"

#include <QPainter>

QRNCartridgeOverlayView::QRNCartridgeOverlayView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QRNCartridgeOverlayView::setOverlayRect(const QRectF& rect) {
  overlayRect_ = rect;
  update();
}

void QRNCartridgeOverlayView::drawRect(QPainter& painter) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  // A 48 by 48 rectangle gives a disc 44 across, leaving a 2 point margin on each side.
  painter.drawEllipse(overlayRect_.adjusted(2, 2, -2, -2));
  painter.restore();
}

void QRNCartridgeOverlayView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawRect(painter);
}

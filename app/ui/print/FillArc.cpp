/*
 * Paints part of a ring, centred in the widget. The setters store their value unchecked and ask
 * for a repaint; paintEvent then passes the widget's current size to drawRing, which works only
 * from the stored radii, colours and percentage. drawRing can also paint into another painter,
 * whose state it saves and restores.
 */
#include "app/ui/print/FillArc.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The band between two radii from start to end (degrees, counter-clockwise
// on screen): the inner arc from end back to start, the outer from start to
// end.
QPainterPath ringBand(QPointF centre, double inner, double outer, double start, double end) {
  QPainterPath path;
  const QRectF innerBox(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner);
  const QRectF outerBox(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer);
  path.arcMoveTo(innerBox, end);
  // The sweep is negative here and positive on the outer arc, so the outline runs round the band
  // once. At 25 percent, start is 90 and end 180: the inner arc goes from 180 back by 90, then
  // arcTo adds the straight edge out to the outer arc.
  path.arcTo(innerBox, end, start - end);
  path.arcTo(outerBox, start, end - start);
  path.closeSubpath();
  return path;
}

}  // namespace

FillArc::FillArc(QWidget* parent) : QWidget(parent), fillColor_(Qt::darkGray) {}

void FillArc::setColor(const QColor& color) {
  fillColor_ = color;
  update();
}

void FillArc::setStrokeColor(const QColor& color) {
  strokeColor_ = color;
  update();
}

void FillArc::setCornerRadius(double radius) {
  cornerRadius_ = radius;
  update();
}

void FillArc::setInnerRadius(double radius) {
  innerRadius_ = radius;
  update();
}

void FillArc::setPercentage(double percent) {
  percentage_ = percent;
  update();
}

void FillArc::setStrokeWidth(double width) {
  strokeWidth_ = width;
  update();
}

void FillArc::setShowBorder(bool shown) {
  showBorder_ = shown;
  update();
}

void FillArc::drawRing(QPainter& painter, QSizeF size) const {
  const QPointF centre(size.width() / 2.0, size.height() / 2.0);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(fillColor_.isValid() ? QBrush(fillColor_) : QBrush(Qt::NoBrush));
  // Qt draws a pen of width 0 as a one-pixel line, so a zero width has to select NoPen.
  painter.setPen(strokeColor_.isValid() && strokeWidth_ > 0 ? QPen(strokeColor_, strokeWidth_) : QPen(Qt::NoPen));
  painter.drawPath(ringBand(centre, innerRadius_, cornerRadius_ - 5, startAngle(), endAngle()));
  if (showBorder_) {
    painter.setPen(Qt::NoPen);
    // The edges lie outside the fill: with radii 25 and 50 the fill covers 25 to 45, the edges 45
    // to 47 and 23 to 25.
    painter.setBrush(Qt::darkGray);
    painter.drawPath(ringBand(centre, cornerRadius_ - 3, cornerRadius_ - 5, startAngle(), endAngle()));
    painter.drawPath(ringBand(centre, innerRadius_ - 2, innerRadius_, startAngle(), endAngle()));
  }
  painter.restore();
}

void FillArc::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawRing(painter, QSizeF(size()));
}

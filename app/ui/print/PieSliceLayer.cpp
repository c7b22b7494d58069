/*
 * Paints one pie slice into any painter. drawInContext asks the animation for its current angles
 * and passes them to drawSlice, which builds the closed path and restores the painter's state
 * afterwards.
 */
#include "app/ui/print/PieSliceLayer.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

PieSliceLayer::PieSliceLayer(PieSliceAnimation::Clock clock)
    : angles_(std::move(clock)), fillColor_(QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f)), strokeColor_(Qt::black) {}

void PieSliceLayer::drawInContext(QPainter& painter, QSizeF frame) const {
  drawSlice(painter, frame, angles_.presentationStartAngle(), angles_.presentationEndAngle());
}

void PieSliceLayer::drawSlice(QPainter& painter, QSizeF frame, double startAngle, double endAngle) const {
  const QPointF centre(frame.width() / 2.0, frame.height() / 2.0);
  // The largest circle that fits: a frame of 200 by 100 gives a radius of 50.
  const double radius = std::min(centre.x(), centre.y());
  QPainterPath path;
  path.moveTo(centre);
  // The screen's y grows downwards: counter-clockwise angles go up.
  const float start = static_cast<float>(startAngle);
  path.lineTo(centre.x() + radius * std::cos(start), centre.y() - radius * std::sin(start));
  // Counter-clockwise from start to end, clockwise when the start is greater.
  constexpr double kDegrees = 180.0 / std::numbers::pi;
  // Qt takes degrees and a sweep, not an end angle: from 0 to pi/2 radians becomes start 0, sweep
  // 90. The reverse gives start 90, sweep -90.
  path.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), startAngle * kDegrees,
             (endAngle - startAngle) * kDegrees);
  path.closeSubpath();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(fillColor_.isValid() ? QBrush(fillColor_) : QBrush(Qt::NoBrush));
  painter.setPen(strokeColor_.isValid() ? QPen(strokeColor_, strokeWidth_) : QPen(Qt::NoPen));
  painter.drawPath(path);
  painter.restore();
}

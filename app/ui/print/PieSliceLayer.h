// One slice of a pie chart: the path from the centre to the rim at the
// start angle, the arc to the end angle and back, filled and outlined. Its
// angles animate (PieSliceAnimation); drawing uses the angles on screen.
// Angles are in radians, counter-clockwise from the positive x axis as the
// screen shows them.
#pragma once

#include <QColor>
#include <QSizeF>

#include "app/core/print/PieSliceAnimation.h"

class QPainter;

class PieSliceLayer {
 public:
  explicit PieSliceLayer(PieSliceAnimation::Clock clock);

  PieSliceAnimation& angles() { return angles_; }
  const QColor& fillColor() const { return fillColor_; }
  void setFillColor(const QColor& color) { fillColor_ = color; }
  const QColor& strokeColor() const { return strokeColor_; }
  void setStrokeColor(const QColor& color) { strokeColor_ = color; }
  double strokeWidth() const { return strokeWidth_; }
  void setStrokeWidth(double width) { strokeWidth_ = width; }

  // Draws the slice as shown now into a layer frame of that size.
  void drawInContext(QPainter& painter, QSizeF frame) const;
  // Draws a slice between two angles.
  void drawSlice(QPainter& painter, QSizeF frame, double startAngle, double endAngle) const;

 private:
  PieSliceAnimation angles_;
  QColor fillColor_;
  QColor strokeColor_;
  double strokeWidth_ = 1.0;
};

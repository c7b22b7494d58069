// A filled ring sector: from the top, counter-clockwise, as much of the
// ring as the percentage says; between the inner radius and the corner
// radius less 5. With the border, two thin dark rings edge it. The colour
// swatches and the cartridge displays draw their rings with it.
#pragma once

#include <QColor>
#include <QWidget>

class FillArc : public QWidget {
 public:
  explicit FillArc(QWidget* parent = nullptr);

  QColor fillColor() const { return fillColor_; }
  void setColor(const QColor& color);
  QColor strokeColor() const { return strokeColor_; }
  void setStrokeColor(const QColor& color);
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius);
  double innerRadius() const { return innerRadius_; }
  void setInnerRadius(double radius);
  double percentage() const { return percentage_; }
  void setPercentage(double percent);
  double strokeWidth() const { return strokeWidth_; }
  void setStrokeWidth(double width);
  bool showBorder() const { return showBorder_; }
  void setShowBorder(bool shown);
  // Degrees, counter-clockwise from the positive x axis.
  double startAngle() const { return 90.0; }
  double endAngle() const { return percentage_ * 360.0 / 100.0 + 90.0; }

  // Draws the ring into an area of that size (what painting draws).
  void drawRing(QPainter& painter, QSizeF size) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fillColor_;
  QColor strokeColor_;
  double cornerRadius_ = 0.0;
  double innerRadius_ = 25.0;
  double percentage_ = 0.0;
  double strokeWidth_ = 0.0;
  bool showBorder_ = false;
};

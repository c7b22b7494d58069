// The white disc a cartridge display lays over its ring: the ellipse
// inscribed 2 points inside the overlay rectangle, filled white.
#pragma once

#include <QRectF>
#include <QWidget>

class QRNCartridgeOverlayView : public QWidget {
 public:
  explicit QRNCartridgeOverlayView(QWidget* parent = nullptr);

  QRectF overlayRect() const { return overlayRect_; }
  void setOverlayRect(const QRectF& rect);
  // Draws the disc (what painting the view draws).
  void drawRect(QPainter& painter) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRectF overlayRect_;
};

// The toolbar's shopping-cart button: a count badge over the button ("999"
// and a "+" from 1000 items on), the pointing-hand cursor while the mouse
// is over it.
#pragma once

#include <QLabel>
#include <QPointer>

#include "app/ui/common/HoverControls.h"

class CartButton : public ButtonHoverPointer {
  Q_OBJECT
 public:
  explicit CartButton(QWidget* parent = nullptr);

  long cartCount() const { return cartCount_; }
  // Does not redraw the badge: applyCountNumber does.
  void setCartCount(long count) { cartCount_ = count; }
  // Builds the badge again from the count.
  void applyCountNumber();

  // The badge's font: bold Helvetica at 9 points, or the nearest installed
  // sans-serif face.
  static QFont badgeFont();
  static QSize badgeSizeForString(const QString& text);

  QLabel* toplayerLabel() const { return toplayerLabel_; }
  QLabel* plusLabel() const { return plusLabel_; }

 private:
  QLabel* makeLabel(const QString& text, Qt::Alignment alignment);

  long cartCount_ = 0;
  QPointer<QLabel> toplayerLabel_;
  QPointer<QLabel> plusLabel_;
};

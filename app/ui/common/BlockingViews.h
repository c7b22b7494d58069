// The covers the main window lays over its work: the blocking popup shown
// while a print file is generated or sent, and the counted progress
// overlay of cloud operations. Both swallow every mouse click, so nothing
// under them can be used.
#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

#include "app/ui/common/HoverControls.h"

// A widget that takes every mouse press and release itself.
class ClickSwallowingView : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
};

class BlockingPopup : public ClickSwallowingView {
  Q_OBJECT
 public:
  explicit BlockingPopup(QWidget* parent = nullptr);
  QLabel* blockingPopupMsg = nullptr;
  QProgressBar* blockingPopupProgressBar = nullptr;          // indeterminate
  QProgressBar* blockingPopupTransferProgressBar = nullptr;  // 0 to 100
  QLabel* blockingPopupTransferPercentText = nullptr;
  // Tells the window when the pointer is over it (its box changes colour).
  VisualAppearalControlsView* cancelTransferBtn = nullptr;
  // The cancel control's box.
  void setCancelFill(const QColor& color);
  QColor cancelFill() const { return cancelFill_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor cancelFill_;
};

// The progress overlay: black at 90 % over the window, a spinner and a
// text. Every show is matched by a hide; it stays while shows outnumber
// hides.
class CustomProgressView : public ClickSwallowingView {
  Q_OBJECT
 public:
  static inline const QColor kFill{0, 0, 0, 230};
  explicit CustomProgressView(QWidget* parent = nullptr);
  QProgressBar* progressSpinner = nullptr;
  QLabel* customText = nullptr;
  bool isDisplayed = false;
  int displayedcount = 0;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

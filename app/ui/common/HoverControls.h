// Controls that change the mouse pointer or report hovering and clicks:
// a button with the pointing-hand cursor while enabled, a button that tells
// its delegate when the pointer enters and leaves it, and a view that tells
// its delegate about a click while enabled.
#pragma once

#include <QPoint>
#include <QPushButton>
#include <QWidget>

class ButtonHoverPointer : public QPushButton {
  Q_OBJECT
 public:
  using QPushButton::QPushButton;
  // Where the pointer entered last, in window coordinates.
  QPoint getClickCoordinates() const { return currentPoint_; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QPoint currentPoint_;
};

class VisualAppearalControlsView;

class VisualAppearalDelegate {
 public:
  virtual ~VisualAppearalDelegate() = default;
  virtual void isHoveringOnControl(VisualAppearalControlsView*) {}
  virtual void isNotHoveringOnControl(VisualAppearalControlsView*) {}
};

class VisualAppearalControlsView : public QPushButton {
  Q_OBJECT
 public:
  using QPushButton::QPushButton;
  void setDelegate(VisualAppearalDelegate* delegate) { delegate_ = delegate; }
  QPoint getClickCoordinates() const { return currentPoint_; }

 protected:
  bool event(QEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void updateCursor();

  VisualAppearalDelegate* delegate_ = nullptr;  // not owned
  QPoint currentPoint_;
};

// A view with the pointing-hand cursor over it while enabled. The widget's
// own enabled state is the switch (setEnabled, or a disabled parent), so
// the hand goes and comes back with it at once.
class PointingHandCursorView : public QWidget {
  Q_OBJECT
 public:
  explicit PointingHandCursorView(QWidget* parent = nullptr);
  bool enabled() const { return isEnabled(); }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void updateCursor();
};

class ClickableView;

class ClickableViewDelegate {
 public:
  virtual ~ClickableViewDelegate() = default;
  virtual void viewClicked(ClickableView* view) = 0;
};

class ClickableView : public PointingHandCursorView {
  Q_OBJECT
 public:
  explicit ClickableView(QWidget* parent = nullptr);
  void setDelegate(ClickableViewDelegate* delegate) { delegate_ = delegate; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  ClickableViewDelegate* delegate_ = nullptr;  // not owned
};

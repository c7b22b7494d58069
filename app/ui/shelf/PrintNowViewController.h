// The print-now bar: a 60-point strip with one "Print Now" button that the
// shelf tab shows above the shelf and the details page while the shelf has
// a selection. Pressing it asks the delegate (the shelf tab) to print the
// selection; the button's box lights up while the pointer is over it.
#pragma once

#include <QColor>
#include <QWidget>

#include "app/ui/common/HoverControls.h"

class PrintNowViewControllerDelegate {
 public:
  virtual ~PrintNowViewControllerDelegate() = default;
  virtual void printNow() = 0;
};

class PrintNowViewController : public QWidget, public VisualAppearalDelegate {
  Q_OBJECT
 public:
  static constexpr int kHeight = 60;
  static constexpr const char* kBackgroundColor = "CCCCCC";
  static constexpr const char* kButtonBackgroundColor = "55A195";
  static constexpr const char* kButtonHighlightColor = "63BAA9";

  explicit PrintNowViewController(QWidget* parent = nullptr);

  void setDelegate(PrintNowViewControllerDelegate* delegate) { delegate_ = delegate; }
  VisualAppearalControlsView* button() const { return button_; }
  QColor buttonBoxColor() const;
  QColor backgroundColor() const;

  void buttonClicked();
  void isHoveringOnControl(VisualAppearalControlsView* control) override;
  void isNotHoveringOnControl(VisualAppearalControlsView* control) override;

 private:
  void fill(QWidget* box, const char* hex);

  PrintNowViewControllerDelegate* delegate_ = nullptr;  // not owned
  QWidget* buttonBackground_ = nullptr;
  VisualAppearalControlsView* button_ = nullptr;
};

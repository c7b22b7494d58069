// The view-direction choice of the print tab: the interactive 3D view, the
// front, side and top views and the print-status page. It remembers the
// choice, keeps exactly that button on, and asks the print tab to switch.
// While the tab shows a print file, front, side and top cannot be chosen.
#pragma once

#include <array>

class PrewiewOverviewParent {
 public:
  virtual ~PrewiewOverviewParent() = default;
  // 1 the interactive 3D view, 0 the print-status page.
  virtual void pleaseTakeControlTo(int mode) = 0;
  virtual void loadFrontView() = 0;
  virtual void loadSideView() = 0;
  virtual void loadTopView() = 0;
  virtual void popOverDismiss() = 0;
};

class PrewiewOverviewViewController {
 public:
  enum Value : int { None = 0, ThreeD = 1, Front = 2, Side = 3, Top = 4, Preview = 5 };

  void setParentTabViewController(PrewiewOverviewParent* parent) { parent_ = parent; }
  PrewiewOverviewParent* parentTabViewController() const { return parent_; }

  int currentValue() const { return currentValue_; }
  void setCurrentValue(int value) { currentValue_ = value; }
  // Values 1 to 5 become the choice with only their button on; others
  // change nothing.
  void pleaseHighlightControlShowingSelection(int value);

  void threeDPreviewClicked() { choose(ThreeD); }
  void frontViewClicked() { choose(Front); }
  void sideViewClicked() { choose(Side); }
  void topViewClicked() { choose(Top); }
  void previewClicked() { choose(Preview); }
  // A click on one of the five areas.
  void viewClicked(int value);
  void closePopUp();

  // A print file is shown (front, side and top greyed) or models are.
  void hideViewManipulationButtonsforZPBShow() { controlsEnabled_ = false; }
  void showViewManipulationButtonsforZPBShow() { controlsEnabled_ = true; }
  bool fixedViewsEnabled() const { return controlsEnabled_; }

  // Whether the button of a value (1 to 5) is on.
  bool isOn(int value) const { return value >= ThreeD && value <= Preview && buttons_[value - 1]; }

 private:
  void choose(Value value);

  PrewiewOverviewParent* parent_ = nullptr;
  int currentValue_ = None;
  std::array<bool, 5> buttons_{};
  bool controlsEnabled_ = true;
};

/*
 * Turns a click on a view button into the remembered choice, its one lit button and a request to
 * the parent tab. The click methods meet in choose, which refuses the fixed views while they are
 * disabled. Without a parent the choice is still kept.
 */
#include "app/core/print/PrewiewOverviewViewController.h"

void PrewiewOverviewViewController::pleaseHighlightControlShowingSelection(int value) {
  if (value < ThreeD || value > Preview) return;
  currentValue_ = value;
  buttons_.fill(false);
  buttons_[value - 1] = true;
}

void PrewiewOverviewViewController::choose(Value value) {
  // The fixed views cannot be chosen while a print file is shown.
  if (!controlsEnabled_ && (value == Front || value == Side || value == Top)) return;
  currentValue_ = value;
  buttons_.fill(false);
  buttons_[value - 1] = true;
  if (parent_) {
    switch (value) {
      case ThreeD:
        parent_->pleaseTakeControlTo(1);
        break;
      case Front:
        parent_->loadFrontView();
        break;
      case Side:
        parent_->loadSideView();
        break;
      case Top:
        parent_->loadTopView();
        break;
      case Preview:
        parent_->pleaseTakeControlTo(0);
        break;
      case None:
        break;
    }
  }
  // The parent's call may have changed the choice on its way, so it is set once more; value 3
  // lights buttons_[2].
  pleaseHighlightControlShowingSelection(value);
}

void PrewiewOverviewViewController::viewClicked(int value) {
  if (value >= ThreeD && value <= Preview) choose(static_cast<Value>(value));
}

void PrewiewOverviewViewController::closePopUp() {
  if (parent_) parent_->popOverDismiss();
}

/*
 * Holds the carousel's index and button state and passes scrolling on to an optional view. Each
 * index change is followed by checkPreviousNextButtons, since the button flags are stored, not
 * computed when read. Animated moves are handed to the scheduler, and the view is looked up again
 * when they run.
 */
#include "app/core/print/SlidingControlModel.h"

#include <cmath>

#include "app/logging/QRNLogging.h"
#include "app/ports/Scheduler.h"

SlidingControlModel::SlidingControlModel(AppScheduler& scheduler) : scheduler_(scheduler) {}

void SlidingControlModel::awakeFromNib() {
  currentPrinterIndex_ = 0;
  checkPreviousNextButtons();
  duration_ = kDuration;
}

void SlidingControlModel::scrollToItem(int index) {
  animateScrollTo(static_cast<std::int64_t>(std::trunc(view_ ? view_->itemLeft(index) : 0.0)));
}

void SlidingControlModel::setCurrent(int index) {
  currentPrinterIndex_ = index;
  scrollToItem(index);
  checkPreviousNextButtons();
  if (view_) view_->redisplay();
}

void SlidingControlModel::updatePrinterWithOutAnimating(int index) {
  currentPrinterIndex_ = index;
  // Scrolls the view directly, with neither the scheduler's delay nor the duration.
  if (view_) view_->scrollItemToVisible(index);
  checkPreviousNextButtons();
  if (view_) view_->redisplay();
}

void SlidingControlModel::goToPreviousItem(const QString& sender) {
  QRNLogInfo(QStringLiteral("\"%1\" tapped").arg(sender));
  if (currentPrinterIndex_ > 0) {
    --currentPrinterIndex_;
    scrollToItem(currentPrinterIndex_);
  }
  // The delegate runs before the buttons are checked, so an index it changes here is taken into
  // account; goToNextItem checks them first.
  if (delegate) delegate->previousClicked();
  checkPreviousNextButtons();
}

void SlidingControlModel::goToNextItem(const QString& sender) {
  QRNLogInfo(QStringLiteral("\"%1\" tapped").arg(sender));
  if (currentPrinterIndex_ < itemCount() - 1) {
    ++currentPrinterIndex_;
    scrollToItem(currentPrinterIndex_);
  }
  checkPreviousNextButtons();
  if (delegate) delegate->nextClicked();
}

void SlidingControlModel::checkPreviousNextButtons() {
  previousEnabled_ = currentPrinterIndex_ != 0;
  nextEnabled_ = currentPrinterIndex_ != itemCount() - 1;
}

void SlidingControlModel::animateScrollTo(std::int64_t x) {
  // The target x is fixed when the move is asked for, so a later index change does not redirect
  // it.
  scheduler_.schedule(kScrollDelay, &context_, [this, x] {
    // The duration in force when the move starts, not when it was asked.
    if (view_) view_->animateScroll(x, duration_);
  });
}

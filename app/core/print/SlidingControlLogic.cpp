/*
 * Tracks the current printer of a carousel, derives the state of the two paging buttons from it
 * and asks the view to scroll. Paging and setCurrent go through scrollToItem to a delayed,
 * animated move, while updatePrinterWithOutAnimating calls the view directly. The index must be
 * set before the buttons are checked, as they are computed from it.
 */
#include "app/core/print/SlidingControlLogic.h"

#include <cmath>

#include "app/Source/Common/Logging/QRNLogging.h"
#include "app/ports/Scheduler.h"

SlidingControlLogic::SlidingControlLogic(AppScheduler& scheduler) : scheduler_(scheduler) {}

void SlidingControlLogic::awakeFromNib() {
  currentPrinterIndex_ = 0;
  checkPreviousNextButtons();
  duration_ = kDuration;
}

void SlidingControlLogic::scrollToItem(int index) {
  // The fraction is cut off: an edge at 412.8 scrolls to 412. Without a view the target is 0.
  animateScrollTo(static_cast<std::int64_t>(std::trunc(view_ ? view_->itemLeft(index) : 0.0)));
}

void SlidingControlLogic::setCurrent(int index) {
  currentPrinterIndex_ = index;
  scrollToItem(index);
  checkPreviousNextButtons();
  if (view_) view_->redisplay();
}

void SlidingControlLogic::updatePrinterWithOutAnimating(int index) {
  currentPrinterIndex_ = index;
  if (view_) view_->scrollItemToVisible(index);
  checkPreviousNextButtons();
  if (view_) view_->redisplay();
}

void SlidingControlLogic::goToPreviousItem(const QString& sender) {
  QRNLogInfo(QStringLiteral("\"%1\" tapped").arg(sender));
  // At the first item nothing moves, yet the delegate is still told.
  if (currentPrinterIndex_ > 0) {
    --currentPrinterIndex_;
    scrollToItem(currentPrinterIndex_);
  }
  if (delegate) delegate->previousClicked();
  checkPreviousNextButtons();
}

void SlidingControlLogic::goToNextItem(const QString& sender) {
  QRNLogInfo(QStringLiteral("\"%1\" tapped").arg(sender));
  if (currentPrinterIndex_ < itemCount() - 1) {
    ++currentPrinterIndex_;
    scrollToItem(currentPrinterIndex_);
  }
  checkPreviousNextButtons();
  if (delegate) delegate->nextClicked();
}

void SlidingControlLogic::checkPreviousNextButtons() {
  // With three items, index 0 enables only next, 1 both, and 2 only previous.
  previousEnabled_ = currentPrinterIndex_ != 0;
  nextEnabled_ = currentPrinterIndex_ != itemCount() - 1;
}

void SlidingControlLogic::animateScrollTo(std::int64_t x) {
  scheduler_.schedule(kScrollDelay, &context_, [this, x] {
    // The duration in force when the move starts, not when it was asked.
    if (view_) view_->animateScroll(x, duration_);
  });
}

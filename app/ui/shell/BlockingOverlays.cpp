/*
 * Switches the popup between its two modes and counts the progress overlay's users. Every show
 * lays the overlays out over the host's present size before raising them, so they fit even if the
 * window changed while they were away. The popup and the working area trade places: showing one
 * hides the other, and hideBlockingPopup() reverses this. Calls made before attach() find null
 * pointers and do nothing.
 */
#include "app/ui/shell/BlockingOverlays.h"

#include <QLabel>
#include <QProgressBar>
#include <QRect>

#include <algorithm>

#include "app/ui/common/BlockingViews.h"

namespace {

// The progress overlay's spinner, in pixels.
constexpr int kSpinnerSize = 32;

}  // namespace

// Must come before the other calls have an effect. The host becomes the popup's parent and so
// deletes it.
void BlockingOverlays::attach(QWidget* host, QWidget* workingArea, QWidget* header, QWidget* tabs) {
  host_ = host;
  workingArea_ = workingArea;
  header_ = header;
  tabs_ = tabs;
  popup_ = new BlockingPopup(host);
}

void BlockingOverlays::layout() {
  if (host_) layout(host_->rect());
}

void BlockingOverlays::layout(const QRect& content) {
  if (popup_) popup_->setGeometry(content);
  if (progress_) {
    progress_->setGeometry(content);
    // For content of 1280 by 800 the spinner lies at x 624, y 302 and ends at 334; the text box
    // lies at x 590, y 350 and ends at the middle, 400. That leaves the 16 between them.
    const int w = content.width();
    const int h = content.height();
    // The text just above the middle, the spinner 16 points above the text.
    progress_->progressSpinner->setGeometry(w / 2 - kSpinnerSize / 2, h / 2 - 66 - kSpinnerSize, kSpinnerSize,
                                            kSpinnerSize);
    progress_->customText->setGeometry(w / 2 - 50, h / 2 - 50, 100, 50);
  }
}

void BlockingOverlays::hideWorkingArea(bool hidden) {
  // attach() sets the area and the header together, so testing one covers both.
  if (!workingArea_) return;
  workingArea_->setHidden(hidden);
  header_->setHidden(hidden);
}

void BlockingOverlays::showGenerationPopup(const QString& message, const QString& cancelTitle) {
  if (!popup_) return;
  popup_->blockingPopupTransferProgressBar->hide();
  popup_->blockingPopupTransferPercentText->hide();
  popup_->blockingPopupMsg->setText(message);
  popup_->blockingPopupProgressBar->show();
  // An empty range turns a QProgressBar into a busy indicator with no percentage.
  popup_->blockingPopupProgressBar->setRange(0, 0);
  popup_->cancelTransferBtn->setText(cancelTitle);
  popup_->cancelTransferBtn->show();
  layout();
  popup_->show();
  popup_->raise();
  hideWorkingArea(true);
  tabs_->hide();
}

void BlockingOverlays::showTransferPopup(const QString& message, const QString& cancelTitle, int percent,
                                         const QString& percentText) {
  if (!popup_) return;
  hideWorkingArea(true);
  popup_->blockingPopupProgressBar->hide();
  // A real range ends the busy animation that showGenerationPopup() may have started on this bar.
  popup_->blockingPopupProgressBar->setRange(0, 1);
  popup_->blockingPopupTransferProgressBar->setValue(percent);
  popup_->blockingPopupTransferProgressBar->show();
  popup_->blockingPopupTransferPercentText->setText(percentText);
  popup_->blockingPopupTransferPercentText->show();
  popup_->blockingPopupMsg->setText(message);
  popup_->cancelTransferBtn->setText(cancelTitle);
  popup_->cancelTransferBtn->show();
  layout();
  popup_->show();
  popup_->raise();
}

void BlockingOverlays::setPopupMessage(const QString& message) {
  if (popup_) popup_->blockingPopupMsg->setText(message);
}

// Changes the numbers only; the popup must already be in transfer mode for them to be seen. The
// bar and the text are set separately, so the caller keeps them in agreement.
void BlockingOverlays::setTransferProgress(int percent, const QString& percentText) {
  if (!popup_) return;
  popup_->blockingPopupTransferProgressBar->setValue(percent);
  popup_->blockingPopupTransferPercentText->setText(percentText);
  popup_->blockingPopupTransferPercentText->update();
}

void BlockingOverlays::hideBlockingPopup() {
  // showGenerationPopup() hides the tabs on their own besides the header, so showing the header
  // again would not bring them back.
  if (tabs_) tabs_->show();
  if (!popup_) return;
  popup_->blockingPopupProgressBar->setRange(0, 1);
  popup_->hide();
  hideWorkingArea(false);
}

void BlockingOverlays::showProgressIndicatorWithText(const QString& text) {
  if (!host_) return;
  if (!progress_) {
    progress_ = new CustomProgressView(host_);
    progress_->displayedcount = 0;
  }
  // A view just made has missed all earlier size changes and gets its geometry here.
  layout();
  progress_->customText->setText(text);
  progress_->show();
  progress_->raise();
  progress_->isDisplayed = true;
  // Each show counts, and the latest text wins. After two shows one hide leaves the count at 1 and
  // the overlay up; the second brings it to 0 and takes it down.
  progress_->displayedcount += 1;
}

void BlockingOverlays::hideProgressIndicator() {
  if (!progress_) return;
  // An unmatched hide leaves the counter at 0, so the next show puts the
  // overlay up again.
  progress_->displayedcount = std::max(0, progress_->displayedcount - 1);
  if (progress_->isDisplayed && progress_->displayedcount <= 0) {
    progress_->isDisplayed = false;
    progress_->hide();
  }
}

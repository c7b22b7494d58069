/*
 * Turns raw pointer events into a click, a double click or a drag for the delegate, and formats
 * the content a cartridge shows. A single click is held back by a timer while pendingClick_
 * carries its number; a drag is remembered in dragging_ from its first event until the release.
 */
#include "app/core/print/CartridgeViewModel.h"

#include <chrono>

#include "app/logging/QRNLogging.h"
#include "app/ports/Scheduler.h"

CartridgeViewModel::CartridgeViewModel(AppScheduler& scheduler, std::function<int()> doubleClickInterval)
    : scheduler_(scheduler), doubleClickInterval_(std::move(doubleClickInterval)) {}

CartridgeViewModel::~CartridgeViewModel() = default;

void CartridgeViewModel::changeCartridgeView(const PieViewModel& model) {
  model_ = model;
  if (model_.completePercent > 0.0f) {
    const QString material = model_.overlayTitle.isEmpty() ? QStringLiteral("UNKNOWN") : model_.overlayTitle;
    QRNLogInfo(QStringLiteral("qrncartridgeview: cartridge at %1 and material type is \"%2\"")
                   .arg(percentageText(), material));
  }
}

QString CartridgeViewModel::percentageText() const {
  return QStringLiteral("%1%").arg(static_cast<int>(model_.completePercent));
}

QString CartridgeViewModel::backgroundImage() const {
  return model_.backgroundImage.isEmpty() ? QString::fromLatin1(kDefaultBackground) : model_.backgroundImage;
}

bool CartridgeViewModel::mouseDragged(QPointF windowPosition) {
  if (!enableDrag) return false;
  const bool first = !dragging_;
  dragging_ = true;
  if (delegate) delegate->cartridgeDragged(cartridgePosition, windowPosition);
  return first;
}

bool CartridgeViewModel::mouseUp(QPointF windowPosition, int clickCount) {
  // The release that ends a drag is used up here and does not count as a click.
  if (dragging_) {
    dragging_ = false;
    if (delegate) delegate->cartridgeDragEnded(cartridgePosition, windowPosition);
    return true;
  }
  if (clickCount == 1) {
    const int click = ++clicksScheduled_;
    pendingClick_ = click;
    const int interval = doubleClickInterval_ ? doubleClickInterval_() : 0;
    scheduler_.schedule(std::chrono::milliseconds(interval), &context_, [this, click] {
      // Only the newest click still waiting is told. Click 1 followed by a double click finds 0
      // here, and click 1 followed by a separate click 2 finds 2, so both stale timers do nothing.
      if (pendingClick_ != click) return;
      pendingClick_ = 0;
      if (delegate) delegate->cartridgeClicked(cartridgePosition);
    });
  } else if (clickCount == 2) {
    pendingClick_ = 0;
    if (delegate) delegate->cartridgeDoubleClicked(cartridgePosition);
  }
  return false;
}

/*
 * Draws the shelf help over the main window, using the same frame lookup as the print help.
 * Targets set on the controller reach the view in windowDidLoad().
 */
#include "app/ui/shell/CustomShelfHelpOverlay.h"

#include <QPainter>

#include "app/ui/common/CustomControls.h"
#include "app/ui/shell/CustomPrintHelpOverlay.h"
#include "app/ui/shell/HelpOverlayDrawing.h"

void CustomShelfHelpOverlayView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const auto shop = overlayFrame(this, shopButton);
  const auto add = overlayFrame(this, addButton);
  const auto toolbar = overlayFrame(this, optionView);
  // The drawing needs all three frames, so one hidden or missing control is enough to drop the
  // hints.
  if (!shop || !add || !toolbar) {
    // Nothing to point at: the cover alone.
    painter.fillRect(rect(), CustomShelfHelpOverlayWindowController::kBackground);
    return;
  }
  drawShelfHelp(painter, QSizeF(size()), *shop, *add, *toolbar, OverlayText::font(18));
}

CustomShelfHelpOverlayWindowController::CustomShelfHelpOverlayWindowController(QWidget* parent)
    : HelpOverlayWindow(parent, tr("Continue"), kBackground) {
  helpView = new CustomShelfHelpOverlayView(this);
  setHelpView(helpView);
  continueButton = overlayButton();
  connect(continueButton, &QPushButton::clicked, this, &CustomShelfHelpOverlayWindowController::continueAction);
}

// Call this after the three targets are set, and again when they change, since the view keeps its
// own copies.
void CustomShelfHelpOverlayWindowController::windowDidLoad() {
  helpView->optionView = optionView;
  helpView->shopButton = shopButton;
  helpView->addButton = addButton;
  helpView->update();
}

// Leaves the closing to the delegate; without one the button has no effect.
void CustomShelfHelpOverlayWindowController::continueAction() {
  if (delegate_) delegate_->didContinueShelfHelp();
}

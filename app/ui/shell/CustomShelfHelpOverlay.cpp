#include "app/ui/shell/CustomShelfHelpOverlay.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/ui/shell/CustomControls.h"
#include "app/ui/shell/CustomPrintHelpOverlay.h"
#include "app/ui/shell/HelpOverlayDrawing.h"
#include "app/ui/shell/QRNInterfaceExtensions.h"

void CustomShelfHelpOverlayView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const auto shop = overlayFrame(this, shopButton);
  const auto add = overlayFrame(this, addButton);
  const auto toolbar = overlayFrame(this, optionView);
  if (!shop || !add || !toolbar) {
    // Nothing to point at: the cover alone.
    painter.fillRect(rect(), CustomShelfHelpOverlayWindowController::kBackground);
    return;
  }
  drawShelfHelp(painter, QSizeF(size()), *shop, *add, *toolbar, OverlayText::font(18));
}

CustomShelfHelpOverlayWindowController::CustomShelfHelpOverlayWindowController(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 12);
  helpView = new CustomShelfHelpOverlayView(this);
  helpView->setAttribute(Qt::WA_TransparentForMouseEvents);
  layout->addWidget(helpView, 1);
  continueButton = new CustomBorderedButton(tr("Continue"), this);
  continueButton->setFocusPolicy(Qt::NoFocus);
  continueButton->setMinimumWidth(120);
  layout->addWidget(continueButton, 0, Qt::AlignHCenter);
  connect(continueButton, &QPushButton::clicked, this, &CustomShelfHelpOverlayWindowController::continueAction);
}

void CustomShelfHelpOverlayWindowController::windowDidLoad() {
  helpView->optionView = optionView;
  helpView->shopButton = shopButton;
  helpView->addButton = addButton;
  helpView->update();
  setTextColor(continueButton, Qt::white);
}

void CustomShelfHelpOverlayWindowController::continueAction() {
  if (delegate_) delegate_->didContinueShelfHelp();
}

void CustomShelfHelpOverlayWindowController::paintEvent(QPaintEvent*) {
  // The help view draws its own cover; the button row below it gets one here.
  QPainter painter(this);
  painter.fillRect(rect().adjusted(0, helpView->geometry().bottom() + 1, 0, 0), kBackground);
}

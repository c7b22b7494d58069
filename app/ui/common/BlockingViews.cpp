/*
 * Builds the covers that block the window beneath them by accepting mouse events before they can
 * reach a parent. Both covers start hidden, paint their own background and expose their child
 * widgets, so the owner sets texts and progress and decides when to show them. The popup arranges
 * its children in a layout; the progress overlay does not.
 */
#include "app/ui/common/BlockingViews.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/ui/common/ColorFromHex.h"

// Accepting matters: an ignored mouse event would travel on to the parent widget.
void ClickSwallowingView::mousePressEvent(QMouseEvent* event) { event->accept(); }
void ClickSwallowingView::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void ClickSwallowingView::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void ClickSwallowingView::wheelEvent(QWheelEvent* event) { event->accept(); }

BlockingPopup::BlockingPopup(QWidget* parent) : ClickSwallowingView(parent) {
  setAttribute(Qt::WA_StyledBackground);
  setObjectName(QStringLiteral("blockingPopup"));
  auto* layout = new QVBoxLayout(this);
  // This stretch and the one added last share the spare height, which keeps the contents
  // vertically centred.
  layout->addStretch();
  blockingPopupMsg = new QLabel(this);
  blockingPopupMsg->setTextFormat(Qt::PlainText);
  blockingPopupMsg->setAlignment(Qt::AlignCenter);
  blockingPopupMsg->setStyleSheet(QStringLiteral("color: white; font-size: 16px;"));
  layout->addWidget(blockingPopupMsg);
  blockingPopupProgressBar = new QProgressBar(this);
  // An equal minimum and maximum of 0 makes Qt show a busy indicator instead of a percentage.
  blockingPopupProgressBar->setRange(0, 0);
  layout->addWidget(blockingPopupProgressBar);
  blockingPopupTransferProgressBar = new QProgressBar(this);
  blockingPopupTransferProgressBar->setRange(0, 100);
  blockingPopupTransferProgressBar->setTextVisible(false);
  layout->addWidget(blockingPopupTransferProgressBar);
  blockingPopupTransferPercentText = new QLabel(this);
  blockingPopupTransferPercentText->setObjectName(QStringLiteral("transferPercentText"));
  blockingPopupTransferPercentText->setTextFormat(Qt::PlainText);
  blockingPopupTransferPercentText->setAlignment(Qt::AlignCenter);
  blockingPopupTransferPercentText->setStyleSheet(QStringLiteral("color: white;"));
  layout->addWidget(blockingPopupTransferPercentText);
  cancelTransferBtn = new VisualAppearalControlsView(this);
  cancelTransferBtn->setObjectName(QStringLiteral("cancelTransferButton"));
  // Keeps keyboard focus from moving to the cancel control by click or Tab.
  cancelTransferBtn->setFocusPolicy(Qt::NoFocus);
  // Must follow the creation of cancelTransferBtn, which setCancelFill dereferences.
  setCancelFill(colorFromHexString(QStringLiteral("55A195")));
  layout->addWidget(cancelTransferBtn, 0, Qt::AlignHCenter);
  layout->addStretch();
  // An explicit hide keeps the cover hidden when its parent is shown, until someone shows it.
  hide();
}

void BlockingPopup::setCancelFill(const QColor& color) {
  cancelFill_ = color;
  cancelTransferBtn->setStyleSheet(
      QStringLiteral("background: %1; color: white; border: none; padding: 6px;").arg(color.name()));
}

void BlockingPopup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), colorFromHexString(QStringLiteral("343434")));
}

CustomProgressView::CustomProgressView(QWidget* parent) : ClickSwallowingView(parent) {
  // No layout is set here, so the spinner and text need their geometry from outside.
  progressSpinner = new QProgressBar(this);
  progressSpinner->setRange(0, 0);
  progressSpinner->setTextVisible(false);
  customText = new QLabel(this);
  customText->setTextFormat(Qt::PlainText);
  customText->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  hide();
}

void CustomProgressView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kFill);
}

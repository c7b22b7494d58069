/*
 * Lays out a fixed-height strip with a centred button inside a coloured box, and passes a click on
 * to the delegate. The button reports hovering to this class as its own delegate, and the box is
 * recoloured in reply.
 */
#include "app/ui/shelf/PrintNowViewController.h"

#include <QHBoxLayout>

#include "app/core/base/LocalizedString.h"
#include "app/ui/common/ColorFromHex.h"

PrintNowViewController::PrintNowViewController(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kHeight);
  setAutoFillBackground(true);
  fill(this, kBackgroundColor);
  auto* layout = new QHBoxLayout(this);
  layout->addStretch(1);
  buttonBackground_ = new QWidget(this);
  buttonBackground_->setAutoFillBackground(true);
  fill(buttonBackground_, kButtonBackgroundColor);
  auto* boxLayout = new QHBoxLayout(buttonBackground_);
  boxLayout->setContentsMargins(12, 4, 12, 4);
  button_ = new VisualAppearalControlsView(localizedString("Print Now"), buttonBackground_);
  button_->setObjectName(QStringLiteral("shelfPrintButton"));
  button_->setToolTip(localizedString("Print selected models"));
  // A flat button draws no raised panel of its own, so the colour of the box behind it shows
  // through.
  button_->setFlat(true);
  button_->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
  button_->setDelegate(this);
  boxLayout->addWidget(button_);
  layout->addWidget(buttonBackground_);
  layout->addStretch(1);
  connect(button_, &QPushButton::clicked, this, [this] { buttonClicked(); });
}

// Changes the Window colour alone, which is painted because the constructor turned on
// autoFillBackground for both the strip and the box. The colour getters read the same palette
// entry back.
void PrintNowViewController::fill(QWidget* box, const char* hex) {
  QPalette palette = box->palette();
  palette.setColor(QPalette::Window, colorFromHexString(QLatin1String(hex)));
  box->setPalette(palette);
  box->update();
}

QColor PrintNowViewController::buttonBoxColor() const { return buttonBackground_->palette().color(QPalette::Window); }

QColor PrintNowViewController::backgroundColor() const { return palette().color(QPalette::Window); }

void PrintNowViewController::buttonClicked() {
  // Without a delegate a click does nothing.
  if (delegate_) delegate_->printNow();
}

void PrintNowViewController::isHoveringOnControl(VisualAppearalControlsView*) {
  fill(buttonBackground_, kButtonHighlightColor);
}

void PrintNowViewController::isNotHoveringOnControl(VisualAppearalControlsView*) {
  fill(buttonBackground_, kButtonBackgroundColor);
}

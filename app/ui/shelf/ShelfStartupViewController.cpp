/*
 * Builds the start page as a centred column: a title, two coloured boxes with a flat button in
 * each, and a plain skip button. Clicks go to the callbacks in the actions. Hover calls from the
 * boxed buttons come back through the delegate methods, which look up the box around the button
 * and recolour that, not the button.
 */
#include "app/ui/shelf/ShelfStartupViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/core/base/LocalizedString.h"
#include "app/ui/common/ColorFromHex.h"

namespace {

// Auto fill makes the box paint its palette's Window colour; without it a plain child widget would
// show its parent's background.
QWidget* filledBox(QWidget* parent, const char* hex) {
  auto* box = new QWidget(parent);
  box->setAutoFillBackground(true);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Window, colorFromHexString(QLatin1String(hex)));
  box->setPalette(palette);
  return box;
}

void refill(QWidget* box, const char* hex) {
  QPalette palette = box->palette();
  palette.setColor(QPalette::Window, colorFromHexString(QLatin1String(hex)));
  box->setPalette(palette);
  box->update();
}

}  // namespace

ShelfStartupViewController::ShelfStartupViewController(Actions actions, QWidget* parent)
    : QWidget(parent), actions_(std::move(actions)) {
  auto* layout = new QVBoxLayout(this);
  layout->addStretch(1);
  auto* title = new QLabel(localizedString("Keep your models on your shelf"), this);
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);

  // Takes the member pointers by reference, so one call makes a box with its button and stores
  // both. The stretches on either side keep the box in the middle at its own width.
  auto makeBoxed = [&](QWidget*& box, VisualAppearalControlsView*& button, const char* text, const char* tip) {
    box = filledBox(this, kBoxColor);
    auto* boxLayout = new QHBoxLayout(box);
    button = new VisualAppearalControlsView(localizedString(text), box);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    button->setToolTip(localizedString(tip));
    button->setDelegate(this);
    boxLayout->addWidget(button);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(box);
    row->addStretch(1);
    layout->addLayout(row);
  };
  makeBoxed(signUpBox_, signUpBtn_, "Sign Up", "Create your own velmora account");
  makeBoxed(loginBox_, loginBtn_, "Log In", "Login to your velmora account");
  skipBtn_ = new QPushButton(localizedString("Go to My Shelf"), this);
  skipBtn_->setObjectName(QStringLiteral("shelfSkipButton"));
  skipBtn_->setToolTip(localizedString("Go to My Shelf"));
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(skipBtn_);
  row->addStretch(1);
  layout->addLayout(row);
  layout->addStretch(1);

  signUpBtn_->setEnabled(static_cast<bool>(actions_.signUp));
  connect(signUpBtn_, &QPushButton::clicked, this, [this] {
    if (actions_.signUp) actions_.signUp();
  });
  // Log In and the skip button stay enabled even without an action. The test keeps a click from
  // calling an empty std::function, which would throw.
  connect(loginBtn_, &QPushButton::clicked, this, [this] {
    if (actions_.login) actions_.login();
  });
  connect(skipBtn_, &QPushButton::clicked, this, [this] {
    if (actions_.skip) actions_.skip();
  });
}

// Gives null for a control other than the two boxed buttons. The hover methods then change
// nothing, and boxColor returns an invalid QColor.
QWidget* ShelfStartupViewController::boxOf(VisualAppearalControlsView* control) const {
  if (control == signUpBtn_) return signUpBox_;
  if (control == loginBtn_) return loginBox_;
  return nullptr;
}

QColor ShelfStartupViewController::boxColor(VisualAppearalControlsView* button) const {
  QWidget* box = boxOf(button);
  return box ? box->palette().color(QPalette::Window) : QColor();
}

void ShelfStartupViewController::isHoveringOnControl(VisualAppearalControlsView* control) {
  if (QWidget* box = boxOf(control)) refill(box, kBoxHighlightColor);
}

void ShelfStartupViewController::isNotHoveringOnControl(VisualAppearalControlsView* control) {
  if (QWidget* box = boxOf(control)) refill(box, kBoxColor);
}

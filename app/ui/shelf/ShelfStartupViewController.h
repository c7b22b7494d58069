// The Shelf tab's start page for a user who neither signed in nor passed it
// before: sign up (the sign-up page in the web browser), log in (the main
// window's login window), or go to the shelf, which is remembered.
#pragma once

#include <QWidget>

#include <functional>

#include "app/ui/common/HoverControls.h"

class ShelfStartupViewController : public QWidget, public VisualAppearalDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kBoxColor = "55A195";
  static constexpr const char* kBoxHighlightColor = "63BAA9";

  struct Actions {
    // Opens the sign-up page; without one the button is disabled.
    std::function<void()> signUp;
    std::function<void()> login;
    std::function<void()> skip;
  };

  explicit ShelfStartupViewController(Actions actions, QWidget* parent = nullptr);

  VisualAppearalControlsView* signUpButton() const { return signUpBtn_; }
  VisualAppearalControlsView* loginButton() const { return loginBtn_; }
  QPushButton* skipButton() const { return skipBtn_; }
  QColor boxColor(VisualAppearalControlsView* button) const;

  void isHoveringOnControl(VisualAppearalControlsView* control) override;
  void isNotHoveringOnControl(VisualAppearalControlsView* control) override;

 private:
  QWidget* boxOf(VisualAppearalControlsView* control) const;

  Actions actions_;
  VisualAppearalControlsView* signUpBtn_ = nullptr;
  VisualAppearalControlsView* loginBtn_ = nullptr;
  QPushButton* skipBtn_ = nullptr;
  QWidget* signUpBox_ = nullptr;
  QWidget* loginBox_ = nullptr;
};

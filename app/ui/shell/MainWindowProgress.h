// The main window's progress overlay for the core's flows: forwards to the
// window while there is one, and does nothing before it has been made.
#pragma once

#include <functional>

#include "app/core/shell/ProgressIndicator.h"
#include "app/ui/shell/AppWindowController.h"
#include "app/ui/shell/BlockingOverlays.h"

class MainWindowProgress : public ProgressIndicator {
 public:
  explicit MainWindowProgress(std::function<AppWindowController*()> window) : window_(std::move(window)) {}

  void showProgressIndicatorWithText(const QString& text) override {
    if (AppWindowController* window = window_ ? window_() : nullptr)
      window->overlays().showProgressIndicatorWithText(text);
  }
  void hideProgressIndicator() override {
    if (AppWindowController* window = window_ ? window_() : nullptr) window->overlays().hideProgressIndicator();
  }

 private:
  std::function<AppWindowController*()> window_;
};

// A window the application delegate shows and closes. The widgets stay
// behind this seam, so the launch runs in tests without a display.
#pragma once

class AppWindow {
 public:
  virtual ~AppWindow() = default;
  virtual void showWindow() = 0;
  virtual void closeWindow() = 0;
  virtual bool isWindowVisible() const = 0;
};

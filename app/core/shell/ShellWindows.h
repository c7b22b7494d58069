// The windows the application delegate shows: the splash, the main window
// and the about window. The widgets make them; tests make doubles, so the
// launch runs without a display.
#pragma once

#include <QString>

#include <memory>

#include "app/core/shell/AppWindow.h"

struct MainWindowParts;

// The main window: built on first use, when it hands its view and pages to
// the owner's flows (MainWindowOwner::mainWindowLoaded).
class MainWindow : public AppWindow {
 public:
  virtual void loadWindow() = 0;
  virtual bool isWindowLoaded() const = 0;
  // The application settings panel over the window.
  virtual void showAppsettingView() {}
};

class ShellWindows {
 public:
  virtual ~ShellWindows() = default;
  virtual std::unique_ptr<AppWindow> makeSplashWindow(const QString& version) = 0;
  // The main window over the parts the areas registered (they outlive it).
  virtual std::unique_ptr<MainWindow> makeMainWindow(const MainWindowParts& parts) = 0;
  virtual std::unique_ptr<AppWindow> makeAboutWindow(const QString& version) = 0;
};

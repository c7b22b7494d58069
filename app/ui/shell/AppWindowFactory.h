// Makes the delegate's windows as Qt widgets; the main window's pages come
// from the page factory it is given.
#pragma once

#include "app/core/shell/ShellWindows.h"

class ShellPageFactory;

class WidgetWindowFactory : public ShellWindows {
 public:
  // The factory outlives the windows it makes.
  explicit WidgetWindowFactory(ShellPageFactory& pages) : pages_(pages) {}
  std::unique_ptr<AppWindow> makeSplashWindow(const QString& version) override;
  std::unique_ptr<MainWindow> makeMainWindow(AppDelegate& delegate) override;
  std::unique_ptr<AppWindow> makeAboutWindow(const QString& version) override;

 private:
  ShellPageFactory& pages_;
};

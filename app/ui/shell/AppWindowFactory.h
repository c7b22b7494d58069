// Makes the delegate's windows: Qt widgets in the application, stand-ins in
// tests that run without a display.
#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "app/ui/shell/AppWindow.h"
#include "app/ui/shell/AppWindowController.h"
#include "app/ui/shell/LoginWindow.h"

class AppWindowFactory {
 public:
  virtual ~AppWindowFactory() = default;
  virtual std::unique_ptr<AppWindow> makeSplashWindow(const QString& version) = 0;
  virtual std::unique_ptr<AppWindowController> makeMainWindowController() = 0;
  virtual std::unique_ptr<AppWindow> makeAboutWindow(const QString& version) = 0;
};

class WidgetWindowFactory : public AppWindowFactory {
 public:
  // `makeLoginWindow` makes the main window's login window (a plain one
  // when not given).
  explicit WidgetWindowFactory(std::function<std::unique_ptr<LoginWindow>()> makeLoginWindow = {})
      : makeLoginWindow_(std::move(makeLoginWindow)) {}
  std::unique_ptr<AppWindow> makeSplashWindow(const QString& version) override;
  std::unique_ptr<AppWindowController> makeMainWindowController() override;
  std::unique_ptr<AppWindow> makeAboutWindow(const QString& version) override;

 private:
  std::function<std::unique_ptr<LoginWindow>()> makeLoginWindow_;
};

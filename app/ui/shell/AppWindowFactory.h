// Makes the delegate's windows: Qt widgets in the application, stand-ins in
// tests that run without a display.
#pragma once

#include <QString>

#include <memory>

#include "app/ui/shell/AppWindow.h"
#include "app/ui/shell/AppWindowController.h"

class AppWindowFactory {
 public:
  virtual ~AppWindowFactory() = default;
  virtual std::unique_ptr<AppWindow> makeSplashWindow(const QString& version) = 0;
  virtual std::unique_ptr<AppWindowController> makeMainWindowController() = 0;
  virtual std::unique_ptr<AppWindow> makeAboutWindow(const QString& version) = 0;
};

class WidgetWindowFactory : public AppWindowFactory {
 public:
  std::unique_ptr<AppWindow> makeSplashWindow(const QString& version) override;
  std::unique_ptr<AppWindowController> makeMainWindowController() override;
  std::unique_ptr<AppWindow> makeAboutWindow(const QString& version) override;
};

#include "app/ui/shell/AppWindowFactory.h"

#include "app/ui/shell/AboutWindowController.h"
#include "app/ui/shell/SplashWindowController.h"

std::unique_ptr<AppWindow> WidgetWindowFactory::makeSplashWindow(const QString& version) {
  return std::make_unique<SplashWindowController>(version);
}

std::unique_ptr<AppWindowController> WidgetWindowFactory::makeMainWindowController() {
  auto controller = std::make_unique<AppWindowController>();
  if (makeLoginWindow_) controller->setLoginWindowFactory(makeLoginWindow_);
  return controller;
}

std::unique_ptr<AppWindow> WidgetWindowFactory::makeAboutWindow(const QString& version) {
  return std::make_unique<AboutWindowController>(version);
}

#include "app/ui/shell/AppWindowFactory.h"

#include "app/core/account/SessionFlow.h"
#include "app/core/shell/AppDelegate.h"
#include "app/ui/shell/AboutWindowController.h"
#include "app/ui/shell/AppWindowController.h"
#include "app/ui/shell/SplashWindowController.h"

std::unique_ptr<AppWindow> WidgetWindowFactory::makeSplashWindow(const QString& version) {
  return std::make_unique<SplashWindowController>(version);
}

std::unique_ptr<MainWindow> WidgetWindowFactory::makeMainWindow(AppDelegate& delegate) {
  auto controller = std::make_unique<AppWindowController>(delegate, pages_);
  controller->setSession(delegate.makeSessionFlow(*controller));
  if (makeLoginWindow_) controller->setLoginWindowFactory(makeLoginWindow_);
  return controller;
}

std::unique_ptr<AppWindow> WidgetWindowFactory::makeAboutWindow(const QString& version) {
  return std::make_unique<AboutWindowController>(version, sites_, openInBrowser_);
}

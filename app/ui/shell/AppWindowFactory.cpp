/*
 * Creates the splash, main and about windows behind the core's window interfaces, handing each
 * what it needs at construction.
 */
#include "app/ui/shell/AppWindowFactory.h"

#include "app/core/account/SessionFlow.h"
#include "app/core/shell/MainWindowParts.h"
#include "app/ui/shell/AboutWindowController.h"
#include "app/ui/shell/MainWindowShell.h"
#include "app/ui/shell/SplashWindowController.h"
#include "app/ui/shell/WindowSession.h"

std::unique_ptr<AppWindow> WidgetWindowFactory::makeSplashWindow(const QString& version) {
  return std::make_unique<SplashWindowController>(version);
}

std::unique_ptr<MainWindow> WidgetWindowFactory::makeMainWindow(const MainWindowParts& parts) {
  auto controller = std::make_unique<MainWindowShell>(parts, pages_);
  // The shell has to exist first, because the session flow is built over its session view and then
  // handed back to it. The owner in the parts must not be null.
  controller->setSession(parts.owner->makeSessionFlow(controller->sessionView()));
  if (makeLoginWindow_) controller->setLoginWindowFactory(makeLoginWindow_);
  return controller;
}

std::unique_ptr<AppWindow> WidgetWindowFactory::makeAboutWindow(const QString& version) {
  return std::make_unique<AboutWindowController>(version, sites_, openInBrowser_);
}

// Makes the delegate's windows as Qt widgets; the main window's pages come
// from the page factory it is given, over the parts the core registered.
#pragma once

#include <functional>
#include <memory>

#include "app/core/shell/ShellWindows.h"
#include "app/ui/common/CustomControls.h"
#include "app/ui/common/LoginWindow.h"

class ShellPageFactory;

class WidgetWindowFactory : public ShellWindows {
 public:
  // The factory outlives the windows it makes. `makeLoginWindow` makes the
  // main window's login window (a plain one when not given).
  explicit WidgetWindowFactory(ShellPageFactory& pages,
                               std::function<std::unique_ptr<LoginWindow>()> makeLoginWindow = {})
      : pages_(pages), makeLoginWindow_(std::move(makeLoginWindow)) {}
  std::unique_ptr<AppWindow> makeSplashWindow(const QString& version) override;
  std::unique_ptr<MainWindow> makeMainWindow(const MainWindowParts& parts) override;
  std::unique_ptr<AppWindow> makeAboutWindow(const QString& version) override;
  // The web sites the about window links to, and how a link opens.
  void setSiteLinks(TextLinkSites sites, std::function<void(const QUrl&)> openInBrowser) {
    sites_ = std::move(sites);
    openInBrowser_ = std::move(openInBrowser);
  }

 private:
  ShellPageFactory& pages_;
  std::function<std::unique_ptr<LoginWindow>()> makeLoginWindow_;
  TextLinkSites sites_;
  std::function<void(const QUrl&)> openInBrowser_;
};

#include "tests/app/fakes/fake_windows.h"

#include "app/core/shell/AppDelegate.h"

FakeMainWindow::~FakeMainWindow() {
  // Runs before the members are destroyed, so view and pages still exist while the delegate is
  // told.
  if (loaded_) delegate_.mainWindowUnloaded();
}

void FakeMainWindow::loadWindow() {
  if (loaded_) return;
  // Set before the delegate is called, so that a loadWindow() made from within mainWindowLoaded
  // returns at once.
  loaded_ = true;
  log_.add(QStringLiteral("mainWindow.loaded"));
  delegate_.mainWindowLoaded(&view, pages.pages());
}

void FakeMainWindow::showWindow() {
  loadWindow();
  visible_ = true;
  log_.add(QStringLiteral("mainWindow.show"));
}

std::unique_ptr<AppWindow> FakeShellWindows::makeSplashWindow(const QString& version) {
  splashVersion = version;
  if (widgets_) return widgets_->makeSplashWindow(version);
  return std::make_unique<FakeWindow>(log_, QStringLiteral("splash"));
}

std::unique_ptr<MainWindow> FakeShellWindows::makeMainWindow(const MainWindowParts& parts) {
  ++mainWindowsMade;
  if (widgets_) return widgets_->makeMainWindow(parts);
  return std::make_unique<FakeMainWindow>(*parts.owner, log_);
}

std::unique_ptr<AppWindow> FakeShellWindows::makeAboutWindow(const QString& version) {
  if (widgets_) return widgets_->makeAboutWindow(version);
  return std::make_unique<FakeWindow>(log_, QStringLiteral("about"));
}

// Test doubles of the delegate's windows: shown and closed in the call log;
// the main window, when loaded, hands a recording view and fake pages to
// the delegate's flows.
#pragma once

#include <QString>

#include "app/core/shell/MainWindowParts.h"
#include "app/core/shell/ShellWindows.h"
#include "tests/app/fakes/call_log.h"
#include "tests/app/fakes/fake_pages.h"
#include "tests/app/fakes/fake_shell_view.h"

class FakeWindow : public AppWindow {
 public:
  FakeWindow(CallLog& log, QString name) : log_(log), name_(std::move(name)) {}
  void showWindow() override {
    visible_ = true;
    log_.add(name_ + QStringLiteral(".show"));
  }
  void closeWindow() override {
    visible_ = false;
    log_.add(name_ + QStringLiteral(".close"));
  }
  bool isWindowVisible() const override { return visible_; }

 private:
  CallLog& log_;
  QString name_;
  bool visible_ = false;
};

class FakeMainWindow : public MainWindow {
 public:
  FakeMainWindow(MainWindowOwner& owner, CallLog& log) : delegate_(owner), log_(log) {}
  ~FakeMainWindow() override;
  void loadWindow() override;
  bool isWindowLoaded() const override { return loaded_; }
  void showWindow() override;
  void closeWindow() override { visible_ = false; }
  bool isWindowVisible() const override { return visible_; }

  RecordingShellView view;
  FakePages pages;

 private:
  MainWindowOwner& delegate_;
  CallLog& log_;
  bool loaded_ = false;
  bool visible_ = false;
};

class FakeShellWindows : public ShellWindows {
 public:
  explicit FakeShellWindows(CallLog& log) : log_(log) {}
  // From now on the windows are the widgets': for tests on a display.
  void useWidgets(ShellWindows* widgets) { widgets_ = widgets; }
  std::unique_ptr<AppWindow> makeSplashWindow(const QString& version) override;
  std::unique_ptr<MainWindow> makeMainWindow(const MainWindowParts& parts) override;
  std::unique_ptr<AppWindow> makeAboutWindow(const QString& version) override;
  int mainWindowsMade = 0;
  QString splashVersion;

 private:
  CallLog& log_;
  ShellWindows* widgets_ = nullptr;
};

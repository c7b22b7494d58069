// Test support: the real main window over a delegate of fakes and pages
// that record what they were asked.
#pragma once

#include <QMainWindow>

#include <memory>

#include "app/core/account/SessionFlow.h"
#include "app/core/shell/AppDelegate.h"
#include "app/ui/shell/MainWindowShell.h"
#include "app/ui/shell/WindowRightMenu.h"
#include "app/ui/shell/WindowSession.h"
#include "tests/app/fakes/fake_page_views.h"
#include "tests/app/fakes/launch_fixture.h"
#include "tests/app/temp_folder.h"

struct WindowFixture {
  explicit WindowFixture(bool load = true) : fixture(temp.path(), QStringLiteral("3.2.1")) {
    delegate = fixture.makeDelegate();
    if (load) makeController();
  }
  MainWindowShell& makeController() {
    controller = std::make_unique<MainWindowShell>(delegate->mainWindowParts(), pages);
    controller->setSession(delegate->makeSessionFlow(controller->sessionView()));
    controller->window()->resize(1000, 700);
    return *controller;
  }
  ShellState& state() { return delegate->state(); }

  TempFolder temp;
  LaunchFixture fixture;
  FakePageFactory pages;
  std::unique_ptr<AppDelegate> delegate;
  std::unique_ptr<MainWindowShell> controller;
};

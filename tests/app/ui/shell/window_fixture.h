// Test support: the real main window over a delegate of fakes and pages
// that record what they were asked.
#pragma once

#include <QMainWindow>

#include <memory>

#include "app/core/account/SessionFlow.h"
#include "app/core/print/PrintTabModel.h"
#include "app/core/shell/AppDelegate.h"
#include "app/core/shell/Navigation.h"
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
  // The window at `size`; an empty size leaves it the size it opens at.
  MainWindowShell& makeController(QSize size = QSize(1000, 700)) {
    controller = std::make_unique<MainWindowShell>(delegate->mainWindowParts(), pages);
    controller->setSession(delegate->makeSessionFlow(controller->sessionView()));
    if (!size.isEmpty()) controller->window()->resize(size);
    return *controller;
  }
  ShellState& state() { return delegate->state(); }

  TempFolder temp;
  LaunchFixture fixture;
  FakePageFactory pages;
  std::unique_ptr<AppDelegate> delegate;
  std::unique_ptr<MainWindowShell> controller;
};

// Each face of the window, shown as a user reaches it: the four tabs (the
// Print tab on its models) and the print status page.
struct TabShown {
  const char* name;
  void (*show)(WindowFixture&);
};

inline const TabShown kWindowTabs[] = {
    {"Design", [](WindowFixture& f) { f.delegate->navigation().designClicked(); }},
    {"Shop", [](WindowFixture& f) { f.delegate->navigation().shopTabClicked(); }},
    {"Shelf", [](WindowFixture& f) { f.delegate->navigation().shelfTabClicked(); }},
    {"Print",
     [](WindowFixture& f) {
       f.delegate->printTabModel().setPrintMode(1);
       f.delegate->navigation().printTabClicked();
     }},
    {"Print status", [](WindowFixture& f) { f.delegate->navigation().goToPrintStatusView(); }},
};

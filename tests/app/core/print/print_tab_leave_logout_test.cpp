// The print tab's 3D view when the tab is left and shown again (its render
// loop stops and resumes; the models stay in the viewer; a print file shown
// keeps it loaded), and logging out, which takes the models from the cloud
// shelf out of the view and the lists while the local ones stay.
#include <gtest/gtest.h>

#include <functional>

#include "app/core/print/PrintTabViewController.h"
#include "app/core/shell/AppDelegate.h"
#include "app/core/shell/Navigation.h"
#include "tests/app/core/print/print_tab_fixture.h"
#include "tests/app/fakes/launch_fixture.h"

namespace print_tab_leave_logout {

std::shared_ptr<QRNModel> cloudModel(const QString& name, bool printFile = false) {
  auto row = model(name, printFile);
  row->isFromCloud = true;
  return row;
}

using Models = QList<std::shared_ptr<QRNModel>>;

TEST_F(TabFixture, LeavingStopsTheViewAndEachWayBackResumesItWithItsModels) {
  const auto a = model(QStringLiteral("a"));
  const auto b = model(QStringLiteral("b"));
  struct Case {
    const char* name;
    std::function<void()> showAgain;
  };
  const Case cases[] = {
      {"models sent again",
       [&] {
         logic.load3DPrintPreviewView({a, b});
       }},
      {"main window loads the preview", [&] { logic.didLoadView(); }},
      {"3D view from the status face", [&] { logic.pleaseTakeControlTo(1); }},
      {"front view", [&] { logic.loadFrontView(); }},
  };
  logic.load3DPrintPreviewView({a, b});
  for (const Case& c : cases) {
    viewer->clear();
    logic.checkIfNeedsUnload();
    EXPECT_FALSE(logic.openGLLoaded()) << c.name;
    EXPECT_FALSE(view.isRendering()) << c.name;
    // Nothing leaves the viewer: the models and the bed stay loaded.
    EXPECT_EQ(viewer->count(QStringLiteral("unloadModelFromMemory")), 0) << c.name;
    EXPECT_EQ(viewer->count(QStringLiteral("appExit")), 0) << c.name;

    c.showAgain();
    EXPECT_TRUE(logic.openGLLoaded()) << c.name;
    EXPECT_TRUE(view.isRendering()) << c.name;
    // No second bed and no second copy of a model.
    EXPECT_EQ(viewer->count(QStringLiteral("startRender")), 0) << c.name;
    EXPECT_EQ(viewer->count(QStringLiteral("loadModelInMemory")), 0) << c.name;
    EXPECT_EQ(logic.globalListOfModels(), (Models{a, b})) << c.name;
  }

  // A model sent while the view is unloaded loads as the view comes back.
  logic.checkIfNeedsUnload();
  viewer->clear();
  const auto c = model(QStringLiteral("c"));
  logic.load3DPrintPreviewView({a, b, c});
  EXPECT_EQ(viewer->calls.filter(QStringLiteral("loadModelInMemory")),
            QStringList{QStringLiteral("loadModelInMemory /shelf/c.stl,1,1")});

  // Emptying the tab empties the viewer, also while the view is unloaded.
  logic.checkIfNeedsUnload();
  viewer->clear();
  logic.unloadAllModels();
  EXPECT_EQ(viewer->count(QStringLiteral("unloadModelFromMemory")), 1);
  EXPECT_EQ(viewer->count(QStringLiteral("unLoadModelFromGraphicsViewer")), 1);
}

TEST_F(TabFixture, APrintFileShownKeepsTheViewLoadedWhenTheTabIsLeft) {
  logic.load3DPrintPreviewView({model(QStringLiteral("job"), true)});
  logic.checkIfNeedsUnload();
  EXPECT_TRUE(logic.openGLLoaded());
  EXPECT_TRUE(view.isRendering());
  EXPECT_TRUE(logic.isKorvoFileDisplayed());
}

TEST_F(TabFixture, LoggingOutTakesTheCloudModelsOutOfTheViewAndTheLists) {
  const auto a = model(QStringLiteral("a"));
  const auto b = cloudModel(QStringLiteral("b"));
  const auto c = model(QStringLiteral("c"));
  const auto d = cloudModel(QStringLiteral("d"));
  logic.load3DPrintPreviewView({a, b, c, d});
  viewer->clear();
  screen.calls.clear();

  EXPECT_TRUE(logic.didLogout());
  EXPECT_EQ(viewer->calls.filter(QStringLiteral("deleteObjectsByIndex")),
            QStringList{QStringLiteral("deleteObjectsByIndex 1,3")});
  EXPECT_EQ(logic.globalListOfModels(), (Models{a, c}));
  EXPECT_EQ(screen.removed, (QList<int>{1, 3}));
  EXPECT_TRUE(screen.calls.contains(QStringLiteral("reloadList")));
  EXPECT_TRUE(screen.calls.contains(QStringLiteral("translation -1")));

  // Nothing from the cloud is left: a second logout changes nothing.
  viewer->clear();
  screen.removed.clear();
  EXPECT_FALSE(logic.didLogout());
  EXPECT_TRUE(viewer->calls.isEmpty());
  EXPECT_TRUE(screen.removed.isEmpty());
}

TEST_F(TabFixture, ACloudPrintFileShownLeavesTheListWithoutTouchingTheView) {
  logic.load3DPrintPreviewView({cloudModel(QStringLiteral("job"), true)});
  viewer->clear();
  EXPECT_TRUE(logic.didLogout());
  EXPECT_TRUE(logic.globalListOfModels().isEmpty());
  EXPECT_FALSE(logic.isKorvoFileDisplayed());
  EXPECT_EQ(screen.removed, QList<int>{0});
  EXPECT_EQ(viewer->count(QStringLiteral("deleteObjectsByIndex")), 0);
}

TEST(PrintTabLeaveLogoutTest, CloudModelsWaitingForTheViewNeverReachIt) {
  UnpreparedTab tab;
  const auto a = model(QStringLiteral("a"));
  tab.logic.load3DPrintPreviewView({a, cloudModel(QStringLiteral("b"))});
  EXPECT_TRUE(tab.logic.didLogout());
  ASSERT_EQ(tab.logic.modelsToLoad().size(), 1);
  tab.view.initGL();
  EXPECT_EQ(tab.viewer->calls.filter(QStringLiteral("loadModelInMemory")),
            QStringList{QStringLiteral("loadModelInMemory /shelf/a.stl,1,1")});
  EXPECT_EQ(tab.viewer->count(QStringLiteral("deleteObjectsByIndex")), 0);
  EXPECT_EQ(tab.logic.globalListOfModels(), Models{a});
}

// The main window's navigation with a 3D view attached to the print tab.
struct NavigationWithView {
  NavigationWithView()
      : fixture(temp.path()),
        delegate(fixture.makeDelegate()),
        view(
            surface, [this] { return std::unique_ptr<ModelViewer>(made.release()); }, nullptr) {
    fixture.loadedWindow(*delegate);
    PrintTabModel& logic = delegate->printTab().logic();
    logic.setView(&view);
    view.setDelegate(&logic);
    view.initGL();
  }
  ~NavigationWithView() { delegate->printTab().logic().setView(nullptr); }
  Navigation& navigation() { return delegate->navigation(); }
  bool loaded() { return delegate->printTab().logic().openGLLoaded() && view.isRendering(); }

  TempFolder temp;
  LaunchFixture fixture;
  std::unique_ptr<AppDelegate> delegate;
  std::unique_ptr<FakeModelViewer> made = std::make_unique<FakeModelViewer>();
  FakeViewerSurface surface;
  OpenGLViewModel view;
};

TEST(PrintTabLeaveLogoutTest, EveryOtherTabUnloadsThePrintTabsViewAndThePrintTabLoadsItAgain) {
  NavigationWithView f;
  f.delegate->shelf().globalModelsList = {model(QStringLiteral("a"))};
  const std::pair<const char*, void (Navigation::*)()> others[] = {
      {"design", &Navigation::designClicked},
      {"shop", &Navigation::shopTabClicked},
      {"shelf", &Navigation::shelfTabClicked},
      {"shelf from the print tab", &Navigation::goToShelfTab},
  };
  for (const auto& [name, leave] : others) {
    f.navigation().printTabClicked();
    EXPECT_TRUE(f.loaded()) << name;
    // The status face and the printer settings page are still the print tab.
    f.navigation().goToPrintStatusView();
    f.navigation().settingsTabClicked();
    f.navigation().dismissSettingsView();
    EXPECT_TRUE(f.loaded()) << name;
    (f.navigation().*leave)();
    EXPECT_FALSE(f.loaded()) << name;
    EXPECT_EQ(f.delegate->printTabModel().globalListOfModels().size(), 1) << name;
  }
}

}  // namespace print_tab_leave_logout

// The main window on a 1280×800 laptop screen with a desktop panel, framed
// by a window manager with a title bar and borders (openbox, which the test
// script runs): the frame, borders included, lies within the free area,
// and every control of every tab and the first start's help buttons are in
// sight.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "tests/app/qt_wait.h"
#include "tests/app/ui/shell/window_in_sight.h"
#include "tests/app/ui/x11_window_manager.h"

namespace {

constexpr int kPanelHeight = 32;
const LaptopScreen kFramingScreen{QRect(0, kPanelHeight, 1280, 800 - kPanelHeight), true};

class FramedWindowGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_EQ(screen->geometry(), QRect(0, 0, 1280, 800));
    ASSERT_TRUE(waitUntil(x11WindowManagerRunning)) << "no window manager took the display";
    ASSERT_TRUE(panel_.shown());
    // The window manager keeps the panel's strip free and tells the
    // application so.
    ASSERT_TRUE(waitUntil([screen] { return screen->availableGeometry() == kFramingScreen.freeArea; }))
        << describeRect(screen->availableGeometry());
  }

  X11Panel panel_{kPanelHeight};
};

TEST_F(FramedWindowGuiTest, TheFrameOpensWithinTheFreeAreaWithTheFirstStartsHelpButtonsInSight) {
  expectFirstStartInSight(kFramingScreen);
}

TEST_F(FramedWindowGuiTest, EveryControlOfEveryTabIsInSightFromTheFirstSizeDownToTheSmallest) {
  expectEveryControlOfEveryTabInSight(kFramingScreen);
}

}  // namespace

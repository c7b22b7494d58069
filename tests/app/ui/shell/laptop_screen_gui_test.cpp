// The main window on a laptop's screen, 1366×768, with a desktop panel
// taking a strip of it and no window manager: the window opens within the
// free area, and every control of every tab and the first start's help
// buttons are in sight.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "tests/app/ui/shell/window_in_sight.h"
#include "tests/app/ui/x11_work_area.h"

namespace {

// A panel along the screen's top edge.
const LaptopScreen kLaptopScreen{QRect(0, 32, 1366, 736)};

class LaptopScreenGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(setX11WorkArea(kLaptopScreen.freeArea));
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_EQ(screen->geometry(), QRect(0, 0, 1366, 768));
    // The display tells the application of the panel.
    QTRY_COMPARE(screen->availableGeometry(), kLaptopScreen.freeArea);
  }
};

TEST_F(LaptopScreenGuiTest, TheWindowOpensWithinTheFreeAreaWithTheFirstStartsHelpButtonsInSight) {
  expectFirstStartInSight(kLaptopScreen);
}

TEST_F(LaptopScreenGuiTest, EveryControlOfEveryTabIsInSightFromTheFirstSizeDownToTheSmallest) {
  expectEveryControlOfEveryTabInSight(kLaptopScreen);
}

}  // namespace

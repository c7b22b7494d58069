// The viewer wrapper against NimraLib: the material records it builds from
// cartridges, and the library's one-time set-up.
#include <gtest/gtest.h>

#include "app/adapters/viewer/QRNOpenGLWrapper.h"
#include "viewer/QRNModelViewerManager.h"

namespace {

// A missing colour stands for a cartridge whose colour is unknown; the components are fractions
// from 0 to 1.
ViewerCartridge cartridge(int material, std::optional<std::array<double, 4>> color) { return {material, color}; }

TEST(QRNOpenGLWrapperTest, CartridgesBecomeMaterialRecordsLeftBeforeRight) {
  // Scaled by 255, 0.999 is 254.745 and 0.5 is 127.5, so cutting gives 254 and 127 where rounding
  // would give 255 and 128.
  const auto left = cartridge(0, std::array<double, 4>{0.999, 0.5, 0.0, 1.0});
  const auto right = cartridge(3, std::nullopt);
  const auto records = QRNOpenGLWrapper::setUpExtruderInfo(left, right, 1);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].extruderName, ON_wString("Left"));
  EXPECT_EQ(records[0].materialName, ON_wString("ABS"));
  // Components are cut, not rounded: 0.999 gives 254.
  EXPECT_EQ((std::array<int, 4>{records[0].red, records[0].green, records[0].blue, records[0].alpha}),
            (std::array<int, 4>{254, 127, 0, 255}));
  EXPECT_EQ(records[0].dominant, 0);
  EXPECT_EQ(records[1].extruderName, ON_wString("Right"));
  EXPECT_EQ(records[1].materialName, ON_wString("VRD"));
  // A cartridge without a known colour paints white.
  EXPECT_EQ((std::array<int, 4>{records[1].red, records[1].green, records[1].blue, records[1].alpha}),
            (std::array<int, 4>{255, 255, 255, 255}));
  EXPECT_EQ(records[1].dominant, 1);

  // The right cartridge is now the first record, yet with a last argument of 0 its dominant stays
  // 0. The flag therefore does not come from matching the argument to a record's position in the
  // list.
  const auto onlyRight = QRNOpenGLWrapper::setUpExtruderInfo(std::nullopt, cartridge(1, std::nullopt), 0);
  ASSERT_EQ(onlyRight.size(), 1u);
  EXPECT_EQ(onlyRight[0].extruderName, ON_wString("Right"));
  EXPECT_EQ(onlyRight[0].materialName, ON_wString("PLA"));
  EXPECT_EQ(onlyRight[0].dominant, 0);
  EXPECT_TRUE(QRNOpenGLWrapper::setUpExtruderInfo(std::nullopt, std::nullopt, 0).empty());
}

// The set-up state belongs to the class, not to an instance: either wrapper's appExit shuts the
// library down for both, and a later appInit must bring it up again. The closing appExit matters
// because the state would otherwise carry over into the next test in the same process.
TEST(QRNOpenGLWrapperTest, TheLibraryIsSetUpOnceUntilItIsShutDown) {
  QRNOpenGLWrapper first;
  QRNOpenGLWrapper second;
  first.appInit();
  EXPECT_TRUE(QRNOpenGLWrapper::appInitialised());
  second.appInit();  // nothing more
  EXPECT_TRUE(QRNOpenGLWrapper::appInitialised());
  second.appExit();
  EXPECT_FALSE(QRNOpenGLWrapper::appInitialised());
  first.appExit();  // nothing more
  first.appInit();
  EXPECT_TRUE(QRNOpenGLWrapper::appInitialised());
  first.appExit();
}

// With nothing loaded, both queries must give exact zeros, not the extents of an unset bounding
// box.
TEST(QRNOpenGLWrapperTest, ExtentsWithoutModelsAreZero) {
  QRNOpenGLWrapper wrapper;
  wrapper.appInit();
  EXPECT_EQ(wrapper.getExtentsOfAllParts(), (std::array<double, 3>{0.0, 0.0, 0.0}));
  EXPECT_EQ(wrapper.getExtentsOfThumbnailParts(), (std::array<double, 3>{0.0, 0.0, 0.0}));
  wrapper.appExit();
}

}  // namespace

// A framework set up as the viewer sets it up: a 152.4 mm volume, a 300 by
// 300 view, the fake models and controller.
#pragma once

#include "platform/QRNGraphics/QRNGraphicsManager.h"
#include "tests/platform/QRNGraphics/qrng_fakes.h"

#include <gtest/gtest.h>

namespace qrng_test {

inline constexpr double kVolume = 152.4;
inline constexpr vec4 kWhite{1, 1, 1, 1};
inline constexpr vec4 kBoxColour{0, 0.8f, 0.8f, 1};

class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graphics.SetModelViewerControllerDelegate(&controller);
    ASSERT_EQ(graphics.GraphicsInit(300, 300, QRNG_PROJECTION_PERSPECTIVE, kWhite,
                                    {kVolume, kVolume, kVolume}, {0.9f, 0.9f, 0.9f, 1}, 0, 0.1,
                                    4000.0, {1, 3}),
              0);
    graphics.SetGeometryLinker(&models);
  }

  // A part on the bed in the main model, shown as a graphics layer.
  ON_UUID AddPart(const ON_BoundingBox& box, const ON_Color* colour = nullptr) {
    const ON_UUID layer = models.AddBox(Model::Main, box, colour);
    EXPECT_EQ(graphics.CreateGraphicsLayer({layer}, QRNG_SHADER_PHONG, QRNG_MATERIAL_PLASTIC, 1),
              0);
    return layer;
  }

  ON_Xform XformOf(const ON_UUID& layer) {
    ON_Xform x;
    EXPECT_EQ(graphics.GetXFormForUUID(models.FirstObject(layer), x), 0);
    return x;
  }

  FakeModels models;
  FakeController controller;
  QRNGraphicsManager graphics;
};

}  // namespace qrng_test

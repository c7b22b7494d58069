// A 3DM model on the application's own load path, with the 3DM reader found
// beside the program as the build lays it beside velmora-print: the shelf's
// check of a file it adds and the 3D view's load.
#include <gtest/gtest.h>

#include "app/adapters/viewer/QRNOpenGLWrapper.h"
#include "app/adapters/viewer/ViewerModelFileCheck.h"
#include "app/core/shelf/OffscreenThumbnailGenerator.h"
#include "platform/QRNONUtilities/ModelLoadError.h"

namespace {

QString threeDmTestFile(const char* name) { return QStringLiteral(MODEL_3DM_FILES "/") + QLatin1String(name); }

TEST(ThreeDmModelTest, AnInchModelLoadsInMillimetresAndOneWithoutAMeshSaysSo) {
  QRNOpenGLWrapper wrapper;
  wrapper.appInit();
  EXPECT_EQ(wrapper.loadModelInMemory(threeDmTestFile("cube_inches.3dm"), false, 1.0f), 0);
  const std::array<double, 3> extents = wrapper.getExtentsOfRecentParts();
  for (const double extent : extents) EXPECT_NEAR(extent, 25.4, 1e-4);
  wrapper.appExit();

  // The shelf refuses it with the reason and what to do.
  const int status = ViewerModelFileCheck::check(threeDmTestFile("brep_no_mesh.3dm"));
  EXPECT_EQ(status, kModelLoadNoMesh);
  EXPECT_EQ(OffscreenThumbnailGenerator::textForStatus(status).toStdString(), kModelLoadNoMeshText);
}

}  // namespace

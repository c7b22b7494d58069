// Drawing through the manager into an off-screen framebuffer of an EGL
// context on Mesa's software renderer: the library's shader programs build,
// a frame shows the background without an OpenGL error, and after AppExit a
// draw leaves the framebuffer alone.
#include "tests/platform/QRNGraphics/egl_context.h"
#include "tests/viewer/viewer_fixture.h"

namespace viewer_test {
namespace {

class ViewerDrawTest : public ViewerTest {
 protected:
  void SetUp() override {
    ViewerTest::SetUp();
    context = std::make_unique<qrng_test::EglContext>();
    ASSERT_TRUE(context->Valid()) << context->Error();
    context->MakeCurrent();
    framebuffer = std::make_unique<qrng_test::Framebuffer>(200, 200);
    ASSERT_TRUE(framebuffer->Complete());
  }
  void TearDown() override {
    if (context && context->Valid()) {
      context->MakeCurrent();
      viewer->AppExit();  // frees the context's programs and buffers
      framebuffer.reset();
    }
    qrng_test::EglContext::ReleaseCurrent();
    context.reset();
    ViewerTest::TearDown();
  }

  std::unique_ptr<qrng_test::EglContext> context;
  std::unique_ptr<qrng_test::Framebuffer> framebuffer;
};

TEST_F(ViewerDrawTest, AFrameShowsTheBackgroundWithoutError) {
  InitAsApplication();
  ASSERT_EQ(viewer->StartGraphicsRendering(), 0);
  AddPart(Box(-10, -10, 0, 10, 10, 20));
  viewer->AppDraw();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_EQ(framebuffer->Pixel(2, 197), (std::array<int, 4>{255, 255, 255, 255}));
  const QRNGRenderStats& stats = Peer::Graphics(*viewer).GetRenderStatistics();
  EXPECT_GE(stats.programsLinked, 2);  // the flat and phong programs the library supplies
  EXPECT_EQ(stats.objectsDrawn, 1);
  EXPECT_EQ(stats.objectsSkipped, 0);
  // The part in the middle of the view, drawn over the background.
  const auto [x, y] = PixelAt(ON_3dPoint(0, -10, 10));
  EXPECT_NE(framebuffer->Pixel(x, y), (std::array<int, 4>{255, 255, 255, 255}));
}

TEST_F(ViewerDrawTest, AfterAppExitADrawLeavesTheFramebufferAlone) {
  InitAsApplication();
  viewer->StartGraphicsRendering();
  viewer->AppDraw();
  viewer->AppExit();
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  viewer->AppDraw();
  viewer->AppSampleDraw();
  EXPECT_EQ(framebuffer->Pixel(100, 100), (std::array<int, 4>{255, 0, 0, 255}));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The application's own sequence: bed, two appended loads, export, the
// three print-file previews, and the shelf thumbnail twice.
TEST_F(ViewerDrawTest, TheApplicationsPrintPathDraws) {
  testing::internal::CaptureStdout();
  InitAsApplication();
  ASSERT_EQ(viewer->StartGraphicsRendering(), 0);
  ASSERT_EQ(viewer->LoadPlatformInMemory(ON_wString(NIMRA_RESOURCE_DIR "/korvoplatform.3dm")), 0);
  ASSERT_EQ(viewer->LoadPlatformInGraphicsViewer(), 0);
  for (const ON_BoundingBox& box : {Box(0, 0, 0, 30, 20, 25), Box(0, 0, 0, 20, 20, 10)}) {
    ASSERT_EQ(viewer->LoadModelInMemory(BoxFile(box), 1.0, true, 1), 0);
    ASSERT_EQ(viewer->LoadModelInGraphicsViewer(), 0);
  }
  viewer->AppDraw();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  std::vector<ON_Xform> before;
  for (const ON_UUID& layer : Layers()) {
    ON_Xform view;
    Peer::Graphics(*viewer).GetXFormForUUID(FirstObject(layer), view);
    before.push_back(view);
  }
  const int files = viewer->ExportSTLFiles(ON_wString(folder.string()), ON_wString("plate"));
  EXPECT_TRUE(files == 1 || files == 2) << files;
  const int failed =
      viewer->ExportSTLFiles(ON_wString((folder / "no" / "such").string()), ON_wString("plate"));
  EXPECT_EQ(failed, -1);
  for (std::size_t i = 0; i < before.size(); ++i) {
    ON_Xform view;
    Peer::Graphics(*viewer).GetXFormForUUID(FirstObject(Layers()[i]), view);
    EXPECT_TRUE(view == before[i]);
  }

  // Front previews at 300 and 156, the isometric one at 300.
  const auto nonWhite = [](const qrng_test::Framebuffer& target, int size) {
    int count = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        count += target.Pixel(x, y) != std::array<int, 4>{255, 255, 255, 255};
    return count;
  };
  for (const auto& [size, focus, base] :
       std::vector<std::tuple<int, int, bool>>{{300, 1, true}, {156, 1, true}, {300, 7, false}}) {
    SCOPED_TRACE(size);
    qrng_test::Framebuffer image(size, size);
    ASSERT_TRUE(image.Complete());
    viewer->AppResize(size, size);
    viewer->SetGraphicsViewerProjection(QRNModelViewerProjectionOrthographic);
    double fill = -1;
    EXPECT_EQ(viewer->AppDrawThumbnail(QRNModelViewerCameraFocus(focus), kWhite, base, fill), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_GT(nonWhite(image, size), size * size / 20);
    if (base) {
      EXPECT_GT(fill, 0);
      EXPECT_LE(fill, 1);
    } else {
      EXPECT_EQ(fill, -1);
    }
    EXPECT_EQ(Peer::ThumbnailAngles(*viewer).x, 30);
    EXPECT_EQ(Peer::ThumbnailAngles(*viewer).z, 45);
  }

  // The shelf: load, colour, draw and unload a thumbnail, twice.
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE(cycle);
    qrng_test::Framebuffer image(156, 156);
    ASSERT_EQ(viewer->LoadThumbnailModelInMemory(BoxFile(Box(0, 0, 0, 10, 10, 30)), 1.0), 0);
    std::vector<QRNModelViewerMaterialData> white{{"left", "ABS", 255, 255, 255, 255, 1}};
    viewer->AssignThumbnailMaterialData(white, 0);
    ASSERT_EQ(viewer->LoadThumbnailModelInGraphicsViewer(), 0);
    viewer->AppResize(156, 156);
    viewer->AppDrawThumbnail();
    EXPECT_GT(nonWhite(image, 156), 156 * 156 / 50);
    EXPECT_EQ(viewer->UnLoadThumbnailModelFromGraphicsViewer(), 0);
    EXPECT_EQ(viewer->UnLoadThumbnailModelInMemory(), 0);
    std::vector<ON_UUID> left;
    Peer::ThumbnailModel(*viewer).GetAllLayerUUIDs(left);
    EXPECT_TRUE(left.empty());
    // Nothing of the thumbnail is drawn any more.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    viewer->AppDrawThumbnail();
    EXPECT_EQ(nonWhite(image, 156), 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  framebuffer->Bind();
  testing::internal::GetCapturedStdout();
}

}  // namespace
}  // namespace viewer_test

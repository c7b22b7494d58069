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

}  // namespace
}  // namespace viewer_test

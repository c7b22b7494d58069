/*
 * Draws small scenes through the graphics manager into an offscreen framebuffer and judges them by
 * pixel colours and render counters. The fixture makes a GL context current, creates the
 * framebuffer, and only then starts the manager and builds its shaders; teardown undoes this in
 * reverse. A test puts meshes into the fake models, has the manager turn them into layers by id,
 * sets the view, draws and reads pixels back. Objects get different pure colours, so counting
 * pixels by colour tells which of them are visible.
 */
#include "tests/platform/QRNGraphics/egl_context.h"
#include "tests/platform/QRNGraphics/qrng_manager_fixture.h"
#include "viewer/QRNViewerShaders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using namespace qrng_test;
using Pixel = std::array<int, 4>;

// Must equal the 300 by 300 view that ManagerTest::SetUp passes to GraphicsInit, or the image
// would not fill the framebuffer exactly.
constexpr int kSize = 300;

// The colour tests leave room for lighting: a shaded red such as {170, 40, 40} is still red, while
// the cleared background reads 255 in each channel.
bool IsWhite(const Pixel& p) { return p[0] > 245 && p[1] > 245 && p[2] > 245; }
bool IsRed(const Pixel& p) { return p[0] > 150 && p[1] < 90 && p[2] < 90; }
bool IsGreen(const Pixel& p) { return p[1] > 150 && p[0] < 90 && p[2] < 90; }
bool IsBlue(const Pixel& p) { return p[2] > 150 && p[0] < 90 && p[1] < 90; }
// The bed and its lines: lit grey.
bool IsGrey(const Pixel& p) {
  // Neighbouring channels may differ by 2, so {120, 121, 119} is grey. White is ruled out first
  // because the background has equal channels too.
  return !IsWhite(p) && std::abs(p[0] - p[1]) <= 2 && std::abs(p[1] - p[2]) <= 2;
}

// The manager lives in the base class and is destroyed after this class's context, so its GL work
// has to end in TearDown, while the context still exists.
class DrawingTest : public ManagerTest {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(context.Valid()) << context.Error();
    context.MakeCurrent();
    framebuffer = std::make_unique<Framebuffer>(kSize, kSize);
    ASSERT_TRUE(framebuffer->Complete());
    ManagerTest::SetUp();
    ASSERT_EQ(graphics.StartGraphicsRendering(0), 0);
    // These two programs are the baseline of 2 that the programsLinked checks count from.
    ASSERT_EQ(graphics.CreateGraphicsShaders({QRNG_SHADER_FLAT, QRNG_SHADER_PHONG}), 0);
  }

  void TearDown() override {
    // A test may have made another context current; the error check and the clean-up below act on
    // whichever context is current.
    context.MakeCurrent();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Comes before the framebuffer and the context go, since GL objects can only be deleted with a
    // context current. The result is not checked because DrawAfterExitLeavesTheFramebufferAlone
    // has already exited once.
    graphics.GraphicsExit();
    framebuffer.reset();
    EglContext::ReleaseCurrent();
  }

  // Reads back the whole image and runs the test on each of its 90000 pixels. It sees the
  // framebuffer currently bound for reading, so it must follow the draw it judges.
  int Count(const std::function<bool(const Pixel&)>& test) const {
    std::vector<unsigned char> rgba(kSize * kSize * 4);
    // A row is 300 * 4 = 1200 bytes, a multiple of GL's default pack alignment of 4, so the rows
    // arrive without padding.
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    int n = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      if (test({rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]})) ++n;
    }
    return n;
  }

  Pixel Centre() const { return framebuffer->Pixel(kSize / 2, kSize / 2); }

  const ON_Color kRed{255, 0, 0};
  const ON_Color kGreen{0, 255, 0};
  const ON_Color kBlue{0, 0, 255};
  // Declared before the framebuffer, so that the framebuffer is destroyed first, while its context
  // is still there.
  EglContext context;
  std::unique_ptr<Framebuffer> framebuffer;
};

TEST_F(DrawingTest, RedCubeOnWhite) {
  // A closed cube is drawn without its back faces, an inside-out one or one of
  // unshared corners whole.
  const ON_BoundingBox box = Box(-20, -20, 0, 20, 20, 40);
  const struct {
    const char* what;
    ON_Mesh mesh;
    // The objectsCulled count expected after a draw: 1 only for the closed, outward-facing cube.
    int culled;
    bool lit;
  } cubes[] = {
      {"closed", ClosedBoxMesh(box, &kRed), 1, true},
      {"inside out", ClosedBoxMesh(box, &kRed, true), 0, false},
      {"unshared corners", BoxMesh(box.m_min, box.m_max, &kRed), 0, true},
  };
  for (const auto& cube : cubes) {
    const ON_UUID layer = models.AddMesh(Model::Main, cube.mesh);
    ASSERT_EQ(graphics.CreateGraphicsLayer({layer}, 3, 2, 1), 0);
    for (const Vec3<double>& angles : {Vec3<double>{0, 0, 0}, Vec3<double>{30, 0, 45}}) {
      graphics.SetRotatePlatformAngle(angles.x, angles.y, angles.z);
      ASSERT_EQ(graphics.ZoomToBounds({layer}), 0);
      ASSERT_EQ(graphics.GraphicsDraw(), 0);
      // Inside out, the normals made from the faces point inwards: unlit, but drawn.
      EXPECT_FALSE(IsWhite(Centre())) << cube.what;
      // The colour is checked only in the unrotated view; in the turned view it is enough that the
      // centre is not background.
      if (angles.z == 0 && cube.lit) {
        EXPECT_TRUE(IsRed(Centre())) << cube.what;
      }
      // Pixels one step in from the four corners, 1 and 298, must stay background: the zoom has to
      // leave the cube inside the view.
      for (auto [x, y] : {std::pair{1, 1}, {kSize - 2, 1}, {1, kSize - 2}, {kSize - 2, kSize - 2}})
        EXPECT_TRUE(IsWhite(framebuffer->Pixel(x, y))) << cube.what;
      EXPECT_EQ(graphics.GetRenderStatistics().objectsDrawn, 1);
      EXPECT_EQ(graphics.GetRenderStatistics().objectsCulled, cube.culled) << cube.what;
    }
    // The next cube expects objectsDrawn to be 1 again, so this layer has to go first.
    graphics.DestroyGraphicsLayerObject({layer});
  }
}

TEST_F(DrawingTest, SceneShowsBedPartAxesAndSelectionBoxes) {
  // The bed spans 2 * 76.2 = 152.4 mm, the fixture's volume, and its top lies at z = 0, where the
  // part stands.
  const ON_UUID bed = models.AddBox(Model::Platform, Box(-76.2, -76.2, -2, 76.2, 76.2, 0));
  // The axis lies 1.8 mm clear of the bed's edge at y = -76.2, and its blue appears nowhere else
  // in the scene.
  const ON_UUID axis = models.AddBox(Model::Axis, Box(-76.2, -80, 0, 76.2, -78, 2), &kBlue);
  const ON_UUID part = AddPart(Box(-20, -20, 0, 20, 20, 40), &kRed);
  ASSERT_EQ(graphics.CreateGraphicsPlatformWithLayers({bed}), 0);
  ASSERT_EQ(graphics.SetGraphicsAxisObject({axis}), 0);
  ASSERT_EQ(graphics.SetPlatformOjbectWithStyle(QRNG_PLATFORM_GRID_AND_OUTLINE, 3, 2), 0);
  graphics.SetRotatePlatformAngle(30, 0, 45);
  ASSERT_EQ(graphics.ZoomToExtends(), 0);

  ASSERT_EQ(graphics.GraphicsDraw(), 0);
  const int bedPixels = Count(IsGrey);
  const int red = Count(IsRed);
  EXPECT_GT(bedPixels, 1000);
  EXPECT_GT(red, 500);
  EXPECT_GT(Count(IsBlue), 50);
  // Proves that green pixels counted later can only come from the selection box.
  EXPECT_EQ(Count(IsGreen), 0);

  ASSERT_EQ(graphics.CreateSelectionBoxForLayers({part}, {0, 1, 0, 1}, {0, 1, 0, 1}, 1, 1), 0);
  ASSERT_EQ(graphics.GraphicsDraw(), 0);
  EXPECT_GT(Count(IsGreen), 100);
  graphics.EnableShowBoundingBoxAroundObject(false);
  ASSERT_EQ(graphics.GraphicsDraw(), 0);
  EXPECT_EQ(Count(IsGreen), 0);

  // The bare parts: no bed, no axes.
  ASSERT_EQ(graphics.GraphicsObjectOnlyDraw(), 0);
  EXPECT_EQ(Count(IsBlue), 0);
  EXPECT_LT(Count(IsGrey), 100);  // only the part's unlit faces
  EXPECT_GE(Count(IsRed), red);   // nothing in front of the part any more
}

TEST_F(DrawingTest, ThumbnailDrawShowsOnlyTheThumbnail) {
  // The red part in the main model is there to be left out: one red pixel below would mean that
  // the thumbnail draw had shown it.
  AddPart(Box(-20, -20, 0, 20, 20, 40), &kRed);
  const ON_UUID thumbnail = models.AddBox(Model::Thumbnail, Box(0, 0, 0, 5, 5, 5), &kBlue);
  ASSERT_EQ(graphics.CreateThumbnailLayer({thumbnail}, 3, 2, 0), 0);
  graphics.SetThumbnailRotatePlatformAngle(30, 0, 45);
  ASSERT_EQ(graphics.ZoomThumbnailToBounds({thumbnail}), 0);
  // Read after the thumbnail zoom, so the comparison below covers the thumbnail draw.
  const double mainZoom = graphics.GetZoomPercentage();

  ASSERT_EQ(graphics.GraphicsThumbnailDraw(), 0);
  EXPECT_EQ(Count(IsRed), 0);
  // Compares blue with red instead of using IsBlue, so dim faces count too: {20, 20, 100} passes
  // here but misses the floor of 150. At least a tenth of the image, 9000 pixels, must be
  // exceeded.
  EXPECT_GT(Count([](const Pixel& p) { return p[2] > p[0] + 60; }), kSize * kSize / 10);
  EXPECT_EQ(graphics.GetZoomPercentage(), mainZoom);  // the main view keeps its zoom

  ASSERT_EQ(graphics.DestroyThumbnailObject(), 0);
  ASSERT_EQ(graphics.GraphicsThumbnailDraw(), 0);
  EXPECT_EQ(Count([](const Pixel& p) { return !IsWhite(p); }), 0);
}

TEST_F(DrawingTest, RecolourChangesPixelsAndUploadsOnlyColours) {
  const ON_UUID cube = AddPart(Box(-20, -20, 0, 20, 20, 40), &kRed);
  const ON_UUID object = models.FirstObject(cube);
  graphics.ZoomToBounds({cube});
  graphics.GraphicsDraw();
  ASSERT_TRUE(IsRed(Centre()));
  // A copy, so it stays the baseline while the manager's running totals go on counting.
  const QRNGRenderStats first = graphics.GetRenderStatistics();

  // This is the stored mesh itself; the manager is told of the new colours by the
  // ModifyGraphicsObjectColor call.
  ON_Mesh& mesh = models.MeshOf(object);
  for (int i = 0; i < mesh.m_C.Count(); ++i) mesh.m_C[i] = kGreen;
  ASSERT_EQ(graphics.ModifyGraphicsObjectColor({object}), 0);
  graphics.GraphicsDraw();
  EXPECT_TRUE(IsGreen(Centre()));
  const QRNGRenderStats second = graphics.GetRenderStatistics();
  EXPECT_EQ(second.colourUploads, first.colourUploads + 1);
  // Four bytes of colour for each vertex: the box has 6 * 4 = 24 vertices, so 96 bytes more.
  EXPECT_EQ(second.colourBytes, first.colourBytes + 4u * mesh.m_V.Count());
  EXPECT_EQ(second.geometryUploads, first.geometryUploads);
  EXPECT_EQ(second.positionBytes + second.normalBytes + second.indexBytes,
            first.positionBytes + first.normalBytes + first.indexBytes);

  // A highlight and its end upload nothing: the model's colours did not change.
  ASSERT_EQ(graphics.SelectObjectWithColor({object}, 0, 0, 1, 1), 0);
  graphics.GraphicsDraw();
  EXPECT_TRUE(IsBlue(Centre()));
  graphics.ModifyGraphicsObjectColor({object});
  graphics.GraphicsDraw();
  EXPECT_TRUE(IsGreen(Centre()));
  EXPECT_EQ(graphics.GetRenderStatistics().colourUploads, second.colourUploads);
}

TEST_F(DrawingTest, SharedContextsUseOneSetOfPrograms) {
  const ON_UUID cube = AddPart(Box(-20, -20, 0, 20, 20, 40), &kRed);
  graphics.ZoomToBounds({cube});
  graphics.GraphicsDraw();
  ASSERT_TRUE(IsRed(Centre()));
  EXPECT_EQ(graphics.GetRenderStatistics().programsLinked, 2);

  // A second view sharing objects: its start asks for the programs again.
  {
    EglContext shared(&context);
    ASSERT_TRUE(shared.Valid());
    shared.MakeCurrent();
    Framebuffer target(kSize, kSize);
    ASSERT_EQ(graphics.CreateGraphicsShaders({QRNG_SHADER_FLAT, QRNG_SHADER_PHONG}), 0);
    graphics.GraphicsDraw();
    EXPECT_TRUE(IsRed(target.Pixel(kSize / 2, kSize / 2)));
    // TearDown looks at the fixture's own context only, so errors in this one have to be read
    // here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  EXPECT_EQ(graphics.GetRenderStatistics().programsLinked, 2);
  EXPECT_EQ(graphics.GetRenderStatistics().shareGroups, 1);
  EXPECT_EQ(graphics.GetRenderStatistics().geometryUploads, 1u);

  // A context of its own makes its own buffers and the program it draws with.
  {
    EglContext alone;
    ASSERT_TRUE(alone.Valid());
    alone.MakeCurrent();
    Framebuffer target(kSize, kSize);
    graphics.GraphicsDraw();
    EXPECT_TRUE(IsRed(target.Pixel(kSize / 2, kSize / 2)));
  }
  // The part uses the phong program alone and nothing asked for the flat one here, so the total is
  // 2 + 1 = 3, not 4.
  EXPECT_EQ(graphics.GetRenderStatistics().programsLinked, 3);
  EXPECT_EQ(graphics.GetRenderStatistics().shareGroups, 2);
  EXPECT_EQ(graphics.GetRenderStatistics().geometryUploads, 2u);
}

TEST_F(DrawingTest, FailedShaderThrowsItsLogAndItsObjectsAreSkipped) {
  const ON_UUID cube = AddPart(Box(-20, -20, 0, 20, 20, 40), &kRed);
  graphics.ZoomToBounds({cube});
  try {
    // Only the vertex source is broken, so the name must come back in the log of the failed build.
    graphics.ChangeShaderFiles("#version 120\nvoid main() { gl_Position = undefined_name; }\n",
                               nimra_phong_fragment_shader_str, QRNG_SHADER_PHONG);
    ADD_FAILURE() << "a broken program was accepted";
  } catch (const QRNGraphicsExceptions& e) {
    EXPECT_EQ(e.GetCode(), QRNG_ERROR_SHADER_BUILD);
    EXPECT_NE(e.GetMessage().find("undefined_name"), std::string::npos) << e.GetMessage();
  }
  // The grid uses the flat program, which the failed phong build must leave usable.
  graphics.SetPlatformOjbectWithStyle(QRNG_PLATFORM_GRID_AND_OUTLINE, 3, 2);
  ASSERT_EQ(graphics.GraphicsDraw(), 0);
  EXPECT_TRUE(IsWhite(Centre()));
  EXPECT_EQ(graphics.GetRenderStatistics().objectsSkipped, 1);
  EXPECT_GT(Count([](const Pixel& p) { return !IsWhite(p); }), 0);  // the flat grid still draws

  ASSERT_EQ(graphics.ChangeShaderFiles(nimra_phong_vertex_shader_str,
                                       nimra_phong_fragment_shader_str, QRNG_SHADER_PHONG),
            0);
  // The layer was not created again: with a working program the skipped cube simply draws once
  // more.
  graphics.GraphicsDraw();
  EXPECT_TRUE(IsRed(Centre()));
}

TEST_F(DrawingTest, DrawAfterExitLeavesTheFramebufferAlone) {
  AddPart(Box(-20, -20, 0, 20, 20, 40), &kRed);
  ASSERT_EQ(graphics.GraphicsExit(), 0);
  // Blue is a marker: a draw that still cleared to the white background or painted the red part
  // would replace it.
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  EXPECT_NE(graphics.GraphicsDraw(), 0);
  EXPECT_NE(graphics.GraphicsObjectOnlyDraw(), 0);
  EXPECT_TRUE(IsBlue(Centre()));
}

TEST_F(DrawingTest, BaseViewPutsThePartOnTheImageBottom) {
  const ON_UUID cube = AddPart(Box(-20, -20, 0, 20, 20, 40), &kRed);
  // Starts outside the valid range, so the checks below also prove that it was written.
  double fill = -1;
  ASSERT_EQ(graphics.ZoomToBaseBounds({cube}, fill), 0);
  EXPECT_GT(fill, 0.0);
  EXPECT_LE(fill, 1.0);
  graphics.GraphicsObjectOnlyDraw();
  // Starting values for an empty search: if no red pixel is found, bottom stays 300 and the check
  // against 1 fails.
  int top = -1, bottom = kSize;
  for (int y = 0; y < kSize; ++y) {
    if (IsRed(framebuffer->Pixel(kSize / 2, y))) {
      bottom = std::min(bottom, y);
      top = std::max(top, y);
    }
  }
  EXPECT_LE(bottom, 1);
  // Red rows 0 to 239, for example, give 240 / 300 = 0.8. The tolerance of 0.02 allows six rows.
  EXPECT_NEAR(double(top - bottom + 1) / kSize, fill, 0.02);
  // An unknown layer must fail and also reset the output, hence a start value other than 0.
  double none = 0.5;
  EXPECT_NE(graphics.ZoomToBaseBounds({NewId()}, none), 0);
  EXPECT_EQ(none, 0.0);
}

}  // namespace

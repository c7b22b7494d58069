// The 3D view's logic against a recording viewer: what one frame applies
// and in which order, what mouse and scroll input does, and the model
// operations' calls (print-file pictures, rotations, modes).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/core/print/OpenGLViewModel.h"
#include "tests/app/fakes/fake_model_viewer.h"
#include "tests/app/fakes/fake_viewer_surface.h"

namespace {

// The three picture callbacks append to one list, so tests tell pictures apart by position, size
// and the flipped flag. Selections keep their order of arrival too, with -1 recorded as it comes
// for a click that hit nothing.
class RecordingDelegate : public OpenGLViewDelegate {
 public:
  std::vector<int> selections;
  std::vector<ViewerImage> pictures;
  QStringList calls;
  void didLoadOpenGLView() override { calls.append(QStringLiteral("didLoadOpenGLView")); }
  void didSelectObject(int index) override { selections.push_back(index); }
  void scrollEvent(const ScrollInput&) override { calls.append(QStringLiteral("scrollEvent")); }
  void saveZPBFrontViewImage(const ViewerImage& image) override { pictures.push_back(image); }
  void saveZPBFrontViewImageAsBmp(const ViewerImage& image) override { pictures.push_back(image); }
  void saveZPBIsometricImage(const ViewerImage& image) override { pictures.push_back(image); }
  // Answering false does not stop the viewer's own recording: the move-mode test expects the
  // viewer to get startRecordingTransforms and commitRecorderTransforms although both answers here
  // are false.
  bool startRecordingTransforms() override {
    calls.append(QStringLiteral("startRecordingTransforms"));
    return false;
  }
  bool commitRecorderTransforms() override {
    calls.append(QStringLiteral("commitRecorderTransforms"));
    return false;
  }
};

// Builds the logic over fakes and brings it to a started 400 by 200 point view with nothing
// recorded. Work that the logic puts off until after a frame lands in posted, where a test can run
// it by hand or through frame().
struct ViewFixture {
  explicit ViewFixture(double scale = 1.0) {
    auto made = std::make_unique<FakeModelViewer>();
    viewer = made.get();
    // The factory captures the local pointer by reference and moves the viewer out of it, so it
    // must run once and before this constructor returns; initGL below is what makes that happen.
    // The raw viewer pointer was taken beforehand because the local one is empty afterwards.
    logic = std::make_unique<OpenGLViewModel>(
        surface, [&made] { return std::move(made); },
        [this](std::function<void()> message) { posted.push_back(std::move(message)); });
    logic->setDelegate(&delegate);
    logic->initGL();
    logic->reshape(400, 200, scale);
    // Drops what start-up and reshape recorded, so that tests can compare whole call lists and not
    // just search them.
    viewer->clear();
    surface.calls.clear();
  }
  // The frame, then what it posted.
  void frame() {
    // The messages are moved out before they run, because one that posts again would otherwise
    // grow the vector being walked. The clear() is needed since a moved-from vector has no
    // promised content. Anything posted meanwhile waits for the next frame().
    logic->drawView();
    auto messages = std::move(posted);
    posted.clear();
    for (auto& message : messages) message();
  }

  // Order matters here: logic is declared last and so destroyed first, while the surface, delegate
  // and posted list it refers to still exist. The viewer pointer does not own; ownership left
  // through the factory.
  FakeViewerSurface surface;
  FakeModelViewer* viewer = nullptr;
  RecordingDelegate delegate;
  std::vector<std::function<void()>> posted;
  std::unique_ptr<OpenGLViewModel> logic;
};

// The expected list is compared whole, so an extra, missing or swapped call fails. The same
// assignExtruderData call is expected twice, once before the colouring and once after the pick,
// and dropping either one breaks the test.
TEST(OpenGLViewModelTest, AFrameAppliesThePostedRequestsInItsFixedOrder) {
  ViewFixture f;
  const ViewerCartridge abs{0, std::array<double, 4>{1, 0, 0, 1}};
  const ViewerCartridge pla{1, std::nullopt};
  // Posted in another order than the frame applies them.
  f.logic->setScaleEnabled(true);
  f.logic->scaleObjectWithScaleFactor(5.0f, 1);
  f.logic->mouseDown({10, 20}, 1);
  // Moves the pointer on from the press at 10,20. The hover, colouring and pick of the frame are
  // therefore all expected at 30,40.
  f.logic->updateDrag(1, {30, 40});
  f.logic->performDrag();
  f.logic->setScaleWithXYZ(1.5, 2.0, 2.5);
  f.logic->assighExtruderData(abs, std::nullopt, 0);
  f.logic->assignExtruder(abs, pla);
  // Turning scale mode on reaches the viewer at once as a setMode call, without waiting for a
  // frame. It is cleared here so that the list holds what the frame itself applied.
  f.viewer->clear();
  f.frame();
  EXPECT_EQ(f.viewer->calls, (QStringList{
                                 QStringLiteral("resize 400,200"),
                                 QStringLiteral("hover 30,40"),
                                 QStringLiteral("setScale 1.5,2,2.5"),
                                 QStringLiteral("assignExtruderData 0,1,0"),
                                 QStringLiteral("setColorForObjectAtLocation 30,40,0"),
                                 QStringLiteral("scaleByPercentage 5"),
                                 QStringLiteral("selectObjectAtPointerPosition 30,40"),
                                 QStringLiteral("assignExtruderData 0,1,0"),
                                 QStringLiteral("renderView"),
                             }));
  // Applied once: the next frame hovers again (the requests may have
  // changed what lies under the pointer) and draws; one drawn for nothing
  // new only draws.
  f.viewer->clear();
  f.frame();
  EXPECT_EQ(f.viewer->calls, (QStringList{QStringLiteral("resize 400,200"), QStringLiteral("hover 30,40"),
                                          QStringLiteral("renderView")}));
  f.viewer->clear();
  f.frame();
  EXPECT_EQ(f.viewer->calls, (QStringList{QStringLiteral("resize 400,200"), QStringLiteral("renderView")}));
  // The frame before this one skipped the hover because the pointer had not moved; one move is
  // enough to bring back exactly one.
  f.logic->mouseMoved({50, 60});
  f.frame();
  EXPECT_EQ(f.viewer->count(QStringLiteral("hover")), 1);
}

// Both requests are made before a single frame, so the second has to take the place of the first
// while it is still waiting. If they were kept side by side, the viewer would get both calls.
TEST(OpenGLViewModelTest, ALaterMaterialRequestReplacesAnEarlierOneOfAnotherKind) {
  ViewFixture f;
  const ViewerCartridge abs{0, std::nullopt};
  f.logic->assighExtruderData(abs, abs, 1);
  f.logic->updateExtruderData(abs, std::nullopt);
  f.frame();
  EXPECT_EQ(f.viewer->count(QStringLiteral("assignExtruderData")), 0);
  EXPECT_EQ(f.viewer->count(QStringLiteral("updateExtruderData")), 1);
}

TEST(OpenGLViewModelTest, APickReportsAfterTheFrameAndTurnsHoverOffOnAHit) {
  ViewFixture f(2.0);
  f.viewer->pickAnswer = 3;
  // Points to backing pixels: 10.5 x 2 = 21, 20.25 x 2 = 40.
  f.logic->mouseDown({10.5, 20.25}, 1);
  f.logic->drawView();
  EXPECT_TRUE(f.delegate.selections.empty());  // not inside the frame
  // The pick's answer waits as one posted message. Running it by hand, and not through frame(),
  // shows that drawView alone reports nothing.
  ASSERT_EQ(f.posted.size(), 1u);
  f.posted.front()();
  EXPECT_EQ(f.delegate.selections, std::vector<int>{3});
  // At scale 2 the y value 20.25 becomes 40.5, and the expected 40 shows that the half pixel is
  // dropped.
  EXPECT_GE(f.viewer->indexOf(QStringLiteral("selectObjectAtPointerPosition 21,40")), 0);
  EXPECT_FALSE(f.logic->hoverEnabled());

  // The message run by hand above is still in the list. Left there, the next frame() would run it
  // again and add a selection the test does not expect.
  f.posted.clear();
  f.viewer->pickAnswer = -1;
  f.logic->mouseDown({1, 1}, 1);
  f.frame();
  EXPECT_EQ(f.delegate.selections, (std::vector<int>{3, -1}));
  EXPECT_TRUE(f.logic->hoverEnabled());
}

// A second click acts straight away and not in the next frame, which is why the surface shows its
// own makeCurrent and doneCurrent pair around the zoom. No pick may stay pending, or the next
// frame would change the selection.
TEST(OpenGLViewModelTest, DoubleClickZoomsToTheModelsAndPicksNothing) {
  ViewFixture f;
  f.logic->mouseDown({5, 5}, 2);
  EXPECT_EQ(f.viewer->count(QStringLiteral("zoomToExtends")), 1);
  EXPECT_FALSE(f.logic->selectObjectRequested());
  EXPECT_EQ(f.surface.calls, (QStringList{QStringLiteral("makeCurrent"), QStringLiteral("doneCurrent")}));
}

// A drag over the full height or width of the view is worth 180 degrees: 150 of 200 points gives
// 135, 10 of 200 gives 9, and 200 of 400 gives 90. The stored tilt must be the limited one. Had
// -135 been kept, the 10 points back would give -126, still held at -90, instead of -81.
TEST(OpenGLViewModelTest, PlateTiltStopsAtTheSideViewAndComesBackAtOnce) {
  ViewFixture f;  // 400 by 200 points
  f.logic->rightMouseDown({100, 100});
  // 150 points up turns -135 degrees: held at -90.
  f.logic->rightMouseDragged({100, 250}, false, 0, -150);
  EXPECT_EQ(f.viewer->calls.constLast(), QStringLiteral("setPlatformAngles -90,0,0"));
  // Back down by 10 points: 9 degrees from the limit, no dead zone.
  f.logic->rightMouseDragged({100, 240}, false, 0, 10);
  EXPECT_EQ(f.viewer->calls.constLast(), QStringLiteral("setPlatformAngles -81,0,0"));
  // Sideways 200 points turns 90 degrees about Z.
  f.logic->rightMouseDragged({300, 240}, false, 200, 0);
  EXPECT_EQ(f.viewer->calls.constLast(), QStringLiteral("setPlatformAngles -81,0,90"));
  f.logic->rightMouseUp();
  EXPECT_EQ(f.viewer->calls.constLast(), QStringLiteral("endRotatePlatform"));
}

// With the option flag set, the sign of dy picks the zoom and any sideways part cancels it.
// Comparing the whole list also shows that the diagonal and the motionless case do not fall
// through to tilting the plate.
TEST(OpenGLViewModelTest, OptionDragZoomsOnlyOnPurelyVerticalMoves) {
  ViewFixture f;
  struct Case {
    double dx, dy;
    const char* expected;
  };
  for (const Case& c : {Case{0, 3, "zoomOut"}, Case{0, -3, "zoomIn"}, Case{2, 3, nullptr}, Case{0, 0, nullptr}}) {
    f.viewer->clear();
    f.logic->rightMouseDragged({0, 0}, true, c.dx, c.dy);
    EXPECT_EQ(f.viewer->calls, c.expected ? QStringList{QString::fromLatin1(c.expected)} : QStringList{});
  }
}

// The pan is 20 times the share of the view that was crossed: 10 of 400 points is 0.025 and gives
// 0.5, while 10 of 200 is 0.05 and gives 1, with its sign turned for y. Drags before the button
// press must be ignored.
TEST(OpenGLViewModelTest, MiddleDragPansByTheViewsShare) {
  ViewFixture f;  // 400 by 200 points
  f.logic->otherMouseDragged(10, 0);
  EXPECT_EQ(f.viewer->count(QStringLiteral("panPlatform")), 0);  // not pressed
  f.logic->otherMouseDown();
  f.logic->otherMouseDragged(10, 0);
  f.logic->otherMouseDragged(0, 10);
  f.logic->otherMouseUp();
  EXPECT_EQ(f.viewer->calls, (QStringList{QStringLiteral("startPan"), QStringLiteral("panPlatform 0.5,0"),
                                          QStringLiteral("panPlatform 0,-1"), QStringLiteral("endPan")}));
}

TEST(OpenGLViewModelTest, ScrollZoomsOutsideScaleAndRotateModeAndAlwaysTellsTheDelegateFirst) {
  ViewFixture f;
  // A delta of zero is not skipped: it takes the zoom-in branch, and a positive delta zooms out.
  f.logic->scrollWheel({0.0, 0});
  f.logic->scrollWheel({2.0, 0});
  EXPECT_EQ(f.viewer->calls, (QStringList{QStringLiteral("zoomIn"), QStringLiteral("zoomOut")}));
  f.logic->setScaleEnabled(true);
  f.viewer->clear();
  f.logic->scrollWheel({2.0, OpenGLViewModel::kMomentumBegan});
  EXPECT_TRUE(f.viewer->calls.isEmpty());
  // Three scrolls were made and three reports are expected, so the delegate hears of the one in
  // scale mode as well, although it leaves the viewer alone.
  EXPECT_EQ(f.delegate.calls.count(QStringLiteral("scrollEvent")), 3);
}

// The third number of the expand calls repeats the y of that drag point, 4 and then 6. The release
// at 7,8 passes its own position but keeps the 6 of the last drag. No frame runs, so these calls
// come straight from the mouse handlers.
TEST(OpenGLViewModelTest, PaintDragGrowsOneRegionAndEndsAtTheLastDragPoint) {
  ViewFixture f;
  f.logic->setPaintMode(true);
  EXPECT_FALSE(f.logic->hoverEnabled());
  f.logic->mouseDown({1, 2}, 1);
  f.logic->mouseDragged({3, 4});
  f.logic->mouseDragged({5, 6});
  f.logic->mouseUp({7, 8});
  EXPECT_FALSE(f.logic->selectObjectRequested());
  EXPECT_EQ(
      f.viewer->calls,
      (QStringList{QStringLiteral("beginCreaseSelect 1,2,0"), QStringLiteral("expandCreaseSelect 3,4,4,0"),
                   QStringLiteral("expandCreaseSelect 5,6,6,0"), QStringLiteral("finalizeCreaseSelect 7,8,6,0")}));
  f.logic->setPaintMode(false);
  // Leaving paint mode asks for a pick by itself, with no click in between, and turns hovering
  // back on.
  EXPECT_TRUE(f.logic->selectObjectRequested());
  EXPECT_TRUE(f.logic->hoverEnabled());
}

// Unlike a click outside move mode, the press picks at once, without a frame, because the drag
// must know whether it holds a model. The object starts from the press point 10,10, and one start
// and commit pair encloses all three moves.
TEST(OpenGLViewModelTest, AMoveModeDragIsOneRecordedPointerMove) {
  ViewFixture f;
  // Index 0 is a real hit. Code that took zero for nothing would record no move here.
  f.viewer->pickAnswer = 0;
  f.logic->setMoveEnabled(true);
  f.viewer->clear();
  f.logic->mouseDown({10, 10}, 1);
  f.logic->mouseDragged({20, 10});
  f.logic->mouseDragged({30, 10});
  f.logic->mouseUp({30, 10});
  EXPECT_EQ(f.viewer->calls, (QStringList{
                                 QStringLiteral("selectObjectAtPointerPosition 10,10"),
                                 QStringLiteral("startRecordingTransforms"),
                                 QStringLiteral("resize 400,200"),
                                 QStringLiteral("startMoveObjectOnPointerPosition 10,10"),
                                 QStringLiteral("moveObjectOnPointerPosition 10,10"),
                                 QStringLiteral("moveObjectOnPointerPosition 20,10"),
                                 QStringLiteral("moveObjectOnPointerPosition 30,10"),
                                 QStringLiteral("endMoveObjectOnPointerPosition"),
                                 QStringLiteral("commitRecorderTransforms"),
                             }));
  EXPECT_EQ(f.delegate.calls.count(QStringLiteral("commitRecorderTransforms")), 1);

  // A drag that starts on empty bed moves nothing and records nothing.
  f.viewer->clear();
  f.viewer->pickAnswer = -1;
  f.logic->mouseDown({90, 90}, 1);
  f.logic->mouseDragged({95, 90});
  f.logic->mouseUp({95, 90});
  EXPECT_EQ(f.viewer->count(QStringLiteral("startRecordingTransforms")), 0);
  EXPECT_EQ(f.viewer->count(QStringLiteral("moveObjectOnPointerPosition")), 0);
}

// Direction 1 keeps the sign of the angle, while both -1 and 0 turn it round. Axes 1 to 3 reach
// the viewer; axis 4 rotates nothing, yet the view is still drawn.
TEST(OpenGLViewModelTest, RotationsTurnByTheSignedAngleAboutTheirAxis) {
  ViewFixture f;
  struct Case {
    float angle;
    int direction, axis;
    const char* expected;
  };
  for (const Case& c : {Case{30, 1, 1, "rotateSelectedObjects 30,1"}, Case{30, -1, 2, "rotateSelectedObjects -30,2"},
                        Case{30, 0, 3, "rotateSelectedObjects -30,3"}, Case{30, 1, 4, nullptr}}) {
    f.viewer->clear();
    f.logic->rotateObjectByAngle(c.angle, c.direction, c.axis);
    const QStringList expected = c.expected ? QStringList{QString::fromLatin1(c.expected), QStringLiteral("renderView")}
                                            : QStringList{QStringLiteral("renderView")};
    EXPECT_EQ(f.viewer->calls, expected) << c.axis;
  }
}

TEST(OpenGLViewModelTest, ModesAreExclusiveAndTurningOneOffLeavesTheViewersMode) {
  ViewFixture f;
  f.logic->setScaleEnabled(true);
  f.logic->setRotateEnabled(true, 2);
  EXPECT_FALSE(f.logic->scaleEnabled());
  EXPECT_TRUE(f.logic->rotateEnabled());
  EXPECT_EQ(f.logic->fetchRotationAxis(), 2);
  f.logic->setRotateEnabled(false, 2);
  // Scale sends mode 3 and rotate mode 4. Switching rotate off adds no third call, so the viewer
  // stays in mode 4 until another mode is set.
  EXPECT_EQ(f.viewer->calls, (QStringList{QStringLiteral("setMode 3"), QStringLiteral("setMode 4")}));
  // Outside move mode a numeric move only shows the view.
  f.logic->moveObjectWithValue(1, 2);
  EXPECT_EQ(f.viewer->count(QStringLiteral("translateSelectedObjects")), 0);
}

TEST(OpenGLViewModelTest, ThePrintFilePicturesAreDrawnAndReadInTheirOwnFramebuffers) {
  for (const double scale : {1.0, 2.0}) {
    ViewFixture f(scale);
    f.logic->resizeOpenGLView(640, 480);
    // The third picture zooms to the models, so the earlier zoom has to be saved first and put
    // back last. The 63 returning at the end of the list proves it.
    f.viewer->zoom = 63.0f;
    f.viewer->calls.clear();
    f.logic->generateZPBImagesForModel();
    // The second picture has its side divided by the scale, 156 / 2 = 78, while the other two stay
    // at 300 on both scales.
    const int bmp = scale == 1.0 ? 156 : 78;
    // Nothing drawn as selected or under the pointer; the view's size and
    // zoom back at the end.
    EXPECT_EQ(
        f.viewer->calls,
        (QStringList{QStringLiteral("deselectAllObjects"), QStringLiteral("endHover"), QStringLiteral("resize 300,300"),
                     QStringLiteral("changeProjectionToOrthographic"), QStringLiteral("renderThumbnailForZPB 1,1"),
                     QStringLiteral("resize %1,%1").arg(bmp), QStringLiteral("changeProjectionToOrthographic"),
                     QStringLiteral("renderThumbnailForZPB 1,1"), QStringLiteral("resize 300,300"),
                     QStringLiteral("changeProjectionToPerspective"), QStringLiteral("zoomToExtends"),
                     QStringLiteral("renderThumbnailForZPB 7,0"), QStringLiteral("resize 640,480"),
                     QStringLiteral("setZoomPercentage 63")}));
    // The deselection is reported through a posted message like any pick, so it arrives as -1 only
    // once the messages run.
    for (auto& message : f.posted) message();
    ASSERT_FALSE(f.delegate.selections.empty());
    EXPECT_EQ(f.delegate.selections.back(), -1);
    ASSERT_EQ(f.delegate.pictures.size(), 3u);
    EXPECT_EQ(f.delegate.pictures[0].width, 300);
    EXPECT_TRUE(f.delegate.pictures[0].flipped);
    EXPECT_EQ(f.delegate.pictures[1].width, bmp);
    EXPECT_FALSE(f.delegate.pictures[1].flipped);
    EXPECT_EQ(f.delegate.pictures[2].height, 300);
    EXPECT_EQ(f.surface.calls.count(QStringLiteral("endImage")), 3);
    EXPECT_FLOAT_EQ(f.logic->getObjectFillHeight(), 0.5f);
  }
}

TEST(OpenGLViewModelTest, WithoutAContextNoPictureIsRead) {
  ViewFixture f;
  f.surface.canBeCurrent = false;
  f.logic->generateZPBImagesForModel();
  EXPECT_EQ(f.viewer->count(QStringLiteral("renderThumbnailForZPB")), 0);
  // The delegate is still called for all three pictures without a context, so whoever receives
  // them must cope with a null image.
  ASSERT_EQ(f.delegate.pictures.size(), 3u);
  EXPECT_TRUE(f.delegate.pictures[0].isNull());
}

// There is no factory, no way to post and no initGL. Even the double click and the zoom, which
// normally make the context current at once, must turn back before they touch the surface, and an
// export reports 0.
TEST(OpenGLViewModelTest, InputBeforeTheViewerExistsReachesNoViewer) {
  FakeViewerSurface surface;
  OpenGLViewModel logic(surface, nullptr, nullptr);
  logic.mouseDown({1, 1}, 2);
  logic.zoomIn();
  logic.drawView();
  EXPECT_EQ(logic.exportToStlFilePath(QStringLiteral("/x"), QStringLiteral("y")), 0);
  EXPECT_TRUE(surface.calls.isEmpty());
}

}  // namespace

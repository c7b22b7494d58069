// The print tab's object tools over a recording viewer on a clock moved by
// hand: the repeating step buttons and the arrow keys (one undo step per
// press or hold), typed values, the scale warnings, the tool switches from
// the toolbar, the tab and the menu, the rotation axis, scroll runs, and
// removal from both lists of models.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>

#include "app/core/print/PrintTabViewController.h"
#include "app/core/shelf/ShelfModel.h"
#include "tests/app/core/print/print_tab_fixture.h"

namespace {

using std::chrono::milliseconds;
using Manip = ObjectManipulationViewController;
using Sender = PrintTabObjectTools::Sender;

// Logs popovers opening and closing in one list, which shows their order. The tools' change
// notices are left out, as they would get into the exact lists the tests compare.
class RecordingToolsScreen : public ObjectToolsScreen {
 public:
  QStringList calls;
  void showManipulationPopover(ObjectManipulationViewController& controller) override {
    calls.append(QStringLiteral("show %1").arg(controller.kind()));
  }
  void closeManipulationPopover() override { calls.append(QStringLiteral("close")); }
  void toolsChanged() override {}
};

struct ToolsFixture : TabFixture {
  ToolsFixture() { tools.setScreen(&toolsScreen); }
  // The tool's popover, opened from the toolbar.
  Manip& open(PrintTabObjectTools::Tool tool) {
    if (tool == PrintTabObjectTools::Move) tools.moveClicked(Sender::Toolbar);
    if (tool == PrintTabObjectTools::Scale) tools.scaleClicked(Sender::Toolbar);
    if (tool == PrintTabObjectTools::Rotate) tools.rotateClicked(Sender::Toolbar);
    EXPECT_TRUE(tools.popoverOpen());
    viewer->clear();
    return *tools.objManip();
  }
  // A start and a commit enclose one undo step, so comparing the two counts tells how many steps
  // were made and whether one is still open.
  qsizetype starts() const { return viewer->count(QStringLiteral("startRecordingTransforms")); }
  qsizetype commits() const { return viewer->count(QStringLiteral("commitRecorderTransforms")); }

  RecordingToolsScreen toolsScreen;
};

TEST_F(ToolsFixture, HoldingMoveRightStepsEveryTickAndIsOneUndoStep) {
  Manip& move = open(PrintTabObjectTools::Move);
  StepButton& right = *move.button(Manip::Right);
  constexpr int kTicks = 7;
  right.press();
  // The press itself makes the first step and each interval one more: 1 + 6 gives the 7 of kTicks.
  scheduler.advance(StepButton::kInterval * (kTicks - 1));
  EXPECT_EQ(viewer->calls.filter(QStringLiteral("translateSelectedObjects")),
            QStringList(kTicks, QStringLiteral("translateSelectedObjects 1,0")));
  EXPECT_EQ(starts(), 1);
  EXPECT_EQ(commits(), 0);
  // Set before the release, so that the undo state read after the commit has a depth to reflect.
  viewer->undoDepth = 1;
  right.release(true);
  EXPECT_EQ(commits(), 1);
  EXPECT_FALSE(right.isOn());
  EXPECT_TRUE(logic.isUndoEnabled());
  // Released, it steps no more.
  scheduler.advance(StepButton::kInterval * 4);
  EXPECT_EQ(viewer->count(QStringLiteral("translateSelectedObjects")), kTicks);
}

TEST_F(ToolsFixture, AReleaseOutsideCommitsNothingAndTheNextPressContinuesTheRun) {
  Manip& move = open(PrintTabObjectTools::Move);
  move.button(Manip::Left)->press();
  scheduler.advance(StepButton::kInterval);
  move.button(Manip::Left)->release(false);
  scheduler.advance(StepButton::kInterval * 3);
  // One step from the press and one from the single interval; the three intervals after the
  // release add none.
  EXPECT_EQ(viewer->count(QStringLiteral("translateSelectedObjects")), 2);
  EXPECT_EQ(commits(), 0);
  // A release outside the button ends the repeating but not the recording, which waits for the
  // next press or for the popover to close.
  EXPECT_TRUE(move.recordingOpen());
  move.button(Manip::Top)->press();
  move.button(Manip::Top)->release(true);
  EXPECT_EQ(
      viewer->calls.filter(QStringLiteral("translateSelectedObjects")),
      (QStringList{QStringLiteral("translateSelectedObjects -1,0"), QStringLiteral("translateSelectedObjects -1,0"),
                   QStringLiteral("translateSelectedObjects 0,1")}));
  // The press on Top finds the recording open and starts no second one, so moves by two different
  // buttons end up in a single undo step.
  EXPECT_EQ(starts(), 1);
  EXPECT_EQ(commits(), 1);
}

TEST_F(ToolsFixture, EachStepButtonMakesItsStep) {
  struct Case {
    PrintTabObjectTools::Tool tool;
    Manip::Step step;
    const char* call;
  };
  // Left turns by a positive angle and right by a negative one. The second number of a rotation is
  // its axis, here 3, which is what a fresh popover uses before any axis is chosen.
  const Case cases[] = {
      {PrintTabObjectTools::Move, Manip::Left, "translateSelectedObjects -1,0"},
      {PrintTabObjectTools::Move, Manip::Right, "translateSelectedObjects 1,0"},
      {PrintTabObjectTools::Move, Manip::Top, "translateSelectedObjects 0,1"},
      {PrintTabObjectTools::Move, Manip::Bottom, "translateSelectedObjects 0,-1"},
      {PrintTabObjectTools::Rotate, Manip::RotateLeft, "rotateSelectedObjects 5,3"},
      {PrintTabObjectTools::Rotate, Manip::RotateRight, "rotateSelectedObjects -5,3"},
      {PrintTabObjectTools::Scale, Manip::ScaleUp, "scaleByPercentage 5"},
      {PrintTabObjectTools::Scale, Manip::ScaleDown, "scaleByPercentage -5"},
  };
  for (const Case& c : cases) {
    // Turns off the tool of the row before, so that each row gets a popover of its own.
    tools.disableTransformSelection();
    Manip& popover = open(c.tool);
    ASSERT_NE(popover.button(c.step), nullptr) << c.call;
    popover.button(c.step)->press();
    popover.button(c.step)->release(true);
    EXPECT_TRUE(viewer->calls.contains(QString::fromLatin1(c.call)))
        << c.call << ": " << viewer->calls.join(' ').toStdString();
    // Exactly one of each, since open() cleared the viewer for this row.
    EXPECT_EQ(starts(), 1) << c.call;
    EXPECT_EQ(commits(), 1) << c.call;
  }
}

TEST_F(ToolsFixture, ArrowKeysStepWhileThePopoverIsOpenAndAHoldIsOneUndoStep) {
  using Arrow = Manip::Arrow;
  struct Case {
    PrintTabObjectTools::Tool tool;
    Arrow arrow;
    const char* call;  // none: the arrow does nothing in this popover
  };
  // Moving takes all four arrows, turning only left and right, and scaling only up and down. The
  // rows without a call make sure the other arrows are ignored.
  const Case cases[] = {
      {PrintTabObjectTools::Move, Arrow::Up, "translateSelectedObjects 0,1"},
      {PrintTabObjectTools::Move, Arrow::Down, "translateSelectedObjects 0,-1"},
      {PrintTabObjectTools::Move, Arrow::Left, "translateSelectedObjects -1,0"},
      {PrintTabObjectTools::Move, Arrow::Right, "translateSelectedObjects 1,0"},
      {PrintTabObjectTools::Rotate, Arrow::Up, nullptr},
      {PrintTabObjectTools::Rotate, Arrow::Down, nullptr},
      {PrintTabObjectTools::Rotate, Arrow::Left, "rotateSelectedObjects 5,3"},
      {PrintTabObjectTools::Rotate, Arrow::Right, "rotateSelectedObjects -5,3"},
      {PrintTabObjectTools::Scale, Arrow::Up, "scaleByPercentage 5"},
      {PrintTabObjectTools::Scale, Arrow::Down, "scaleByPercentage -5"},
      {PrintTabObjectTools::Scale, Arrow::Left, nullptr},
      {PrintTabObjectTools::Scale, Arrow::Right, nullptr},
  };
  for (const Case& c : cases) {
    tools.disableTransformSelection();
    Manip& popover = open(c.tool);
    ASSERT_TRUE(popover.trackingKeys());
    // A held key: three key-downs (the first and two repeats), one key-up.
    for (int down = 0; down < 3; ++down) popover.keyDown(c.arrow);
    popover.keyUp(c.arrow);
    // For an arrow without a call this stays an empty string, which matches no logged entry, so
    // the expected count is 0.
    const QString call = c.call ? QString::fromLatin1(c.call) : QString();
    EXPECT_EQ(viewer->calls.count(call), c.call ? 3 : 0) << viewer->calls.join(' ').toStdString();
    // An ignored arrow must not open a recording either, or an empty undo step would follow.
    EXPECT_EQ(starts(), c.call ? 1 : 0);
    EXPECT_EQ(commits(), c.call ? 1 : 0);
  }
  // Once the popover is closed the keys do nothing.
  tools.closePopOverScale();
  viewer->clear();
  // The last row left the scale tool on, so its controller still exists after the popover has
  // closed, and Up would scale if keys were still followed.
  tools.objManip()->keyDown(Arrow::Up);
  EXPECT_TRUE(viewer->calls.isEmpty());
}

TEST_F(ToolsFixture, ClosingThePopoverCommitsARunStillOpenAndEndsThePress) {
  Manip& scale = open(PrintTabObjectTools::Scale);
  // Never released: the popover closes under a pressed button, which must neither go on stepping
  // nor leave the recording open.
  scale.button(Manip::ScaleUp)->press();
  scheduler.advance(StepButton::kInterval);
  EXPECT_EQ(commits(), 0);
  viewer->undoDepth = 1;
  logic.mouseeDown(1);  // another selection from the list closes the popover
  EXPECT_FALSE(tools.popoverOpen());
  EXPECT_EQ(toolsScreen.calls.constLast(), QStringLiteral("close"));
  EXPECT_EQ(commits(), 1);
  EXPECT_TRUE(logic.isUndoEnabled());
  scheduler.advance(StepButton::kInterval * 3);
  // The press and the one interval before the close; the three intervals after it add nothing.
  EXPECT_EQ(viewer->count(QStringLiteral("scaleByPercentage")), 2);
  EXPECT_EQ(starts(), 1);
  // The tool stays on; closing it commits nothing more.
  EXPECT_TRUE(tools.scaleEnabled());
  tools.disableTransformSelection();
  // The run was already committed when the popover closed, and a second commit would add an undo
  // step with nothing in it.
  EXPECT_EQ(commits(), 1);
}

TEST_F(ToolsFixture, TypedValuesThatAreNoSizeOrNoNumberDoNothing) {
  Manip& scale = open(PrintTabObjectTools::Scale);
  for (const char* text : {"0", "-50", "100", "abc", "", "nan", "inf", "1e300"}) {
    viewer->clear();
    EXPECT_FALSE(scale.applyScale(QString::fromLatin1(text))) << text;
    // Refused text does not even start a recording, so no empty undo step is left behind.
    EXPECT_TRUE(viewer->calls.isEmpty()) << text;
  }
  tools.disableTransformSelection();
  Manip& rotate = open(PrintTabObjectTools::Rotate);
  EXPECT_FALSE(rotate.applyRotate(QStringLiteral("ten")));
  tools.disableTransformSelection();
  Manip& move = open(PrintTabObjectTools::Move);
  // A decimal comma is not read as a number, so this does not move by 1 or by 1.5.
  EXPECT_FALSE(move.applyMove(QStringLiteral("1,5")));
  EXPECT_TRUE(viewer->calls.isEmpty());
}

TEST_F(ToolsFixture, TypedScaleIsAPercentageOfThePresentSizeAndRefreshesTheExtents) {
  Manip& scale = open(PrintTabObjectTools::Scale);
  // What the viewer will answer when it is asked for the extents after the scaling.
  viewer->referenceValues = {15.0, 30.0, 45.0};
  EXPECT_TRUE(scale.applyScale(QStringLiteral(" 150 ")));
  // The viewer takes a change, not a size: 150 typed is sent as 150 - 100 = 50. The extents are
  // read after the scaling but before it is ended, and the recording encloses it all.
  EXPECT_EQ(viewer->calls,
            (QStringList{QStringLiteral("startRecordingTransforms"), QStringLiteral("startScaleSelectedObjects"),
                         QStringLiteral("scaleByPercentage 50"), QStringLiteral("getDisplayExtends"),
                         QStringLiteral("endScaleSelectedObjects"), QStringLiteral("commitRecorderTransforms")}));
  EXPECT_EQ(scale.extends(), (std::array<double, 3>{15.0, 30.0, 45.0}));
  // The history keeps the text without its surrounding spaces.
  EXPECT_EQ(scale.scaleHistory(), QStringList{QStringLiteral("150")});
  viewer->clear();
  EXPECT_TRUE(scale.applyScale(QStringLiteral("50")));
  // Below 100 the change turns negative: 50 - 100 = -50.
  EXPECT_TRUE(viewer->calls.contains(QStringLiteral("scaleByPercentage -50")));
}

TEST_F(ToolsFixture, ScaleLimitWarningsShowAndClear) {
  Manip& scale = open(PrintTabObjectTools::Scale);
  struct Case {
    int status;
    const char* warning;
  };
  // The warning depends on the status the viewer returns, not on the value asked for. Rows with
  // and without a warning alternate, so each one also shows that the text of the row before was
  // replaced or cleared; 12 stands for any other status.
  const Case cases[] = {
      {37378, "Scaling exceeding maximum supported dimension of the build plate."},
      {0, ""},
      {37380, "Scaling below minimum supported dimension of the build plate."},
      {12, ""},
  };
  for (const Case& c : cases) {
    // By a step and by a typed value alike.
    viewer->scaleAnswer = c.status;
    scale.button(Manip::ScaleUp)->press();
    scale.button(Manip::ScaleUp)->release(true);
    EXPECT_EQ(scale.warning(), QString::fromLatin1(c.warning)) << c.status;
    // Half a percent is a valid size, being above 0, so this reaches the viewer and gets the same
    // status as the step.
    scale.applyScale(QStringLiteral("0.5"));
    EXPECT_EQ(scale.warning(), QString::fromLatin1(c.warning)) << c.status;
    // The status is kept as it came, also when it brings no warning.
    EXPECT_EQ(scale.scaleValue(), c.status);
  }
}

TEST_F(ToolsFixture, TypedMovesFollowTheAxisToggleAndAnglesTurnByWholeDegrees) {
  Manip& move = open(PrintTabObjectTools::Move);
  // A fresh move popover works along X, so the typed number goes first: -2.5,0. Turning Y on turns
  // X off, and the 4 typed next goes second: 0,4.
  EXPECT_TRUE(move.applyMove(QStringLiteral("-2.5")));
  move.toggleY(true);
  EXPECT_FALSE(move.xToggle());
  EXPECT_TRUE(move.applyMove(QStringLiteral("4")));
  EXPECT_EQ(
      viewer->calls.filter(QStringLiteral("translateSelectedObjects")),
      (QStringList{QStringLiteral("translateSelectedObjects -2.5,0"), QStringLiteral("translateSelectedObjects 0,4")}));
  // Each typed value is a run of its own, unlike steps made while a button is held.
  EXPECT_EQ(commits(), 2);

  tools.disableTransformSelection();
  Manip& rotate = open(PrintTabObjectTools::Rotate);
  struct Case {
    void (Manip::*toggle)();
    int viewAxis;  // the view's rotate mode
    const char* text;
    const char* call;
  };
  // Typed angles are cut toward zero, 45.7 to 45 and -45.7 to -45. The view counts these axes from
  // 0 and the viewer from 1, so choosing x gives 0 in the view and 1 in the call.
  const Case cases[] = {
      {&Manip::zRotateToggleClicked, 2, "45.7", "rotateSelectedObjects 45,3"},
      {&Manip::xRotateToggleClicked, 0, "-45.7", "rotateSelectedObjects -45,1"},
      {&Manip::yRotateToggleClicked, 1, "90", "rotateSelectedObjects 90,2"},
  };
  for (const Case& c : cases) {
    viewer->clear();
    (rotate.*c.toggle)();
    EXPECT_EQ(view.fetchRotationAxis(), c.viewAxis);
    // Adds the three flags as numbers, so the sum is 1 only when choosing one axis has turned the
    // other two off.
    EXPECT_EQ(int(rotate.xRotateToggle()) + rotate.yRotateToggle() + rotate.zRotateToggle(), 1);
    EXPECT_TRUE(rotate.applyRotate(QString::fromLatin1(c.text)));
    EXPECT_EQ(viewer->calls.filter(QStringLiteral("rotateSelectedObjects")), QStringList{QString::fromLatin1(c.call)});
    EXPECT_EQ(starts(), 1);
    EXPECT_EQ(commits(), 1);
  }
  // The steps turn about the chosen axis too.
  viewer->clear();
  // The last row left y chosen, hence axis 2 in the call below.
  rotate.button(Manip::RotateRight)->press();
  rotate.button(Manip::RotateRight)->release(true);
  EXPECT_EQ(viewer->calls.filter(QStringLiteral("rotateSelectedObjects")),
            QStringList{QStringLiteral("rotateSelectedObjects -5,2")});
}

TEST_F(ToolsFixture, ToolSwitchesKeepOneToolAndOnePopover) {
  // Move from the toolbar: move mode, its popover under the toolbar button.
  tools.moveClicked(Sender::Toolbar);
  EXPECT_TRUE(view.moveEnabled());
  // The number is the popover's kind: 0 for move, 1 for rotate, 2 for scale.
  EXPECT_EQ(toolsScreen.calls, QStringList{QStringLiteral("show 0")});
  EXPECT_TRUE(tools.toolbarButtonOn(PrintTabObjectTools::Move));
  EXPECT_TRUE(tools.tabButtonEnabled(PrintTabObjectTools::Move));
  // The tab's other tools stay usable while one is on.
  EXPECT_TRUE(tools.tabButtonEnabled(PrintTabObjectTools::Scale));
  EXPECT_TRUE(tools.tabButtonEnabled(PrintTabObjectTools::Rotate));
  Manip* first = tools.objManip();
  // Pressed again with the popover open: it stays, the button stays on.
  tools.moveClicked(Sender::Toolbar);
  // The same object, so the second click did not build a new popover and lose a run or typed
  // history.
  EXPECT_EQ(tools.objManip(), first);
  EXPECT_TRUE(tools.popoverOpen());
  EXPECT_TRUE(tools.toolbarButtonOn(PrintTabObjectTools::Move));
  EXPECT_TRUE(first->trackingKeys());

  // Rotate while the move popover is open: it gives way to a rotate popover
  // and the view turns about axis 0 until an axis is chosen.
  tools.rotateClicked(Sender::Toolbar);
  // The close comes before the next show, so two popovers are never up at once.
  EXPECT_EQ(toolsScreen.calls,
            (QStringList{QStringLiteral("show 0"), QStringLiteral("close"), QStringLiteral("show 1")}));
  EXPECT_TRUE(view.rotateEnabled());
  EXPECT_EQ(view.fetchRotationAxis(), 0);
  EXPECT_FALSE(tools.moveEnabled());
  EXPECT_FALSE(tools.toolbarButtonOn(PrintTabObjectTools::Move));
  EXPECT_TRUE(tools.toolbarButtonOn(PrintTabObjectTools::Rotate));

  // The menu's Scale runs next on the main thread, and replaces it too.
  tools.menuscaleClicked();
  // The menu click has only queued the switch, so the old tool is still on until the scheduler
  // runs.
  EXPECT_TRUE(tools.rotateEnabled());
  scheduler.advance(milliseconds(0));
  EXPECT_TRUE(tools.scaleEnabled());
  EXPECT_TRUE(view.scaleEnabled());
  EXPECT_EQ(tools.objManip()->kind(), Manip::Scale);
  // mid(3) leaves out the three entries already checked above.
  EXPECT_EQ(toolsScreen.calls.mid(3), (QStringList{QStringLiteral("close"), QStringLiteral("show 2")}));

  // Its close button: the popover goes, the tool stays on; the tool's
  // switch then turns it off, and every tab button may be used again.
  tools.closePopOverClicked();
  EXPECT_FALSE(tools.popoverOpen());
  // The toolbar button follows the popover, not the tool, so it goes off here while the scale tool
  // itself stays on.
  EXPECT_FALSE(tools.toolbarButtonOn(PrintTabObjectTools::Scale));
  EXPECT_TRUE(tools.scaleEnabled());
  tools.scaleClicked(Sender::TabButton);
  EXPECT_FALSE(tools.scaleEnabled());
  EXPECT_FALSE(view.scaleEnabled());
  // The controller lives as long as its tool is on: it outlasts the popover and is gone once the
  // tool is switched off.
  EXPECT_EQ(tools.objManip(), nullptr);
  EXPECT_FALSE(tools.tabButtonOn(PrintTabObjectTools::Scale));
  for (auto tool : {PrintTabObjectTools::Move, PrintTabObjectTools::Scale, PrintTabObjectTools::Rotate}) {
    EXPECT_TRUE(tools.tabButtonEnabled(tool));
  }
}

TEST_F(ToolsFixture, TheAxisSegmentsChooseTheViewsRotationAxis) {
  for (int segment = 0; segment < 3; ++segment) {
    tools.rotationAlongMultipleAxis(segment);
    EXPECT_TRUE(view.rotateEnabled());
    // Segments 0, 1 and 2 give the view's axes 1, 2 and 3, whereas the toggles in the rotate
    // popover set 0 to 2.
    EXPECT_EQ(view.fetchRotationAxis(), segment + 1);
    // Looks at all three buttons for each segment, so one left on from the segment before is
    // caught.
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(tools.axisButtonOn(axis), axis == segment) << segment;
  }
}

TEST_F(ToolsFixture, AScrollRunInScaleModeIsOneUndoStep) {
  open(PrintTabObjectTools::Scale);
  // Only the sign of the delta counts, and zero counts as up: 1.0 and 0.0 each scale by 5, -2.0 by
  // -5.
  for (const double delta : {1.0, 0.0, -2.0}) {
    logic.scrollEvent({delta, 0});
    scheduler.advance(milliseconds(200));
  }
  EXPECT_EQ(viewer->calls.filter(QStringLiteral("scaleByPercentage")),
            (QStringList{QStringLiteral("scaleByPercentage 5"), QStringLiteral("scaleByPercentage 5"),
                         QStringLiteral("scaleByPercentage -5")}));
  EXPECT_EQ(starts(), 1);
  // 600 ms after the first event there is still no commit, so the events 200 ms apart belong to
  // one run.
  EXPECT_EQ(commits(), 0);
  scheduler.advance(PrintTabObjectTools::kScrollRunEnd);  // each event's end passes; one commit
  EXPECT_EQ(commits(), 1);

  // Outside scale and rotate mode a scroll only schedules its end.
  tools.disableTransformSelection();
  viewer->clear();
  logic.scrollEvent({1.0, 0});
  EXPECT_TRUE(viewer->calls.isEmpty());
  // No scale direction was taken from this scroll.
  EXPECT_EQ(tools.isScaleUP(), -1);
}

TEST_F(ToolsFixture, RotateRunsTurnRightOnANegativeDeltaAndLeftOtherwise) {
  open(PrintTabObjectTools::Rotate);
  logic.scrollEvent({-1.0, 0});
  // Zero goes with the positive side, as it does for scaling, and so turns left.
  logic.scrollEvent({0.0, 0});
  EXPECT_EQ(viewer->calls.filter(QStringLiteral("rotateSelectedObjects")),
            (QStringList{QStringLiteral("rotateSelectedObjects -5,3"), QStringLiteral("rotateSelectedObjects 5,3")}));
  // Holds the direction of the latest event, here the one with delta 0.
  EXPECT_EQ(tools.rotateLeft(), 1);
}

TEST(PrintTabToolsRemovalTest, RemovingTwoOfThreeModelsLeavesTheThirdInBothLists) {
  ShelfModel shelf;
  ScriptedAlerts alerts;
  PrintTabViewController::Context context;
  context.alerts = &alerts;
  context.shelf = &shelf;
  PrintTabViewController printTab(context);
  auto made = std::make_unique<FakeModelViewer>();
  // Kept because the unique_ptr gives up ownership to the view below; the pointer is good for as
  // long as the view holds the viewer.
  FakeModelViewer* viewer = made.get();
  FakeViewerSurface surface;
  OpenGLViewModel view(
      surface, [&made] { return std::unique_ptr<ModelViewer>(made.release()); }, nullptr);
  // The logic and the view are told of each other before initGL.
  printTab.logic().setView(&view);
  view.setDelegate(&printTab.logic());
  view.initGL();

  const auto a = model(QStringLiteral("a"));
  const auto b = model(QStringLiteral("b"));
  const auto c = model(QStringLiteral("c"));
  shelf.globalModelsList = {a, b, c};
  printTab.load3DPrintPreviewView(shelf.globalModelsList);
  // Both indexes refer to the list before the removal. Taking out a first moves c from 2 to 1, so
  // a removal that applied them one after the other from the front would miss it.
  viewer->deletedIndexes = {0, 2};
  // The answer is laid out before the click because the question is asked and answered within
  // removeClicked.
  alerts.answers = {IAlerts::kSecondButton};  // "No"
  printTab.tools().removeClicked();
  EXPECT_EQ(printTab.logic().globalListOfModels().size(), 3);
  EXPECT_EQ(alerts.asked.back().message, QStringLiteral("Are you sure you want to unload the selected models?"));
  alerts.answers = {IAlerts::kFirstButton};  // "Yes"
  printTab.tools().removeClicked();
  // Shared pointers compare by address, so this checks that the very same b is left and not a copy
  // of it.
  EXPECT_EQ(printTab.logic().globalListOfModels(), QList<std::shared_ptr<QRNModel>>{b});
  EXPECT_EQ(shelf.globalModelsList, QList<std::shared_ptr<QRNModel>>{b});
  // The view is declared after the controller and so destroyed before it; this keeps the logic
  // from holding a pointer to a view that is gone.
  printTab.logic().setView(nullptr);
}

}  // namespace

namespace {

// Goes from one tool to another through the tab's buttons, without turning the first one off by
// hand.
TEST_F(ToolsFixture, TheTabsOtherToolButtonSwitchesToItsToolWhileOneIsOn) {
  tools.moveClicked(Sender::TabButton);
  ASSERT_TRUE(tools.moveEnabled());
  ASSERT_TRUE(tools.tabButtonEnabled(PrintTabObjectTools::Rotate));
  tools.rotateClicked(Sender::TabButton);
  EXPECT_TRUE(tools.rotateEnabled());
  EXPECT_FALSE(tools.moveEnabled());
  // The view's own mode has to follow the tools, or dragging would still move the models.
  EXPECT_FALSE(view.moveEnabled());
  ASSERT_NE(tools.objManip(), nullptr);
  // The controller was replaced along with the tool, so steps and keys now turn the models.
  EXPECT_EQ(tools.objManip()->kind(), Manip::Rotate);
}

}  // namespace

// A cartridge display's gestures on a hand-moved clock (single click after
// the double-click interval, double click, drags), the texts of what it
// shows, and the animated angles of a pie slice.
#include "app/core/print/CartridgeViewModel.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "app/core/print/PieSliceAnimation.h"
#include "tests/app/fakes/fake_scheduler.h"

namespace {

using std::chrono::milliseconds;

// Writes each call as one line with its position and point, so that order, count and arguments are
// compared together.
class RecordingCartridgeDelegate : public CartridgeDelegate {
 public:
  QStringList calls;
  void cartridgeClicked(int position) override { calls.append(QStringLiteral("clicked %1").arg(position)); }
  void cartridgeDoubleClicked(int position) override { calls.append(QStringLiteral("double %1").arg(position)); }
  void cartridgeDragged(int position, QPointF at) override {
    calls.append(QStringLiteral("dragged %1 %2,%3").arg(position).arg(at.x()).arg(at.y()));
  }
  void cartridgeDragEnded(int position, QPointF at) override {
    calls.append(QStringLiteral("ended %1 %2,%3").arg(position).arg(at.x()).arg(at.y()));
  }
};

struct CartridgeFixture {
  // The view gets a function, not a number, so a test can change the interval between clicks. The
  // lambda holds this, so a fixture must stay where it was built.
  CartridgeFixture() : view(scheduler, [this] { return interval; }) {
    view.cartridgePosition = 1;
    view.delegate = &delegate;
  }
  // The scheduler, the interval and the delegate are declared before the view that uses them, and
  // so outlive it.
  FakeScheduler scheduler;
  int interval = 400;
  RecordingCartridgeDelegate delegate;
  CartridgeViewModel view;
};

TEST(CartridgeViewModelTest, SingleClickWaitsForTheDesktopIntervalAndDoubleClickReplacesIt) {
  CartridgeFixture f;
  f.view.mouseUp({5, 5}, 1);
  // One millisecond short of the 400 set in the fixture; the next advance reaches it exactly.
  f.scheduler.advance(milliseconds(399));
  EXPECT_TRUE(f.delegate.calls.isEmpty());
  f.scheduler.advance(milliseconds(1));
  EXPECT_EQ(f.delegate.calls, QStringList{QStringLiteral("clicked 1")});

  // The interval is the desktop's at the time of the click.
  f.delegate.calls.clear();
  f.interval = 250;
  f.view.mouseUp({5, 5}, 1);
  f.view.mouseUp({5, 5}, 2);
  // Runs well past the 250 ms, so a single click left pending by the first mouseUp would show up
  // beside the double one.
  f.scheduler.advance(milliseconds(1000));
  EXPECT_EQ(f.delegate.calls, QStringList{QStringLiteral("double 1")});

  // Other click counts do nothing.
  f.delegate.calls.clear();
  f.view.mouseUp({5, 5}, 3);
  f.scheduler.advance(milliseconds(1000));
  EXPECT_TRUE(f.delegate.calls.isEmpty());
}

TEST(CartridgeViewModelTest, DragsReachTheDelegateOnlyWhenEnabled) {
  CartridgeFixture f;
  // Without dragging the gesture is a click.
  EXPECT_FALSE(f.view.mouseDragged({10, 20}));
  // mouseUp answers true only when it ends a drag, as it does further down with dragging enabled.
  EXPECT_FALSE(f.view.mouseUp({10, 20}, 1));
  f.scheduler.advance(milliseconds(400));
  EXPECT_EQ(f.delegate.calls, QStringList{QStringLiteral("clicked 1")});

  f.delegate.calls.clear();
  f.view.enableDrag = true;
  EXPECT_TRUE(f.view.mouseDragged({10, 20}));  // the dropper goes up once
  EXPECT_FALSE(f.view.mouseDragged({30, 40}));
  EXPECT_TRUE(f.view.dragging());
  EXPECT_TRUE(f.view.mouseUp({35, 45}, 1));
  EXPECT_FALSE(f.view.dragging());
  // Shows that the release of a drag leaves no click waiting behind it.
  f.scheduler.advance(milliseconds(400));
  EXPECT_EQ(f.delegate.calls, (QStringList{QStringLiteral("dragged 1 10,20"), QStringLiteral("dragged 1 30,40"),
                                           QStringLiteral("ended 1 35,45")}));
}

TEST(CartridgeViewModelTest, ContentTexts) {
  CartridgeFixture f;
  struct Case {
    float percent;
    const char* text;
  };
  // The percentage is cut, not rounded: 42.9 gives 42%, so 100% is not shown before the value
  // reaches it.
  for (const Case c : {Case{0.0f, "0%"}, Case{42.9f, "42%"}, Case{100.0f, "100%"}}) {
    PieViewModel model;
    model.completePercent = c.percent;
    f.view.changeCartridgeView(model);
    EXPECT_EQ(f.view.percentageText(), QString::fromLatin1(c.text));
  }
  // The models above named no picture, so the default stands in for the empty name.
  EXPECT_EQ(f.view.backgroundImage(), QString::fromLatin1(CartridgeViewModel::kDefaultBackground));
  PieViewModel withPicture;
  withPicture.backgroundImage = QStringLiteral("/tmp/picture.png");
  f.view.changeCartridgeView(withPicture);
  EXPECT_EQ(f.view.backgroundImage(), QStringLiteral("/tmp/picture.png"));
}

TEST(PieSliceAnimationTest, EveryChangeMovesFromTheAngleOnScreen) {
  FakeScheduler clock;
  PieSliceAnimation slice([&clock] { return clock.now(); });
  slice.setEndAngle(2.0);
  // No time has passed yet, so the slice is still drawn at its old angle although the target is
  // already 2.0.
  EXPECT_DOUBLE_EQ(slice.presentationEndAngle(), 0.0);
  clock.advance(milliseconds(250));
  const double shown = slice.presentationEndAngle();
  // Easing out: more than half the way at half the time.
  EXPECT_GT(shown, 1.0);
  EXPECT_LT(shown, 2.0);

  // A new target during the move starts where the slice is shown.
  slice.setEndAngle(0.5);
  // Were the move to start from the old target instead, the slice would jump to 2.0 first.
  EXPECT_DOUBLE_EQ(slice.presentationEndAngle(), shown);
  EXPECT_DOUBLE_EQ(slice.endAngle(), 0.5);
  // The new target starts a full 500 ms of its own, whatever was left of the first move: still
  // moving at 499, done at 500.
  clock.advance(milliseconds(499));
  EXPECT_TRUE(slice.isAnimating());
  clock.advance(milliseconds(1));
  EXPECT_FALSE(slice.isAnimating());
  EXPECT_DOUBLE_EQ(slice.presentationEndAngle(), 0.5);
  EXPECT_DOUBLE_EQ(slice.presentationStartAngle(), 0.0);

  // Both ends are exact, so a move neither jumps at its start nor stops short of its target.
  EXPECT_DOUBLE_EQ(PieSliceAnimation::easeOut(0.0), 0.0);
  EXPECT_DOUBLE_EQ(PieSliceAnimation::easeOut(1.0), 1.0);
}

}  // namespace

/*
 * Turns a click from any of three places into one state change: it updates the flags behind the
 * buttons, puts the 3D view in the tool's mode and gives the tool a controller that works on that
 * view. The controller reaches the workspace back through the private host methods at the end,
 * which record transforms and read extents. Closing a popover keeps the controller, so the wheel
 * still works; switching off or changing the view destroys it. Public entry points finish their
 * changes before telling the widgets, which read the state back.
 */
#include "app/core/print/PrintTabObjectTools.h"

#include <QMetaObject>
#include <QTimer>

#include "app/core/print/OpenGLViewModel.h"
#include "app/core/print/PrintPreconditions.h"
#include "app/core/print/PrintTabModel.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/Alerts.h"
#include "app/ports/Scheduler.h"

namespace {

// The names stand in the order of the Tool values, which index them unchecked.
const char* toolName(int tool) {
  static const char* const kNames[] = {"move", "scale", "rotate"};
  return kNames[tool];
}

// Mapped by name, so the two enums need not share an order; whatever is neither Move nor Scale
// becomes Rotate.
ObjectManipulationViewController::Kind kindOf(int tool) {
  using Kind = ObjectManipulationViewController::Kind;
  return tool == PrintTabObjectTools::Move    ? Kind::Move
         : tool == PrintTabObjectTools::Scale ? Kind::Scale
                                              : Kind::Rotate;
}

}  // namespace

// The context object lives as long as the tools do. Qt drops a queued call or single shot whose
// context is gone, so a late one cannot reach a destroyed object.
PrintTabObjectTools::PrintTabObjectTools(PrintTabModel& workspace, AppScheduler* scheduler)
    : workspace_(workspace), scheduler_(scheduler), context_(std::make_unique<QObject>()) {}

PrintTabObjectTools::~PrintTabObjectTools() {
  // A run still open is committed while the workspace is there.
  objManip_.reset();
}

// Call it after the flags are settled, as the widgets may read them at once.
void PrintTabObjectTools::changed() {
  if (screen_) screen_->toolsChanged();
}

// --- Tool switches ----------------------------------------------------------

void PrintTabObjectTools::menuClicked(Tool tool) {
  QRNLogInfo(QStringLiteral("menu %1 clicked").arg(QLatin1String(toolName(tool))));
  auto run = [this, tool] { toolClicked(tool, Sender::Menu); };
  if (scheduler_) {
    scheduler_->schedule(std::chrono::milliseconds(0), context_.get(), std::move(run));
  } else {
    // Queued even on the same thread, so the switch runs after the menu's own handler has
    // returned.
    QMetaObject::invokeMethod(context_.get(), std::move(run), Qt::QueuedConnection);
  }
}

// A tool that is on with its popover closed goes off; with it open, it stays on. With Move's
// popover open, a click on Scale closes that popover and activate leaves enabled_ as {false, true,
// false}.
void PrintTabObjectTools::toolClicked(Tool tool, Sender sender) {
  static const char* const kSenders[] = {"toolbar", "tab", "menu"};
  QRNLogInfo(QStringLiteral("%1 tool tapped (%2)")
                 .arg(QLatin1String(toolName(tool)), QLatin1String(kSenders[static_cast<int>(sender)])));
  if (enabled_[tool] && !popoverOpen_) {
    switchOff(tool);
    changed();
    return;
  }
  if (popoverOpen_) {
    if (enabled_[tool]) {
      // The tool's own popover is open: it stays, and so does its button.
      toolbarOn_[tool] = true;
      changed();
      return;
    }
    // Another tool's popover gives way, whoever switched.
    closeAndForgetPopover();
  }
  activate(tool);
  changed();
}

void PrintTabObjectTools::switchOff(Tool tool) {
  // Key tracking is ended through the controller, so this comes before the reset below.
  stopKeyTracking();
  toolbarOn_[tool] = false;
  enabled_[tool] = false;
  objManip_.reset();
  popoverOpen_ = false;
  if (OpenGLViewModel* view = workspace_.view()) {
    if (tool == Move) view->setMoveEnabled(false);
    if (tool == Scale) view->setScaleEnabled(false);
    if (tool == Rotate) view->setRotateEnabled(false, 0);
  }
  // With no tool on, every tool may be chosen from the tab again.
  tabEnabled_ = {true, true, true};
}

void PrintTabObjectTools::activate(Tool tool) {
  stopKeyTracking();
  for (int each = 0; each < 3; ++each) {
    enabled_[each] = each == tool;
    // The tab's other tool buttons stay usable: one press there switches
    // to that tool, as the toolbar's buttons do.
    tabEnabled_[each] = true;
    toolbarOn_[each] = each == tool;
  }
  OpenGLViewModel* view = workspace_.view();
  if (view && tool == Move) view->setMoveEnabled(true);
  if (view && tool == Scale) view->setScaleEnabled(true);
  // Without a view the tool counts as on, but there is nothing for a controller to work on, so no
  // popover opens.
  if (popoverOpen_ || !view) return;
  if (tool == Rotate) view->setRotateEnabled(true, 0);
  // The new controller is built before the assignment destroys the previous one, whose key
  // tracking has already ended above.
  objManip_ = std::make_unique<ObjectManipulationViewController>(
      kindOf(tool), *view, static_cast<ObjectManipulationHost&>(*this), scheduler_);
  popoverOpen_ = true;
  startKeyTracking();
  if (screen_) screen_->showManipulationPopover(*objManip_);
}

void PrintTabObjectTools::startKeyTracking() {
  if (objManip_) objManip_->startTakingKeyEvents();
}

void PrintTabObjectTools::stopKeyTracking() {
  if (objManip_) objManip_->endTrackingKeyEvents();
}

// --- Closing ----------------------------------------------------------------

void PrintTabObjectTools::closeAndForgetPopover() {
  if (objManip_) objManip_->closePopOver();
  if (!popoverOpen_) return;
  // Cleared before the screen is told, so a close reported back from the widget stops at the check
  // above.
  popoverOpen_ = false;
  if (screen_) screen_->closeManipulationPopover();
}

void PrintTabObjectTools::closePopOverScale() {
  closeAndForgetPopover();
  changed();
}

void PrintTabObjectTools::closePopOverClicked() {
  closeAndForgetPopover();
  if (objManip_) {
    const ObjectManipulationViewController::Kind kind = objManip_->kind();
    toolbarOn_[kind == ObjectManipulationViewController::Move    ? Move
               : kind == ObjectManipulationViewController::Scale ? Scale
                                                                 : Rotate] = false;
  }
  changed();
}

void PrintTabObjectTools::allToolsOff() {
  // The controller has to exist for its popover to be closed, hence the reset only afterwards.
  // Callers announce the change themselves.
  closeAndForgetPopover();
  objManip_.reset();
  enabled_ = {false, false, false};
  toolbarOn_ = {false, false, false};
  tabEnabled_ = {true, true, true};
}

void PrintTabObjectTools::disableTransformSelection() {
  allToolsOff();
  // Turning every mode off sends nothing to the viewer.
  if (OpenGLViewModel* view = workspace_.view()) view->setMoveEnabled(false);
  changed();
}

void PrintTabObjectTools::viewChanged() {
  allToolsOff();
  changed();
}

// --- The rest of the tools --------------------------------------------------

void PrintTabObjectTools::rotationAlongMultipleAxis(int segment) {
  if (segment < 0 || segment > 2) return;
  // The view counts axes from 1: segment 1, the Y button, passes 2 and leaves axisButtons_ as
  // {false, true, false}.
  if (OpenGLViewModel* view = workspace_.view()) view->setRotateEnabled(true, segment + 1);
  for (int axis = 0; axis < 3; ++axis) axisButtons_[axis] = axis == segment;
  changed();
}

void PrintTabObjectTools::removeClicked() { workspace_.deleteModelWithPrompt(); }

// --- Scroll runs ------------------------------------------------------------

void PrintTabObjectTools::scrollEvent(const ScrollInput& event) {
  // Both directions are forgotten first, so only the tool that is on now has one to commit. After
  // a scroll in scale mode, a switch to rotate within the second finds rotateLeft_ at -1 and
  // rotates nothing.
  isScaleUP_ = -1;
  rotateLeft_ = -1;
  // Every event schedules its own end; an earlier one still fires, and
  // commits only what is still open.
  if (scheduler_) {
    scheduler_->schedule(kScrollRunEnd, context_.get(), [this] { scrollEnded(); });
  } else {
    QTimer::singleShot(kScrollRunEnd, context_.get(), [this] { scrollEnded(); });
  }
  if (enabled_[Scale]) {
    // A delta of -3 stores 1 and calls scaleDown(false); when the run ends, that 1 selects
    // scaleDown(true). Zero counts with the positive deltas.
    if (event.scrollingDeltaY < 0) {
      isScaleUP_ = 1;
      if (objManip_) objManip_->scaleDown(false);
    } else {
      isScaleUP_ = 2;
      if (objManip_) objManip_->scaleUp(false);
    }
  } else if (enabled_[Rotate]) {
    if (event.scrollingDeltaY < 0) {
      rotateLeft_ = 2;
      if (objManip_) objManip_->rotateRight(false);
    } else {
      rotateLeft_ = 1;
      if (objManip_) objManip_->rotateLeft(false);
    }
  }
}

void PrintTabObjectTools::scrollEnded() {
  // The tool and its controller are checked again, since either may have gone while the timer ran.
  if (enabled_[Scale] && objManip_) {
    if (isScaleUP_ == 1) objManip_->scaleDown(true);
    if (isScaleUP_ == 2) objManip_->scaleUp(true);
  }
  if (enabled_[Rotate] && objManip_) {
    if (rotateLeft_ == 1) objManip_->rotateLeft(true);
    if (rotateLeft_ == 2) objManip_->rotateRight(true);
  }
}

// --- Host -------------------------------------------------------------------

bool PrintTabObjectTools::startRecordingTransforms() { return workspace_.startRecordingTransforms(); }

bool PrintTabObjectTools::commitRecorderTransforms() { return workspace_.commitRecorderTransforms(); }

std::array<double, 3> PrintTabObjectTools::displayExtends() {
  // The getters below return stored values, so they are refreshed first.
  workspace_.getDisplayExtends();
  return {workspace_.xExtends(), workspace_.yExtends(), workspace_.zExtends()};
}

void PrintTabObjectTools::undoneOrRedone() {
  // The controller may be here with its popover closed, or absent when no tool is on.
  if (objManip_) objManip_->clearWarning();
}

void PrintTabObjectTools::moveRefused(int sides) {
  QRNLogInfo(QStringLiteral("a typed move was refused by the build plate"));
  // Without alerts the refusal is only logged.
  if (IAlerts* alerts = workspace_.alerts()) alerts->runModal(moveRefusedAlert(sides));
}

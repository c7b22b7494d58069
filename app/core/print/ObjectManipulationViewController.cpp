/*
 * Turns button presses, arrow keys and typed values into moves, rotations and scalings of the
 * selection. Held steps meet in stepAction, which opens a recording on the first one, lets runStep
 * change the view and commits on release; moveCounter_ and didStartRecordingTransforms_ carry the
 * open run between calls. Typed values bypass that path: they commit an open run first, then wrap
 * their change in a recording of their own. Moves, rotations and scalings sit between the view's
 * matching start and end calls.
 */
#include "app/core/print/ObjectManipulationViewController.h"

#include <cfloat>
#include <cmath>

#include "app/core/base/LocalizedString.h"
#include "app/core/print/OpenGLViewModel.h"
#include "app/core/print/PrintPreconditions.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/ViewerExport.h"

namespace {

// A typed scale is a percentage of the present size.
constexpr double kWholeSize = 100.0;

// The number a typed text holds; none for text that is no number the
// viewer's floats can hold.
bool readNumber(const QString& text, double* value) {
  bool ok = false;
  *value = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(*value) && std::abs(*value) <= FLT_MAX;
}

// The plate's sides a move goes toward.
int sidesToward(float dx, float dy) {
  // Only the signs count: (-1, 0) gives PlateSideLeft alone, and a part of zero adds no side.
  int sides = 0;
  if (dx < 0.0f) sides |= PlateSideLeft;
  if (dx > 0.0f) sides |= PlateSideRight;
  if (dy < 0.0f) sides |= PlateSideFront;
  if (dy > 0.0f) sides |= PlateSideBack;
  return sides;
}

}  // namespace

// Fills only the slots of the given kind; the others stay null, so code that walks buttons_ or
// asks for a button has to check.
ObjectManipulationViewController::ObjectManipulationViewController(Kind kind, OpenGLViewModel& view,
                                                                   ObjectManipulationHost& host,
                                                                   AppScheduler* scheduler)
    : kind_(kind), view_(view), host_(host) {
  auto make = [&](Step step) {
    buttons_[step] =
        std::make_unique<StepButton>(scheduler, [this, step](StepButton& sender) { stepAction(step, sender); });
  };
  switch (kind_) {
    case Move:
      for (Step step : {Left, Right, Top, Bottom}) make(step);
      break;
    case Rotate:
      make(RotateLeft);
      make(RotateRight);
      break;
    case Scale:
      make(ScaleUp);
      make(ScaleDown);
      break;
  }
}

// A run still open is committed through host_ here, so the host has to outlive the controller.
ObjectManipulationViewController::~ObjectManipulationViewController() { closePopOver(); }

// --- Steps ------------------------------------------------------------------

void ObjectManipulationViewController::step(Step which, bool released) {
  StepButton* sender = buttons_[which].get();
  if (sender) {
    sender->setOn(released);
    stepAction(which, *sender);
    return;
  }
  // A step of another kind (a scroll run of the view): the same protocol
  // over a button of its own.
  StepButton stand_in(nullptr, [](StepButton&) {});
  stand_in.setOn(released);
  stepAction(which, stand_in);
}

// An off sender means held, an on sender released. Holding Right for three steps opens one
// recording on the first, as moveCounter_ goes from 0 to 1, moves three times by 1 mm and commits
// on release: one undo step.
void ObjectManipulationViewController::stepAction(Step which, StepButton& sender) {
  for (const auto& other : buttons_) {
    if (other && other.get() != &sender) other->setOn(false);
  }
  if (!sender.isOn()) {
    if (moveCounter_ == 0) {
      didStartRecordingTransforms_ = true;
      host_.startRecordingTransforms();
      QRNLogDebug(QStringLiteral("Started recording transforms"));
      moveCounter_ = 1;
    }
    runStep(which);
    changed();
    return;
  }
  moveCounter_ = 0;
  if (didStartRecordingTransforms_) {
    host_.commitRecorderTransforms();
    QRNLogDebug(QStringLiteral("commiting recorded transforms"));
  }
  didStartRecordingTransforms_ = false;
  sender.setOn(false);
  changed();
}

void ObjectManipulationViewController::runStep(Step which) {
  switch (which) {
    case Left:
    case Right:
    case Top:
    case Bottom: {
      QRNLogDebug(QStringLiteral("translating"));
      const float dx = which == Left ? -kMoveStep : which == Right ? kMoveStep : 0.0f;
      const float dy = which == Top ? kMoveStep : which == Bottom ? -kMoveStep : 0.0f;
      view_.startMoveSelectedObjects();
      const bool moved = view_.moveObjectWithValue(dx, dy);
      view_.endMoveSelectedObjects();
      // A held button keeps stepping: the line says why nothing moves.
      warning_ = moved ? QString() : moveRefusedText(sidesToward(dx, dy));
      return;
    }
    case RotateLeft:
    case RotateRight: {
      QRNLogDebug(QStringLiteral("rotating"));
      view_.startRotate();
      // An axis of 0 means no toggle is on, and nothing is turned. Left and right share the angle
      // and differ in the direction sign.
      if (const int axis = rotationAxis()) view_.rotateObjectByAngle(kRotateStep, which == RotateLeft ? 1 : -1, axis);
      view_.endRotate();
      return;
    }
    case ScaleUp:
    case ScaleDown: {
      QRNLogDebug(QStringLiteral("scaling"));
      view_.startScaleSelectedObjects();
      scaleValue_ = view_.scaleByPercentage(which == ScaleUp ? kScaleStep : -kScaleStep);
      QRNLogDebug(QStringLiteral("scale value =%1").arg(scaleValue_));
      showScaleStatus(scaleValue_);
      view_.endScaleSelectedObjects();
      return;
    }
    case kStepCount:
      return;
  }
}

// The view's answer is either a scale value or one of the two refusal codes; whatever is not a
// refusal code clears the line.
void ObjectManipulationViewController::showScaleStatus(int status) {
  if (status == kBelowMinimum) {
    warning_ = localizedString("Scaling below minimum supported dimension of the build plate.");
  } else if (status == kAboveMaximum) {
    warning_ = localizedString("Scaling exceeding maximum supported dimension of the build plate.");
  } else {
    warning_.clear();
  }
}

void ObjectManipulationViewController::clearWarning() {
  if (warning_.isEmpty()) return;
  warning_.clear();
  changed();
}

// --- Arrow keys -------------------------------------------------------------

StepButton* ObjectManipulationViewController::buttonForArrow(Arrow arrow) const {
  switch (kind_) {
    case Move:
      return button(arrow == Arrow::Up ? Top : arrow == Arrow::Down ? Bottom : arrow == Arrow::Left ? Left : Right);
    case Rotate:
      if (arrow == Arrow::Left) return button(RotateLeft);
      if (arrow == Arrow::Right) return button(RotateRight);
      return nullptr;
    case Scale:
      if (arrow == Arrow::Up) return button(ScaleUp);
      if (arrow == Arrow::Down) return button(ScaleDown);
      return nullptr;
  }
  return nullptr;
}

void ObjectManipulationViewController::keyDown(Arrow arrow) {
  if (!trackingKeys_) return;
  StepButton* target = buttonForArrow(arrow);
  if (!target) return;
  target->setHighlighted(true);
  // The state has to be set before the action, because stepAction reads off as another step and on
  // as the release. Repeated key-downs therefore stay in one run until keyUp.
  target->setOn(false);
  target->performAction();
}

void ObjectManipulationViewController::keyUp(Arrow arrow) {
  if (!trackingKeys_) return;
  StepButton* target = buttonForArrow(arrow);
  if (!target) return;
  target->setOn(true);
  target->performAction();
  target->setHighlighted(false);
}

void ObjectManipulationViewController::endTrackingKeyEvents() { trackingKeys_ = false; }

// --- Axis toggles -----------------------------------------------------------

void ObjectManipulationViewController::toggleX(bool on) {
  xToggle_ = on;
  yToggle_ = false;
}

void ObjectManipulationViewController::toggleY(bool on) {
  yToggle_ = on;
  xToggle_ = false;
}

void ObjectManipulationViewController::rotateToggle(int index) {
  view_.setRotateEnabled(true, index);
  for (int axis = 0; axis < 3; ++axis) rotateToggles_[axis] = axis == index;
}

int ObjectManipulationViewController::rotationAxis() const {
  for (int axis = 0; axis < 3; ++axis) {
    if (rotateToggles_[axis]) return axis + 1;
  }
  return 0;
}

// --- Typed values -----------------------------------------------------------

bool ObjectManipulationViewController::applyMove(const QString& text) {
  double value = 0.0;
  if (!readNumber(text, &value)) return false;
  commitOpenRun();  // a run a held key left open is its own undo step
  host_.startRecordingTransforms();
  view_.startMoveSelectedObjects();
  xTranslateValue_ = yTranslateValue_ = static_cast<float>(value);
  // Refused sides are gathered here and told only after the recording is committed. With X chosen,
  // a refused "-300" gives PlateSideLeft.
  int refused = 0;
  if (xToggle_ && !view_.moveObjectWithValue(xTranslateValue_, 0.0f)) refused |= sidesToward(xTranslateValue_, 0.0f);
  if (yToggle_ && !view_.moveObjectWithValue(0.0f, yTranslateValue_)) refused |= sidesToward(0.0f, yTranslateValue_);
  view_.endMoveSelectedObjects();
  host_.commitRecorderTransforms();
  // A typed refusal goes to moveRefused, not to the warning line, so the line is emptied in either
  // case.
  warning_.clear();
  changed();
  if (refused) host_.moveRefused(refused);
  return true;
}

bool ObjectManipulationViewController::applyRotate(const QString& text) {
  double value = 0.0;
  if (!readNumber(text, &value)) return false;
  // Whole degrees, cut toward zero.
  const double whole = std::trunc(value);
  commitOpenRun();
  host_.startRecordingTransforms();
  view_.startRotate();
  // "-12.7" is cut to -12. The sign stays in the angle, so the direction below is fixed at 1,
  // unlike in runStep.
  xRotateValue_ = static_cast<float>(whole);
  for (int axis = 0; axis < 3; ++axis) {
    if (!rotateToggles_[axis]) continue;
    view_.setRotateEnabled(true, axis + 1);
    view_.rotateObjectByAngle(xRotateValue_, 1, axis + 1);
  }
  view_.endRotate();
  host_.commitRecorderTransforms();
  changed();
  return true;
}

bool ObjectManipulationViewController::applyScale(const QString& text) {
  double percent = 0.0;
  // A size of nothing or less than nothing cannot be printed: nothing
  // happens, as for text that is no number and for no change.
  if (!readNumber(text, &percent) || percent <= 0.0 || percent - kWholeSize == 0.0) return false;
  // Reached only for an accepted value: rejected text leaves a held run open.
  commitOpenRun();
  host_.startRecordingTransforms();
  view_.startScaleSelectedObjects();
  // The view takes the change, not the size: "150" becomes +50 and "80" becomes -20.
  scaleValue_ = view_.scaleByPercentage(static_cast<float>(percent - kWholeSize));
  QRNLogDebug(QStringLiteral("scale value=%1").arg(scaleValue_));
  showScaleStatus(scaleValue_);
  refreshExtends(text.trimmed());
  view_.endScaleSelectedObjects();
  host_.commitRecorderTransforms();
  changed();
  return true;
}

void ObjectManipulationViewController::refreshExtends(const QString& text) {
  const std::array<double, 3> extents = host_.displayExtends();
  xExtends_ = extents[0];
  yExtends_ = extents[1];
  zExtends_ = extents[2];
  xScaleArrayValue_.append(text);
  yScaleArrayValue_.append(text);
  zScaleArrayValue_.append(text);
  sliderValue_ = 0.0;
  QRNLogDebug(QStringLiteral("scale changed"));
  QRNLogDebug(QStringLiteral("scaled Values x=%1 y=%2 z=%3 ").arg(xExtends_).arg(yExtends_).arg(zExtends_));
}

// --- Closing ----------------------------------------------------------------

void ObjectManipulationViewController::closePopOver() {
  // Buttons and keys are stopped before the commit, as a step after it would find moveCounter_ at
  // 0 and open a new recording.
  for (const auto& each : buttons_) {
    if (each) each->cancel();
  }
  trackingKeys_ = false;
  commitOpenRun();
}

// The flag is cleared before the host is called, so a call back into this method cannot commit
// twice. With the counter at 0, the next held step starts a new run even if its button was never
// released.
void ObjectManipulationViewController::commitOpenRun() {
  moveCounter_ = 0;
  if (didStartRecordingTransforms_) {
    didStartRecordingTransforms_ = false;
    host_.commitRecorderTransforms();
    QRNLogDebug(QStringLiteral("commiting recorded transforms"));
  }
}

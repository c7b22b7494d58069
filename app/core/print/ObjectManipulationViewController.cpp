#include "app/core/print/ObjectManipulationViewController.h"

#include <cmath>

#include "app/Source/Common/Logging/QRNLogging.h"
#include "app/core/print/OpenGLViewLogic.h"
#include "app/core/shell/QRNLocalizedString.h"

namespace {
// A typed scale is a percentage of the present size.
constexpr double kWholeSize = 100.0;
}  // namespace

ObjectManipulationViewController::ObjectManipulationViewController(Kind kind, OpenGLViewLogic& view,
                                                                   ObjectManipulationHost& host)
    : kind_(kind), view_(view), host_(host) {}

ObjectManipulationViewController::~ObjectManipulationViewController() { closePopOver(); }

void ObjectManipulationViewController::beginStep() {
  if (recording_) return;
  recording_ = true;
  host_.startRecordingTransforms();
  QRNLogDebug(QStringLiteral("Started recording transforms"));
}

void ObjectManipulationViewController::release() {
  if (!recording_) return;
  recording_ = false;
  host_.commitRecorderTransforms();
  QRNLogDebug(QStringLiteral("commiting recorded transforms"));
}

void ObjectManipulationViewController::translate(float dx, float dy, bool released) {
  if (released) return release();
  beginStep();
  view_.startMoveSelectedObjects();
  view_.moveObjectWithValue(dx, dy);
  view_.endMoveSelectedObjects();
}

void ObjectManipulationViewController::setRotationAxis(int axis) {
  if (axis < 1 || axis > 3) return;
  axis_ = axis;
  view_.setRotateEnabled(true, axis);
}

void ObjectManipulationViewController::rotate(int direction, bool released) {
  if (released) return release();
  beginStep();
  view_.startRotate();
  view_.rotateObjectByAngle(kRotateStep, direction, axis_);
  view_.endRotate();
}

void ObjectManipulationViewController::showScaleStatus(int status) {
  if (status == kBelowMinimum) {
    warning_ = localizedString("Scaling below minimum supported dimension of the build plate.");
  } else if (status == kAboveMaximum) {
    warning_ = localizedString("Scaling exceeding maximum supported dimension of the build plate.");
  } else {
    warning_.clear();
  }
}

void ObjectManipulationViewController::scale(float percent, bool released) {
  if (released) return release();
  beginStep();
  view_.startScaleSelectedObjects();
  showScaleStatus(view_.scaleByPercentage(percent));
  view_.endScaleSelectedObjects();
}

bool ObjectManipulationViewController::applyMove(const QString& text, bool alongX) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) return false;
  release();
  host_.startRecordingTransforms();
  view_.startMoveSelectedObjects();
  view_.moveObjectWithValue(alongX ? static_cast<float>(value) : 0.0f, alongX ? 0.0f : static_cast<float>(value));
  view_.endMoveSelectedObjects();
  host_.commitRecorderTransforms();
  return true;
}

bool ObjectManipulationViewController::applyRotate(const QString& text) {
  bool ok = false;
  const int degrees = text.trimmed().toInt(&ok);
  if (!ok) return false;
  release();
  host_.startRecordingTransforms();
  view_.startRotate();
  view_.setRotateEnabled(true, axis_);
  view_.rotateObjectByAngle(static_cast<float>(degrees), 1, axis_);
  view_.endRotate();
  host_.commitRecorderTransforms();
  return true;
}

bool ObjectManipulationViewController::applyScale(const QString& text) {
  bool ok = false;
  const double percent = text.trimmed().toDouble(&ok);
  // A size of nothing or less than nothing cannot be printed: nothing
  // happens, as for text that is no number and for no change.
  if (!ok || !std::isfinite(percent) || percent <= 0.0 || percent == kWholeSize) return false;
  release();
  host_.startRecordingTransforms();
  view_.startScaleSelectedObjects();
  showScaleStatus(view_.scaleByPercentage(static_cast<float>(percent - kWholeSize)));
  view_.endScaleSelectedObjects();
  host_.commitRecorderTransforms();
  return true;
}

void ObjectManipulationViewController::closePopOver() { release(); }

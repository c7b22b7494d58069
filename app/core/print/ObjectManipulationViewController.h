// What the move, rotate and scale tools do to the selection, without their
// popover: steps (a held button or arrow key, then its release), typed
// values, and the rule that every press, hold and applied value is exactly
// one undo step. The print tab opens and commits the recordings.
#pragma once

#include <QString>

class OpenGLViewLogic;

class ObjectManipulationHost {
 public:
  virtual ~ObjectManipulationHost() = default;
  virtual bool startRecordingTransforms() = 0;
  virtual bool commitRecorderTransforms() = 0;
};

class ObjectManipulationViewController {
 public:
  enum Kind { Move = 0, Rotate = 1, Scale = 2 };
  // One step: 1 mm, 5 degrees, 5 percent.
  static constexpr float kMoveStep = 1.0f;
  static constexpr float kRotateStep = 5.0f;
  static constexpr float kScaleStep = 5.0f;
  // The viewer's answers to a scale it refuses.
  static constexpr int kBelowMinimum = 0x9204;
  static constexpr int kAboveMaximum = 0x9202;

  ObjectManipulationViewController(Kind kind, OpenGLViewLogic& view, ObjectManipulationHost& host);
  ~ObjectManipulationViewController();

  Kind kind() const { return kind_; }

  // Step actions: `released` false for each step while held, true once at
  // the release, which commits the run.
  void translate(float dx, float dy, bool released);
  void rotateLeft(bool released) { rotate(1, released); }
  void rotateRight(bool released) { rotate(2, released); }
  void scaleUp(bool released) { scale(kScaleStep, released); }
  void scaleDown(bool released) { scale(-kScaleStep, released); }
  // The axis the rotate tool turns about: 1 X, 2 Y, 3 Z.
  void setRotationAxis(int axis);
  int rotationAxis() const { return axis_; }

  // Typed values. Text that is not a number does nothing, and so does a
  // scale of 0 percent or less (or 100, no change); each applied value is
  // one undo step. True when something was applied.
  bool applyMove(const QString& text, bool alongX);
  bool applyRotate(const QString& text);
  bool applyScale(const QString& text);

  // The popover closes: a run still open is committed first, so that undo
  // stays whole.
  void closePopOver();
  bool recordingOpen() const { return recording_; }
  // The warning under the scale controls; empty when none.
  const QString& warning() const { return warning_; }

 private:
  void rotate(int direction, bool released);
  void scale(float percent, bool released);
  void beginStep();
  void release();
  void showScaleStatus(int status);

  Kind kind_;
  OpenGLViewLogic& view_;
  ObjectManipulationHost& host_;
  int axis_ = 3;
  bool recording_ = false;
  QString warning_;
};

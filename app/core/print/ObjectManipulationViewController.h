// The move, rotate or scale tool's popover, without its widget: the
// repeating step buttons and the arrow keys, the typed values with their
// axis toggles, the scale limit warning, and the rule that every press,
// key hold and applied value is exactly one undo step. The print tab (the
// host) opens and commits the recordings; the 3D view does the changes.
//
// GUI thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

#include "app/core/print/StepButton.h"

class AppScheduler;
class OpenGLViewModel;

class ObjectManipulationHost {
 public:
  virtual ~ObjectManipulationHost() = default;
  virtual bool startRecordingTransforms() = 0;
  virtual bool commitRecorderTransforms() = 0;
  // The selection's extents, refreshed from the 3D view.
  virtual std::array<double, 3> displayExtends() = 0;
  // A typed move was refused: it would have taken the selection past these
  // sides of the plate (PlateSide bits).
  virtual void moveRefused(int sides) = 0;
};

class ObjectManipulationViewController {
 public:
  enum Kind { Move = 0, Rotate = 1, Scale = 2 };
  enum Step { Left, Right, Top, Bottom, RotateLeft, RotateRight, ScaleUp, ScaleDown, kStepCount };
  enum class Arrow { Up, Down, Left, Right };
  // One step: 1 mm, 5 degrees, 5 percent.
  static constexpr float kMoveStep = 1.0f;
  static constexpr float kRotateStep = 5.0f;
  static constexpr float kScaleStep = 5.0f;
  // The viewer's answers to a scale it refuses.
  static constexpr int kBelowMinimum = 0x9204;
  static constexpr int kAboveMaximum = 0x9202;

  ObjectManipulationViewController(Kind kind, OpenGLViewModel& view, ObjectManipulationHost& host,
                                   AppScheduler* scheduler = nullptr);
  ~ObjectManipulationViewController();

  Kind kind() const { return kind_; }
  // Told after every step and applied value (the popover shows the
  // warning and the buttons' highlight again).
  void setChangedHandler(std::function<void()> changed) { changed_ = std::move(changed); }

  // --- Step buttons ---

  // The kind's step button; none for a step of another kind.
  StepButton* button(Step step) const { return buttons_[step].get(); }
  // A step as its button sends it: held (one step, the first opens the
  // recording) or released (the recording is committed).
  void step(Step step, bool released);
  bool recordingOpen() const { return didStartRecordingTransforms_; }
  int moveCounter() const { return moveCounter_; }

  // Scroll runs of the 3D view use the same steps.
  void rotateLeft(bool released) { step(RotateLeft, released); }
  void rotateRight(bool released) { step(RotateRight, released); }
  void scaleUp(bool released) { step(ScaleUp, released); }
  void scaleDown(bool released) { step(ScaleDown, released); }

  // --- Arrow keys while the popover is open ---

  void startTakingKeyEvents() { trackingKeys_ = true; }
  void endTrackingKeyEvents();
  bool trackingKeys() const { return trackingKeys_; }
  // Every key-down (also a repeat of a held key) is one step of the
  // arrow's button; the key-up is its release. Arrows the kind has no
  // button for are ignored. The key still goes on to the focused control.
  void keyDown(Arrow arrow);
  void keyUp(Arrow arrow);

  // --- Axis toggles ---

  // Move: the axis of a typed distance; choosing one turns the other off.
  bool xToggle() const { return xToggle_; }
  bool yToggle() const { return yToggle_; }
  void toggleX(bool on);
  void toggleY(bool on);
  // Rotate: the axis of the steps and of a typed angle (the first on of X,
  // Y, Z; none turns nothing); each choice turns the other two off and
  // puts the 3D view into rotate mode about it.
  bool xRotateToggle() const { return rotateToggles_[0]; }
  bool yRotateToggle() const { return rotateToggles_[1]; }
  bool zRotateToggle() const { return rotateToggles_[2]; }
  void xRotateToggleClicked() { rotateToggle(0); }
  void yRotateToggleClicked() { rotateToggle(1); }
  void zRotateToggleClicked() { rotateToggle(2); }
  // The axis steps turn about: 1 X, 2 Y, 3 Z; 0 none.
  int rotationAxis() const;

  // --- Typed values ---

  // Each applied value is one undo step; text that is not a number does
  // nothing, and so does a scale of 0 percent or less, or 100 (no change).
  // A typed angle turns by its whole degrees. True when applied.
  bool applyMove(const QString& text);
  bool applyRotate(const QString& text);
  bool applyScale(const QString& text);
  float translateValue() const { return xTranslateValue_; }
  float rotateValue() const { return xRotateValue_; }

  // --- Scale results ---

  // The line under the controls: the scale limit reached, or why the last
  // step of a move was refused; empty (hidden) when none.
  const QString& warning() const { return warning_; }
  // The models were changed otherwise (an undo or redo): the line goes.
  void clearWarning();
  int scaleValue() const { return scaleValue_; }
  // The selection's extents after the last typed scale, and the scale
  // entries applied so far.
  std::array<double, 3> extends() const { return {xExtends_, yExtends_, zExtends_}; }
  const QStringList& scaleHistory() const { return xScaleArrayValue_; }
  double sliderValue() const { return sliderValue_; }

  // --- Closing ---

  // The popover closes: a press ends, the keys are no longer watched, and
  // a run still open is committed first, so that undo stays whole.
  void closePopOver();

 private:
  void stepAction(Step step, StepButton& sender);
  void commitOpenRun();
  void runStep(Step step);
  void rotateToggle(int index);
  void showScaleStatus(int status);
  void refreshExtends(const QString& text);
  StepButton* buttonForArrow(Arrow arrow) const;

  void changed() {
    if (changed_) changed_();
  }

  Kind kind_;
  std::function<void()> changed_;
  OpenGLViewModel& view_;
  ObjectManipulationHost& host_;
  std::array<std::unique_ptr<StepButton>, kStepCount> buttons_;
  int moveCounter_ = 0;
  bool didStartRecordingTransforms_ = false;
  bool trackingKeys_ = false;
  bool xToggle_ = true;
  bool yToggle_ = false;
  // X, Y, Z; turning about Z (the bed's normal) until the user chooses.
  std::array<bool, 3> rotateToggles_{false, false, true};
  float xTranslateValue_ = 0.0f;
  float yTranslateValue_ = 0.0f;
  float xRotateValue_ = 0.0f;
  float yRotateValue_ = 0.0f;
  float zRotateValue_ = 0.0f;
  int scaleValue_ = 0;
  QString warning_;
  double xExtends_ = 0.0;
  double yExtends_ = 0.0;
  double zExtends_ = 0.0;
  QStringList xScaleArrayValue_;
  QStringList yScaleArrayValue_;
  QStringList zScaleArrayValue_;
  double sliderValue_ = 0.0;
};

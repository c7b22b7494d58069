// A repeating step button of the object tools' popovers, without its
// widget. While held it sends its action at once and then every 75 ms, its
// state off; released over itself it turns on and sends the action once
// more (the release), and is turned off again by the action. Released
// elsewhere it sends nothing more. The arrow keys drive the same button:
// highlighted, one action per key-down, the release at key-up.
//
// GUI thread only. Repeats are timed by the application's scheduler; none
// given: a press sends one action.
#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

class AppScheduler;

class StepButton {
 public:
  static constexpr std::chrono::milliseconds kDelay{0};
  static constexpr std::chrono::milliseconds kInterval{75};

  StepButton(AppScheduler* scheduler, std::function<void(StepButton&)> action);
  ~StepButton();
  StepButton(const StepButton&) = delete;
  StepButton& operator=(const StepButton&) = delete;

  // The pointer goes down over the button.
  void press();
  // The pointer comes up, over the button or not.
  void release(bool inside);
  // A press in progress ends without a further action.
  void cancel();
  bool isPressed() const { return pressed_; }

  // Off while held, on for the release.
  bool isOn() const { return on_; }
  void setOn(bool on) { on_ = on; }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
  // Sends the action once, with the state as it is.
  void performAction() { action_(*this); }

 private:
  void schedule(std::chrono::milliseconds delay);

  AppScheduler* scheduler_;
  std::function<void(StepButton&)> action_;
  // Ticks of an earlier press, or of a destroyed button, do nothing.
  std::unique_ptr<QObject> context_;
  std::shared_ptr<int> generation_ = std::make_shared<int>(0);
  bool pressed_ = false;
  bool on_ = false;
  bool highlighted_ = false;
};

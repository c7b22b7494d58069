/*
 * Turns a held press into a chain of single scheduled ticks, each of which runs the action and
 * then queues the next. Every press and every cancel raises a shared generation number, and a tick
 * that carries an older number does nothing.
 */
#include "app/core/print/StepButton.h"

#include "app/ports/Scheduler.h"

StepButton::StepButton(AppScheduler* scheduler, std::function<void(StepButton&)> action)
    : scheduler_(scheduler), action_(std::move(action)), context_(std::make_unique<QObject>()) {}

StepButton::~StepButton() { cancel(); }

void StepButton::press() {
  cancel();
  pressed_ = true;
  on_ = false;
  highlighted_ = true;
  if (kDelay.count() == 0) {
    performAction();
    // The action may itself have cancelled the press, so pressed_ is read again before a repeat is
    // queued.
    if (pressed_) schedule(kInterval);
  } else {
    schedule(kDelay);
  }
}

void StepButton::schedule(std::chrono::milliseconds delay) {
  if (!scheduler_) return;
  std::weak_ptr<int> token = generation_;
  const int generation = *generation_;
  scheduler_->schedule(delay, context_.get(), [this, token, generation] {
    // The token is locked before any member is read: once the button is destroyed the lock yields
    // null and `this` must not be touched.
    const std::shared_ptr<int> alive = token.lock();
    if (!alive || *alive != generation || !pressed_) return;
    performAction();
    if (pressed_) schedule(kInterval);
  });
}

void StepButton::release(bool inside) {
  if (!pressed_) return;
  // Ends the repeats first, so the release action runs with isPressed() false and isOn() true.
  cancel();
  if (!inside) return;
  on_ = true;
  performAction();
}

void StepButton::cancel() {
  ++*generation_;
  pressed_ = false;
  highlighted_ = false;
}

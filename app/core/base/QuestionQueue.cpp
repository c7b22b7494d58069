#include "app/core/base/QuestionQueue.h"

#include <utility>

QuestionQueue::Turn::Turn(Turn&& other) noexcept : queue_(std::exchange(other.queue_, nullptr)) {}

QuestionQueue::Turn& QuestionQueue::Turn::operator=(Turn&& other) noexcept {
  if (this != &other) {
    end();
    queue_ = std::exchange(other.queue_, nullptr);
  }
  return *this;
}

void QuestionQueue::Turn::end() {
  if (QuestionQueue* queue = std::exchange(queue_, nullptr)) queue->closed();
}

QuestionQueue::QuestionQueue(QObject* parent) : QObject(parent) {}

void QuestionQueue::ask(QObject* asker, std::function<void()> question) {
  if (open_ > 0 || !waiting_.empty()) {
    waiting_.push_back({asker != nullptr, asker, std::move(question)});
    return;
  }
  run(question);
}

QuestionQueue::Turn QuestionQueue::hold() {
  ++open_;
  return Turn(this);
}

void QuestionQueue::run(const std::function<void()>& question) {
  Turn turn = hold();
  question();
}

void QuestionQueue::closed() {
  --open_;
  if (open_ > 0 || waiting_.empty() || nextScheduled_) return;
  // After the event that closed the question: the next one may run an
  // event loop of its own.
  nextScheduled_ = true;
  QMetaObject::invokeMethod(
      this, [this] { askNext(); }, Qt::QueuedConnection);
}

void QuestionQueue::askNext() {
  nextScheduled_ = false;
  while (open_ == 0 && !waiting_.empty()) {
    Waiting next = std::move(waiting_.front());
    waiting_.pop_front();
    if (next.hasAsker && !next.asker) continue;
    // The one after it is scheduled when this one closes.
    run(next.question);
    return;
  }
}

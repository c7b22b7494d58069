#include "app/core/base/QuestionQueue.h"

QuestionQueue::QuestionQueue(QObject* parent) : QObject(parent) {}

void QuestionQueue::ask(QObject* asker, std::function<void()> question) {
  if (open_ > 0 || !waiting_.empty()) {
    waiting_.push_back({asker, std::move(question)});
    return;
  }
  run(question);
}

void QuestionQueue::keepOpenWhile(QObject* shown) {
  if (!shown) return;
  ++open_;
  connect(shown, &QObject::destroyed, this, [this] { closed(); });
}

void QuestionQueue::run(const std::function<void()>& question) {
  ++open_;
  question();
  closed();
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
    if (!next.asker) continue;
    // The one after it is scheduled when this one closes.
    run(next.question);
    return;
  }
}

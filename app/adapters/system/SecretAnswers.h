// How a secret store hands its answers back: each runs once, on the thread
// the store was made on, and only while the asker's context lives (an
// answer whose asker has gone is dropped unheard). The answer is made on the
// asking thread; it may be delivered from any thread.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class SecretAnswers {
 public:
  class Answer {
   public:
    // `context` none: the answer always runs.
    Answer(QObject* context, std::function<void()> call)
        : context_(context), guarded_(context != nullptr), call_(std::move(call)) {}
    void run() {
      if (guarded_ && !context_) return;
      if (call_) call_();
    }

   private:
    QPointer<QObject> context_;
    bool guarded_;
    std::function<void()> call_;
  };

  SecretAnswers();
  ~SecretAnswers();
  SecretAnswers(const SecretAnswers&) = delete;
  SecretAnswers& operator=(const SecretAnswers&) = delete;

  // On the asking thread.
  static std::shared_ptr<Answer> make(QObject* context, std::function<void()> call) {
    return std::make_shared<Answer>(context, std::move(call));
  }
  // Any thread: the answer runs later on the store's thread (never within
  // this call), unless the store has gone by then. Hand over the last
  // reference: the answer is destroyed where it runs.
  void deliver(std::shared_ptr<Answer> answer);

 private:
  // Lives on the store's thread; the answers are posted to it, so they run
  // in the order they were delivered.
  std::unique_ptr<QObject> receiver_;
};

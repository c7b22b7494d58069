// The questions the application raises by itself (not in answer to the
// user's own click), one at a time: a question raised while another is
// open waits until that one is answered, and those waiting follow in the
// order they were raised. With none open a question is asked at once.
// Main thread only.
#pragma once

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>

class QuestionQueue : public QObject {
  Q_OBJECT
 public:
  explicit QuestionQueue(QObject* parent = nullptr);

  // Asks `question` now, or once the questions before it were answered;
  // a question whose `asker` is gone by then is dropped. A question
  // answered before it returns (a modal alert) is over when it returns;
  // one that stays on screen (a window-modal dialog) holds the queue with
  // `keepOpenWhile`.
  void ask(QObject* asker, std::function<void()> question);
  // The question on screen is open until `shown` is destroyed.
  void keepOpenWhile(QObject* shown);
  bool isAsking() const { return open_ > 0; }

 private:
  struct Waiting {
    QPointer<QObject> asker;
    std::function<void()> question;
  };

  void run(const std::function<void()>& question);
  void closed();
  void askNext();

  std::deque<Waiting> waiting_;
  int open_ = 0;
  bool nextScheduled_ = false;
};

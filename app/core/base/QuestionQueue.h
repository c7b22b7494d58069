// The application's questions, one at a time: message boxes, dialogs and
// help overlays. A question the application raises by itself (a printer's
// error, a file handed over, a help overlay) waits while another is open,
// and those waiting follow in the order they were raised; with none open
// it is asked at once. A question the user raised with a click is shown at
// once; while it is open it holds the rest. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>

class QuestionQueue : public QObject {
  Q_OBJECT
 public:
  // A question on screen: the queue stays open while its turn lives (or
  // until `end`).
  class Turn {
   public:
    Turn() = default;
    Turn(Turn&& other) noexcept;
    Turn& operator=(Turn&& other) noexcept;
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    ~Turn() { end(); }
    void end();
    bool isHeld() const { return queue_ != nullptr; }

   private:
    friend class QuestionQueue;
    explicit Turn(QuestionQueue* queue) : queue_(queue) {}
    QPointer<QuestionQueue> queue_;
  };

  explicit QuestionQueue(QObject* parent = nullptr);

  // Asks `question` now, or once the questions before it were answered;
  // a question whose `asker` is gone by then is dropped (none: always
  // asked). Everything `question` shows before it returns (a modal alert,
  // a second one after it) is one question; one that stays on screen
  // after it returns holds the queue with a turn of its own.
  void ask(QObject* asker, std::function<void()> question);
  // The queue is open from now until the turn ends.
  [[nodiscard]] Turn hold();
  bool isAsking() const { return open_ > 0; }

 private:
  struct Waiting {
    bool hasAsker = false;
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

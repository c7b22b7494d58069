// Every modal window of the application (a message box, a file dialog, the
// login window, the default-printer dialog, ...) holds the queue of
// questions while it is shown, so that the questions the application
// raises by itself wait until it is answered. Main thread only.
#pragma once

#include <QObject>

#include <unordered_map>

#include "app/core/base/QuestionQueue.h"

class ModalWindowTurns : public QObject {
  Q_OBJECT
 public:
  // Watches every window of the application; the queue outlives this.
  explicit ModalWindowTurns(QuestionQueue& queue, QObject* parent = nullptr);
  ~ModalWindowTurns() override;

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QuestionQueue& queue_;
  std::unordered_map<QObject*, QuestionQueue::Turn> shown_;
};

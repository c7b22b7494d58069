// The application's questions through one queue: a message box holds the
// queue while it is open, and a question the application raises by itself
// waits its turn there. Main thread only.
#pragma once

#include "app/ports/Alerts.h"

class QuestionQueue;

class QueuedAlerts : public IAlerts {
 public:
  // Both outlive this.
  QueuedAlerts(IAlerts& boxes, QuestionQueue& queue) : boxes_(boxes), queue_(queue) {}

  AlertAnswer runModal(const AlertRequest& request) override;
  std::optional<QString> askForName(const AlertRequest& request, const QString& proposal) override;
  void askInTurn(QObject* asker, std::function<void()> question) override;

 private:
  IAlerts& boxes_;
  QuestionQueue& queue_;
};

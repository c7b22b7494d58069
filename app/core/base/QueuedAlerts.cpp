/*
 * Passes questions on to the wrapped boxes, with each modal call holding the queue through a local
 * turn that ends once the answer is back.
 */
#include "app/core/base/QueuedAlerts.h"

#include "app/core/base/QuestionQueue.h"

AlertAnswer QueuedAlerts::runModal(const AlertRequest& request) {
  const QuestionQueue::Turn open = queue_.hold();
  return boxes_.runModal(request);
}

std::optional<QString> QueuedAlerts::askForName(const AlertRequest& request, const QString& proposal) {
  const QuestionQueue::Turn open = queue_.hold();
  return boxes_.askForName(request, proposal);
}

void QueuedAlerts::askInTurn(QObject* asker, std::function<void()> question) { queue_.ask(asker, std::move(question)); }

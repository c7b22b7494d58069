/*
 * Runs a request as a chain of attempts: start() makes the first, attemptEnded() queues settle(),
 * and settle() clears up, then retries or reports and finishes. settling_ marks the gap between
 * those two, in which a second attemptEnded() is dropped and cancel() only sets its flag for
 * settle() to act on.
 */
#include "app/adapters/cloud/CloudRetryOperation.h"

#include <QMetaObject>

CloudRetryOperation::CloudRetryOperation(int maxAttempts, QObject* parent)
    : QObject(parent), maxAttempts_(maxAttempts) {}

void CloudRetryOperation::start() {
  if (executing_ || finished_) return;
  executing_ = true;
  if (cancelled_) {
    finish();
    return;
  }
  startAttempt();
}

void CloudRetryOperation::cancel() {
  if (finished_) return;
  cancelled_ = true;
  if (executing_ && !settling_) {
    endAttempt();
    finish();
  }
}

void CloudRetryOperation::attemptEnded(bool success, bool final) {
  if (finished_ || settling_) return;
  settling_ = true;
  QMetaObject::invokeMethod(
      this, [this, success, final] { settle(success, final); }, Qt::QueuedConnection);
}

void CloudRetryOperation::settle(bool success, bool final) {
  settling_ = false;
  if (finished_) return;
  endAttempt();
  if (cancelled_) {
    finish();
    return;
  }
  // With maxAttempts_ 3, failures at try_ 0 and 1 start another attempt; at try_ 2, 3 < 3 is false
  // and the failure is reported.
  if (!success && !final && try_ + 1 < maxAttempts_) {
    ++try_;
    startAttempt();
    return;
  }
  report(success);
  finish();
}

void CloudRetryOperation::finish() {
  if (finished_) return;
  executing_ = false;
  finished_ = true;
  // Set after a success too, so isCancelled() is true for every finished operation.
  cancelled_ = true;
  emit operationFinished();
}

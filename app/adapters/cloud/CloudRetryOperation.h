// A cloud request that is tried again at once when an attempt fails: at
// most `maxAttempts` attempts, then failure. The outcome of every attempt
// is handled on the main queue, after the attempt's own call has unwound,
// so an attempt is dropped only once it has ended. The operation finishes
// exactly once; a cancelled one finishes without telling anyone.
#pragma once

#include <QObject>

class CloudRetryOperation : public QObject {
  Q_OBJECT
 public:
  explicit CloudRetryOperation(int maxAttempts, QObject* parent = nullptr);

  // Makes the first attempt.
  void start();
  void cancel();
  bool isExecuting() const { return executing_; }
  bool isFinished() const { return finished_; }
  bool isCancelled() const { return cancelled_; }
  // Retries made so far.
  int tries() const { return try_; }

 signals:
  // Once, when the operation has ended (succeeded, failed or cancelled).
  void operationFinished();

 protected:
  // Starts one attempt; it ends with attemptEnded().
  virtual void startAttempt() = 0;
  // Drops what the attempt that ended left behind (called on the main
  // queue, before the next attempt or the report).
  virtual void endAttempt() {}
  // The final outcome, once, unless cancelled.
  virtual void report(bool success) = 0;
  // Called by an attempt, from inside its own call: the rest happens on
  // the main queue. A failure that no retry can mend passes `final`.
  void attemptEnded(bool success, bool final = false);

 private:
  void settle(bool success, bool final);
  void finish();

  const int maxAttempts_;
  int try_ = 0;
  bool executing_ = false;
  bool finished_ = false;
  bool cancelled_ = false;
  bool settling_ = false;
};

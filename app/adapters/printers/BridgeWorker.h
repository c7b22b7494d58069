// The one thread the bridge's adapters run their library work on: printer
// commands, the reading of printer snapshots after an event, and the print
// files written and read, one after another in the order they were posted.
// Results go back to the main thread through deliver(), which never waits.
//
// Made and destroyed on the main thread. stop() lets the running job finish
// and drops the others; whatever is posted afterwards is dropped too.
// Deliveries still queued when the worker is destroyed are dropped.
#pragma once

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Work handed to the main thread: queued under a lock of its own and woken
// with a queued call that carries nothing.
class MainThreadQueue : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Any thread.
  void push(std::function<void()> work);
  // Ends the queue: what is queued and what comes later is dropped.
  void close();

 private:
  Q_INVOKABLE void drain();

  std::mutex lock_;
  std::vector<std::function<void()>> pending_;
  bool wakeQueued_ = false;
  bool closed_ = false;
};

class BridgeWorker {
 public:
  // The name the worker's thread carries.
  static constexpr const char* kThreadName = "app-bridge";

  BridgeWorker();
  ~BridgeWorker();
  BridgeWorker(const BridgeWorker&) = delete;
  BridgeWorker& operator=(const BridgeWorker&) = delete;

  // Any thread: runs the job on the worker thread.
  void post(std::function<void()> job);
  // Any thread: runs the work on the main thread, later.
  void deliver(std::function<void()> work);
  // Main thread: waits for the running job and ends the thread.
  void stop();
  bool isStopped() const;

 private:
  void run();

  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  MainThreadQueue main_;
  std::thread thread_;
};

#include "app/adapters/printers/BridgeWorker.h"

#include <pthread.h>

#include <exception>

#include "app/logging/QRNLogging.h"

void MainThreadQueue::push(std::function<void()> work) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (closed_) return;
    pending_.push_back(std::move(work));
    wake = !wakeQueued_;
    wakeQueued_ = true;
  }
  // One wake-up for a batch: the main thread takes everything queued by then.
  if (wake) QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection);
}

void MainThreadQueue::close() {
  std::vector<std::function<void()>> dropped;
  std::lock_guard<std::mutex> guard(lock_);
  closed_ = true;
  dropped.swap(pending_);
}

void MainThreadQueue::drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> guard(lock_);
    batch.swap(pending_);
    wakeQueued_ = false;
  }
  for (std::function<void()>& work : batch) work();
}

BridgeWorker::BridgeWorker() : thread_([this] { run(); }) { pthread_setname_np(thread_.native_handle(), kThreadName); }

BridgeWorker::~BridgeWorker() {
  stop();
  main_.close();
}

void BridgeWorker::post(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (stopping_) return;
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void BridgeWorker::deliver(std::function<void()> work) { main_.push(std::move(work)); }

void BridgeWorker::stop() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
    dropped.swap(jobs_);
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

bool BridgeWorker::isStopped() const {
  std::lock_guard<std::mutex> guard(lock_);
  return stopping_;
}

void BridgeWorker::run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock<std::mutex> lock(lock_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // The library reports through codes, not exceptions; one that escapes
    // all the same must not end the worker.
    try {
      job();
    } catch (const std::exception& error) {
      QRNLogError(QStringLiteral("bridgeworker: a job failed: %1").arg(QString::fromUtf8(error.what())));
    } catch (...) {
      QRNLogError("bridgeworker: a job failed");
    }
  }
}

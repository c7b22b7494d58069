/*
 * Runs queued callbacks one at a time on a thread of its own, started by the first Post. Post and
 * Run share one queue under one lock, which Run releases while a callback runs, so a callback may
 * Post more. Separately, a per-thread counter tells whether the calling thread is inside a
 * command.
 */
#include "connectivity/bridge/QRNBridgeDelivery.h"

#include "connectivity/Source/QRNLogger.h"

#include <pthread.h>

#include <exception>

namespace {

// A count rather than a flag: a nested command takes it through 1, 2, 1, 0, so the thread stays
// marked until the outer scope ends.
thread_local int commandDepth = 0;

void DeliveryLog(const std::string& text) {
  VarEze::QRNLogger::LogToConsole(VarEze::LogLevel::Error, "QRNBridgeDelivery", text);
}

}  // namespace

QRNBridgeDelivery::CommandScope::CommandScope() { ++commandDepth; }
QRNBridgeDelivery::CommandScope::~CommandScope() { --commandDepth; }

bool QRNBridgeDelivery::OnCommandThread() { return commandDepth > 0; }

QRNBridgeDelivery::~QRNBridgeDelivery() { Stop(); }

void QRNBridgeDelivery::Stop() {
  std::thread running;
  {
    const std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
    stopped_ = true;
    if (thread_.joinable() && thread_.get_id() == std::this_thread::get_id()) {
      DeliveryLog("Stop was called from a delivery; the delivery thread ends on its own.");
      thread_.detach();
      return;
    }
    // Moved out so that the join happens without the lock, which Run needs to finish the queue.
    running = std::move(thread_);
  }
  changed_.notify_all();
  if (running.joinable()) running.join();
}

void QRNBridgeDelivery::Post(std::function<void()> delivery) {
  {
    const std::lock_guard<std::mutex> guard(lock_);
    if (stopped_) {
      DeliveryLog("An event raised after the bridge was shut down is not delivered.");
      return;
    }
    queue_.push_back(std::move(delivery));
    if (!thread_.joinable()) {
      thread_ = std::thread([this] { Run(); });
      pthread_setname_np(thread_.native_handle(), kQRNBridgeDeliveryThreadName);
    }
  }
  // Flush callers wait on the same variable, so notify_one could wake one of them and leave Run
  // asleep.
  changed_.notify_all();
}

void QRNBridgeDelivery::Flush() {
  std::unique_lock<std::mutex> guard(lock_);
  changed_.wait(guard, [this] { return queue_.empty() && !delivering_; });
}

void QRNBridgeDelivery::Run() {
  std::unique_lock<std::mutex> guard(lock_);
  for (;;) {
    changed_.wait(guard, [this] { return !queue_.empty() || stopping_; });
    // Only an empty queue ends the thread, so deliveries queued before Stop still run.
    if (queue_.empty()) return;
    std::function<void()> delivery = std::move(queue_.front());
    queue_.pop_front();
    // Set before unlocking: the queue may be empty by now, yet Flush must still wait for this
    // delivery.
    delivering_ = true;
    guard.unlock();
    try {
      delivery();
    } catch (const std::exception& error) {
      DeliveryLog(std::string("An observer failed: ") + error.what());
    } catch (...) {
      DeliveryLog("An observer failed.");
    }
    guard.lock();
    delivering_ = false;
    changed_.notify_all();
  }
}

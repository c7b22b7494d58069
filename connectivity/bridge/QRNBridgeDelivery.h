// The thread that carries notifications raised while the application gives
// a command. The library raises some events on the thread that caused them
// (closing a printer's connection reports its disconnect at once, on that
// thread); the bridge promises that no observer is ever called on a thread
// that gives a command, so such events are handed to this thread and
// delivered from it, in the order they were raised.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The name the delivering thread carries.
inline constexpr char kQRNBridgeDeliveryThreadName[] = "qrn-bridge";

class QRNBridgeDelivery {
 public:
  QRNBridgeDelivery() = default;
  QRNBridgeDelivery(const QRNBridgeDelivery&) = delete;
  QRNBridgeDelivery& operator=(const QRNBridgeDelivery&) = delete;
  // Stops the thread (see Stop).
  ~QRNBridgeDelivery();

  // Marks the calling thread as giving a command while it lives (nested
  // commands, from an observer say, count once).
  class CommandScope {
   public:
    CommandScope();
    ~CommandScope();
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;
  };
  // Whether the calling thread is giving a command.
  static bool OnCommandThread();

  // Queues one delivery; the thread starts with the first. After Stop a
  // delivery is logged and dropped.
  void Post(std::function<void()> delivery);
  // Waits until everything queued before the call has been delivered. Not
  // from a delivery itself.
  void Flush();
  // Lets the thread deliver what is queued, then joins it; later calls do
  // nothing. Not from a delivery itself (that one is not joined).
  void Stop();

 private:
  void Run();

  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
  bool delivering_ = false;
  bool stopping_ = false;
  // Stop has run: nothing more is queued.
  bool stopped_ = false;
  std::thread thread_;
};

/*
 * Collects the bridge's callbacks in one growing record that another thread can wait on. Each
 * callback goes through Record, which appends under the lock and then wakes waiters; WaitUntil
 * tests its condition under that same lock, and Snapshot hands out a copy to read without it.
 */
#include "tools/print-sample/printer_events.h"

namespace print_sample {

// The earliest matching event wins, whatever the order of the codes. The result is a position in
// the whole list, not one relative to from.
int Heard::Find(const std::vector<int>& codes, std::int64_t index, std::size_t from) const {
  for (std::size_t i = from; i < vital.size(); ++i) {
    if (vital[i].second != index) continue;
    for (int code : codes)
      if (vital[i].first == code) return static_cast<int>(i);
  }
  return -1;
}

// The pointer leads into this object's own list and is valid only as long as that list is.
const QRNBridgeErrorResponse* Heard::ErrorAfter(std::size_t from, int index) const {
  for (std::size_t i = from; i < errors.size(); ++i)
    if (errors[i].deviceIndex == index || errors[i].deviceIndex < 0) return &errors[i];
  return nullptr;
}

void PrinterEvents::deviceDiscoveredCallBack(const int* deviceIndex) {
  const int index = deviceIndex != nullptr ? *deviceIndex : -1;
  Record([index](Heard& h) { h.discovered.push_back(index); });
}

void PrinterEvents::UpdateActionVitalParametersObserver(const QRNBridgeCmdIdentifier& identifier) {
  // Capturing by reference works because Record runs the change before it returns.
  Record([&identifier](Heard& h) {
    h.vital.emplace_back(identifier.cmdType, identifier.deviceHandle);
  });
}

void PrinterEvents::CallBackUpdateActionDeviceConnected(const int* deviceIndex) {
  const int index = deviceIndex != nullptr ? *deviceIndex : -1;
  Record([index](Heard& h) { h.states.emplace_back("connected", index); });
}

void PrinterEvents::CallBackUpdateActionDeviceConnectFailed(const int* deviceIndex) {
  const int index = deviceIndex != nullptr ? *deviceIndex : -1;
  Record([index](Heard& h) { h.states.emplace_back("connect failed", index); });
}

void PrinterEvents::CallBackUpdateActionDeviceDisconnected(const int* deviceIndex) {
  const int index = deviceIndex != nullptr ? *deviceIndex : -1;
  Record([index](Heard& h) { h.states.emplace_back("disconnected", index); });
}

void PrinterEvents::UpdateActionErrorNotificationObserver(const QRNBridgeErrorResponse& response) {
  Record([&response](Heard& h) { h.errors.push_back(response); });
}

Heard PrinterEvents::Snapshot() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return heard_;
}

bool PrinterEvents::WaitUntil(const std::function<bool(const Heard&)>& condition,
                              Clock::time_point deadline) const {
  std::unique_lock<std::mutex> guard(lock_);
  // The condition runs with the lock held, so it must not call Snapshot. One that already holds
  // returns without waiting.
  return changed_.wait_until(guard, deadline, [&] { return condition(heard_); });
}

void PrinterEvents::Record(const std::function<void(Heard&)>& change) {
  {
    const std::lock_guard<std::mutex> guard(lock_);
    change(heard_);
  }
  changed_.notify_all();
}

}  // namespace print_sample

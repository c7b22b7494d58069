// What the bridge reports, kept for the tool's main thread. The bridge calls
// the observer on the library's threads; each call only records the event
// under a short lock and wakes the main thread, so a library thread never
// waits for the tool. The main thread waits for the state it needs with a
// deadline.
#pragma once

#include "connectivity/bridge/QRNBridgeObservers.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace print_sample {

struct Heard {
  std::vector<int> discovered;  // device indexes, -1 for a run without a printer
  std::vector<std::pair<int, std::int64_t>> vital;  // {status code, device index}, in order
  std::vector<std::pair<std::string, int>> states;  // "connected", "connect failed", "disconnected"
  std::vector<QRNBridgeErrorResponse> errors;

  // The position of the first event with one of the codes for the index at
  // or after `from`; -1 when none came.
  int Find(const std::vector<int>& codes, std::int64_t index, std::size_t from = 0) const;
  bool Has(int code, std::int64_t index) const { return Find({code}, index) >= 0; }
  // The first error for the index (or for no known printer) after `from`
  // errors; null when none came.
  const QRNBridgeErrorResponse* ErrorAfter(std::size_t from, int index) const;
};

class PrinterEvents final : public QRNBridgeDeviceDiscoveryObserver,
                            public QRNBridgeVitalParametersObserver,
                            public QRNBridgeDeviceStateChangeObserver,
                            public QRNBridgeErrorNotificationObserver {
 public:
  using Clock = std::chrono::steady_clock;

  void deviceDiscoveredCallBack(const int* deviceIndex) override;
  void UpdateActionVitalParametersObserver(const QRNBridgeCmdIdentifier& identifier) override;
  void CallBackUpdateActionDeviceConnected(const int* deviceIndex) override;
  void CallBackUpdateActionDeviceConnectFailed(const int* deviceIndex) override;
  void CallBackUpdateActionDeviceDisconnected(const int* deviceIndex) override;
  void UpdateActionErrorNotificationObserver(const QRNBridgeErrorResponse& response) override;

  Heard Snapshot() const;
  // Waits until the condition holds for what was heard or the deadline
  // passes; whether it holds.
  bool WaitUntil(const std::function<bool(const Heard&)>& condition,
                 Clock::time_point deadline) const;

 private:
  void Record(const std::function<void(Heard&)>& change);

  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  Heard heard_;
};

}  // namespace print_sample

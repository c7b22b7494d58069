// An application object as the bridge sees it: it observes all four kinds of
// event and records what it was given, copying what is lent, so that tests
// can wait for an event and read what came.
#pragma once

#include "connectivity/bridge/QRNBridgeObservers.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace bridge_recorder {

inline constexpr std::chrono::seconds kPatience{20};

struct Received {
  std::vector<int> discovered;
  std::vector<std::pair<int, long long>> vital;  // {cmdType, deviceHandle}
  // "connected", "connect failed", "disconnected" with the index.
  std::vector<std::pair<std::string, int>> states;
  std::vector<QRNBridgeErrorResponse> errors;

  bool HasVital(int code, long long index) const {
    for (const auto& v : vital)
      if (v.first == code && v.second == index) return true;
    return false;
  }
};

class Recorder final : public QRNBridgeDeviceDiscoveryObserver,
                       public QRNBridgeVitalParametersObserver,
                       public QRNBridgeDeviceStateChangeObserver,
                       public QRNBridgeErrorNotificationObserver {
 public:
  // Runs inside every vital-parameters call, after the event is recorded.
  void OnVital(std::function<void(const QRNBridgeCmdIdentifier&)> action) {
    std::lock_guard<std::mutex> guard(lock_);
    onVital_ = std::move(action);
  }

  void deviceDiscoveredCallBack(const int* deviceIndex) override {
    Record([&](Received& r) { r.discovered.push_back(*deviceIndex); });
  }
  void UpdateActionVitalParametersObserver(const QRNBridgeCmdIdentifier& identifier) override {
    std::function<void(const QRNBridgeCmdIdentifier&)> action;
    Record([&](Received& r) {
      r.vital.emplace_back(identifier.cmdType, identifier.deviceHandle);
      action = onVital_;
    });
    if (action) action(identifier);
  }
  void CallBackUpdateActionDeviceConnected(const int* index) override { State("connected", *index); }
  void CallBackUpdateActionDeviceConnectFailed(const int* index) override { State("connect failed", *index); }
  void CallBackUpdateActionDeviceDisconnected(const int* index) override { State("disconnected", *index); }
  void UpdateActionErrorNotificationObserver(const QRNBridgeErrorResponse& response) override {
    Record([&](Received& r) { r.errors.push_back(response); });
  }

  Received Snapshot() const {
    std::lock_guard<std::mutex> guard(lock_);
    return received_;
  }
  bool WaitFor(const std::function<bool(const Received&)>& condition,
               std::chrono::milliseconds timeout = kPatience) const {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, timeout, [&] { return condition(received_); });
  }

 private:
  void State(const char* what, int index) {
    Record([&](Received& r) { r.states.emplace_back(what, index); });
  }
  void Record(const std::function<void(Received&)>& change) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      change(received_);
    }
    changed_.notify_all();
  }

  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  Received received_;
  std::function<void(const QRNBridgeCmdIdentifier&)> onVital_;
};

}  // namespace bridge_recorder

// An application object as the bridge sees it: it observes all four kinds of
// event and records what it was given, copying what is lent, so that tests
// can wait for an event and read what came.
#pragma once

#include "connectivity/bridge/QRNBridgeObservers.h"

#include "tests/connectivity/Source/recorded.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace bridge_recorder {

inline constexpr std::chrono::seconds kPatience = recorded::kPatience;

struct Received {
  std::vector<int> discovered;
  std::vector<std::pair<int, long long>> vital;  // {cmdType, deviceHandle}
  // "connected", "connect failed", "disconnected" with the index.
  std::vector<std::pair<std::string, int>> states;
  std::vector<QRNBridgeErrorResponse> errors;
  // The thread of every call, in the order of the calls.
  std::vector<std::thread::id> threads;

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
  // Runs inside every vital-parameters call, before the event is recorded:
  // a test that waits for the event finds what the action did. Once this
  // returns, the action it replaced runs no more.
  void OnVital(std::function<void(const QRNBridgeCmdIdentifier&)> action) {
    std::lock_guard<std::recursive_mutex> guard(actionLock_);
    onVital_ = std::move(action);
  }

  void deviceDiscoveredCallBack(const int* deviceIndex) override {
    Record([&](Received& r) { r.discovered.push_back(*deviceIndex); });
  }
  void UpdateActionVitalParametersObserver(const QRNBridgeCmdIdentifier& identifier) override {
    {
      std::lock_guard<std::recursive_mutex> guard(actionLock_);
      if (onVital_) onVital_(identifier);
    }
    Record([&](Received& r) { r.vital.emplace_back(identifier.cmdType, identifier.deviceHandle); });
  }
  void CallBackUpdateActionDeviceConnected(const int* index) override {
    State("connected", *index);
  }
  void CallBackUpdateActionDeviceConnectFailed(const int* index) override {
    State("connect failed", *index);
  }
  void CallBackUpdateActionDeviceDisconnected(const int* index) override {
    State("disconnected", *index);
  }
  void UpdateActionErrorNotificationObserver(const QRNBridgeErrorResponse& response) override {
    Record([&](Received& r) { r.errors.push_back(response); });
  }

  Received Snapshot() const { return received_.Snapshot(); }
  bool WaitFor(const std::function<bool(const Received&)>& condition,
               std::chrono::milliseconds timeout = kPatience) const {
    return received_.WaitFor(condition, timeout);
  }

 private:
  void State(const char* what, int index) {
    Record([&](Received& r) { r.states.emplace_back(what, index); });
  }
  void Record(const std::function<void(Received&)>& change) {
    received_.Record([&](Received& r) {
      change(r);
      r.threads.push_back(std::this_thread::get_id());
    });
  }

  recorded::Recorded<Received> received_;
  std::recursive_mutex actionLock_;
  std::function<void(const QRNBridgeCmdIdentifier&)> onVital_;
};

}  // namespace bridge_recorder

// A stand-in for the connectivity manager in transport tests: records every
// transport event in arrival order and lets the test wait for one. State
// reports can be passed on to a pool, as the manager does, so that the pool
// keeps its list as in the running library.
#pragma once

#include "connectivity/Source/IQRNCommunicationManager.h"
#include "connectivity/Source/IQRNTransportEvents.h"

#include "tests/connectivity/Source/recorded.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace recording_events {

struct StateReport {
  VarEze::QRNConnectionPurpose purpose;
  VarEze::QRNConnectionState state;
  std::string address;
  std::uint16_t port;
};

struct Datagram {
  std::string text;
  std::string address;
  std::uint16_t port;
};

struct Events {
  std::vector<StateReport> states;
  // The connections that broke off, each as its 3003 report.
  std::vector<StateReport> brokenOff;
  std::string received;  // every byte read, all connections together
  std::vector<Datagram> datagrams;
  std::vector<VarEze::QRNDataWriteNotice> writes;
  int foundNothing = 0;

  int CountStates(VarEze::QRNConnectionState state) const;
};

class RecordingEvents final : public VarEze::IQRNTransportEvents {
 public:
  static constexpr std::chrono::seconds kPatience = recorded::kPatience;

  // State reports are passed on to `pool` when one is set, before they are
  // recorded.
  void ForwardStatesTo(VarEze::IQRNCommunicationManager* pool);
  // Runs on the transport thread for every chunk read, after it is recorded.
  void OnReceived(std::function<void()> action);

  Events Snapshot() const;
  bool WaitFor(const std::function<bool(const Events&)>& condition,
               std::chrono::milliseconds timeout = kPatience) const;

  void HandleUDPData(const std::string& datagram, const std::string& senderAddress,
                     const std::uint16_t& senderPort) override;
  void HandleReceivedData(const VarEze::QRNConnectionPurpose& purpose, const std::string& bytes,
                          const std::string& peerAddress, const std::uint16_t& peerPort) override;
  void SetDeviceConnectionState(const VarEze::QRNConnectionPurpose& purpose,
                                const VarEze::QRNConnectionState& state,
                                const std::string& peerAddress,
                                const std::uint16_t& peerPort) override;
  void ConnectionBroken(const VarEze::QRNConnectionPurpose& purpose, const std::string& peerAddress,
                        const std::uint16_t& peerPort) override;
  void DataWritten(const VarEze::QRNDataWriteNotice& notice) override;
  void DiscoveryFoundNothing() override;

 private:
  recorded::Recorded<Events> events_;
  mutable std::mutex lock_;  // guards the pool and the action
  VarEze::IQRNCommunicationManager* pool_ = nullptr;
  std::function<void()> onReceived_;
};

}  // namespace recording_events

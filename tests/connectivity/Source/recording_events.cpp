/*
 * Turns the transport's callbacks into entries of one Events value that a test can copy or wait
 * on. The handlers write through events_, whose own lock guards the entries, while lock_ guards
 * only the pool pointer and the action. A handler that needs one of those copies it under lock_
 * and calls it after the release, so no lock of this class is held during the outside call.
 */
#include "tests/connectivity/Source/recording_events.h"

#include <algorithm>

namespace recording_events {

int Events::CountStates(VarEze::QRNConnectionState state) const {
  return static_cast<int>(std::count_if(
      states.begin(), states.end(), [state](const StateReport& r) { return r.state == state; }));
}

// A report already under way may have copied the earlier pointer, so a pool must outlive such
// reports even after nullptr is set here.
void RecordingEvents::ForwardStatesTo(VarEze::IQRNCommunicationManager* pool) {
  const std::lock_guard<std::mutex> guard(lock_);
  pool_ = pool;
}

void RecordingEvents::OnReceived(std::function<void()> action) {
  const std::lock_guard<std::mutex> guard(lock_);
  onReceived_ = std::move(action);
}

Events RecordingEvents::Snapshot() const { return events_.Snapshot(); }

// The condition runs with the record's lock held, so it must judge only the Events it is given;
// calling Snapshot() from it would lock the same mutex twice.
bool RecordingEvents::WaitFor(const std::function<bool(const Events&)>& condition,
                              std::chrono::milliseconds timeout) const {
  return events_.WaitFor(condition, timeout);
}

void RecordingEvents::HandleUDPData(const std::string& datagram, const std::string& senderAddress,
                                    const std::uint16_t& senderPort) {
  events_.Record([&](Events& events) {
    events.datagrams.push_back({datagram, senderAddress, senderPort});
  });
}

void RecordingEvents::HandleReceivedData(const VarEze::QRNConnectionPurpose&,
                                         const std::string& bytes, const std::string&,
                                         const std::uint16_t&) {
  events_.Record([&](Events& events) { events.received += bytes; });
  std::function<void()> action;
  {
    // Copied so that the action runs unlocked and may itself call OnReceived() or Snapshot().
    const std::lock_guard<std::mutex> guard(lock_);
    action = onReceived_;
  }
  if (action) action();
}

void RecordingEvents::SetDeviceConnectionState(const VarEze::QRNConnectionPurpose& purpose,
                                               const VarEze::QRNConnectionState& state,
                                               const std::string& peerAddress,
                                               const std::uint16_t& peerPort) {
  // The pool first: a test that saw the report sees the pool updated.
  VarEze::IQRNCommunicationManager* pool = nullptr;
  {
    const std::lock_guard<std::mutex> guard(lock_);
    pool = pool_;
  }
  if (pool != nullptr) pool->SetIsConnected(peerAddress, peerPort, state);
  events_.Record([&](Events& events) {
    events.states.push_back({purpose, state, peerAddress, peerPort});
  });
}

void RecordingEvents::ConnectionBroken(const VarEze::QRNConnectionPurpose& purpose,
                                       const std::string& peerAddress,
                                       const std::uint16_t& peerPort) {
  // Kept out of states, so CountStates(DISCONNECTED) does not count it, and not passed to the
  // pool.
  events_.Record([&](Events& events) {
    events.brokenOff.push_back(
        {purpose, VarEze::QRNConnectionState::DISCONNECTED, peerAddress, peerPort});
  });
}

void RecordingEvents::DataWritten(const VarEze::QRNDataWriteNotice& notice) {
  events_.Record([&](Events& events) { events.writes.push_back(notice); });
}

void RecordingEvents::DiscoveryFoundNothing() {
  events_.Record([](Events& events) { ++events.foundNothing; });
}

}  // namespace recording_events

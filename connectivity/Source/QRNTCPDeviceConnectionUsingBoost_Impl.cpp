/*
 * Keeps the shared state of a connection consistent for the implementations derived from it. The
 * address, port and log tag change together under peerLock_, while the state is atomic and each
 * change of it is followed by an update of the connected flag.
 */
#include "connectivity/Source/QRNTCPDeviceConnectionUsingBoost_Impl.h"

#include <utility>

namespace VarEze {

namespace {
std::string TagFor(const std::string& address, std::uint16_t port) {
  return "[IP: " + address + ",Port:" + std::to_string(port) + "]:";
}
}  // namespace

// The tag is built from the members, not the parameters, because address has been moved from by
// then. This relies on address_ and port_ being declared before logTag_.
QRNTCPDeviceConnectionUsingBoost_Impl::QRNTCPDeviceConnectionUsingBoost_Impl(
    QRNConnectionType type, QRNConnectionPurpose purpose, std::string address, std::uint16_t port)
    : address_(std::move(address)),
      port_(port),
      logTag_(TagFor(address_, port_)),
      type_(type),
      purpose_(purpose) {}

void QRNTCPDeviceConnectionUsingBoost_Impl::SetAddress(const std::string& address) {
  const std::lock_guard<std::mutex> guard(peerLock_);
  address_ = address;
  // Rebuilt under the same lock, so GetLogTag cannot return a tag for the old address.
  logTag_ = TagFor(address_, port_);
}

void QRNTCPDeviceConnectionUsingBoost_Impl::SetPort(const std::uint16_t& port) {
  const std::lock_guard<std::mutex> guard(peerLock_);
  port_ = port;
  logTag_ = TagFor(address_, port_);
}

void QRNTCPDeviceConnectionUsingBoost_Impl::SetState(const QRNConnectionState& state) {
  state_.store(state);
  connected_.store(state == QRNConnectionState::CONNECTED ? 1 : 0);
}

std::string QRNTCPDeviceConnectionUsingBoost_Impl::GetIPAddress() const {
  const std::lock_guard<std::mutex> guard(peerLock_);
  return address_;
}

std::uint16_t QRNTCPDeviceConnectionUsingBoost_Impl::GetPort() const {
  const std::lock_guard<std::mutex> guard(peerLock_);
  return port_;
}

std::string QRNTCPDeviceConnectionUsingBoost_Impl::GetLogTag() const {
  const std::lock_guard<std::mutex> guard(peerLock_);
  return logTag_;
}

bool QRNTCPDeviceConnectionUsingBoost_Impl::ExchangeState(QRNConnectionState expected,
                                                          QRNConnectionState desired) {
  // On failure the actual state is written into expected, which is a local copy, so the caller
  // learns only that the move did not happen.
  if (!state_.compare_exchange_strong(expected, desired)) return false;
  connected_.store(desired == QRNConnectionState::CONNECTED ? 1 : 0);
  return true;
}

QRNConnectionState QRNTCPDeviceConnectionUsingBoost_Impl::SwapState(QRNConnectionState desired) {
  // Reads and replaces in one step: if two threads swap in the same state, only one of them gets
  // the earlier state back.
  const QRNConnectionState previous = state_.exchange(desired);
  connected_.store(desired == QRNConnectionState::CONNECTED ? 1 : 0);
  return previous;
}

}  // namespace VarEze

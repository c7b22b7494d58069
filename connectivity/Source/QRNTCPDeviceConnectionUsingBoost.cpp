/*
 * Chooses an implementation once, in the constructor, and from then on passes each call straight
 * to it. The choice is kept in impl_, which stays null for a type that matches neither branch, so
 * every method tests it before use. State, peer and socket work belong to the implementation;
 * nothing is cached here.
 */
#include "connectivity/Source/QRNTCPDeviceConnectionUsingBoost.h"

#include "connectivity/Source/QRNSSLTCPDeviceConnectionUsingBoost_Impl.h"
#include "connectivity/Source/QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl.h"

namespace VarEze {

namespace {
constexpr QRNConnectionType kFirstSecuredType = 2;
constexpr QRNConnectionType kLastSecuredType = 4;
}  // namespace

QRNTCPDeviceConnectionUsingBoost::QRNTCPDeviceConnectionUsingBoost(
    const QRNConnectionType& type, const QRNConnectionPurpose& purpose, const std::string& address,
    const std::uint16_t& port, boost::asio::io_context& io, IQRNTransportEvents* events) {
  if (type == kQRNTcpConnection) {
    // Takes no type argument, unlike the secured class below, but does receive the io context and
    // the event sink it reports to.
    impl_ = std::make_shared<QRNUnsecuredTCPDeviceConnectionUsingBoost_Impl>(purpose, address, port,
                                                                             io, events);
  } else if (type >= kFirstSecuredType && type <= kLastSecuredType) {
    // Neither io nor events is passed on, since this class does no socket work. Types 2, 3 and 4
    // share it and differ only in the stored type.
    impl_ =
        std::make_shared<QRNSSLTCPDeviceConnectionUsingBoost_Impl>(type, purpose, address, port);
  }
}

QRNConnectionType QRNTCPDeviceConnectionUsingBoost::GetType() {
  return impl_ ? impl_->GetType() : kQRNNoImplementationConnection;
}
void QRNTCPDeviceConnectionUsingBoost::SetType(const QRNConnectionType& type) {
  // Changes the stored type only. The implementation picked at construction stays, so setting type
  // 1 on a secured connection does not make it able to connect.
  if (impl_) impl_->SetType(type);
}
std::string QRNTCPDeviceConnectionUsingBoost::GetAddress() {
  return impl_ ? impl_->GetIPAddress() : std::string();
}
void QRNTCPDeviceConnectionUsingBoost::SetAddress(const std::string& address) {
  if (impl_) impl_->SetAddress(address);
}
QRNBOOL QRNTCPDeviceConnectionUsingBoost::IsConnected() { return impl_ ? impl_->IsConnected() : 0; }
void QRNTCPDeviceConnectionUsingBoost::SetConnected(const QRNBOOL& connected) {
  if (impl_) impl_->SetConnected(connected);
}
std::uint16_t QRNTCPDeviceConnectionUsingBoost::GetPort() { return impl_ ? impl_->GetPort() : 0; }
void QRNTCPDeviceConnectionUsingBoost::SetPort(const std::uint16_t& port) {
  if (impl_) impl_->SetPort(port);
}
QRNConnectionState QRNTCPDeviceConnectionUsingBoost::GetState() {
  return impl_ ? impl_->GetState() : QRNConnectionState::INITIAL;
}
void QRNTCPDeviceConnectionUsingBoost::SetState(const QRNConnectionState& state) {
  if (impl_) impl_->SetState(state);
}
QRNConnectionPurpose QRNTCPDeviceConnectionUsingBoost::GetPurpose() {
  return impl_ ? impl_->GetPurpose() : QRNConnectionPurpose::DEFAULT;
}
void QRNTCPDeviceConnectionUsingBoost::SetPurpose(const QRNConnectionPurpose& purpose) {
  if (impl_) impl_->SetPurpose(purpose);
}
// A 0 here does not prove that a connection was started: a missing implementation also gives 0,
// while a secured one gives 1.
int QRNTCPDeviceConnectionUsingBoost::Connect() { return impl_ ? impl_->Connect() : 0; }
void QRNTCPDeviceConnectionUsingBoost::Disconnect() {
  if (impl_) impl_->Disconnect();
}
void QRNTCPDeviceConnectionUsingBoost::SendDataThruConnection(const std::string& bytes) {
  if (impl_) impl_->SendDataThruConnection(bytes);
}
long QRNTCPDeviceConnectionUsingBoost::GetTime() { return impl_ ? impl_->GetTime() : 0; }
void QRNTCPDeviceConnectionUsingBoost::SetTime(const long& time) {
  if (impl_) impl_->SetTime(time);
}

}  // namespace VarEze

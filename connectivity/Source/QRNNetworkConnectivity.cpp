/*
 * Owns the process-wide network object and forwards its calls to two managers, one for UDP
 * discovery and one for the pool of TCP connections. The library value picks which managers exist,
 * and each forwarder tests its manager for null, so a missing one turns the call into a no-op or
 * an empty result. The pointer, the instance count and the library value live in the shared core
 * state: creation and destruction change them under its creation lock, while the usual lookup only
 * reads the atomic pointer.
 */
#include "connectivity/Source/QRNNetworkConnectivity.h"

#include "connectivity/Source/QRNCommunicationManagerUsingBoost.h"
#include "connectivity/Source/QRNConnectivityCoreState.h"
#include "connectivity/Source/QRNUDPDiscoveryManagerUsingBoost.h"
#include "connectivity/Source/QRNUDPDiscoveryManagerUsingWP8.h"

#include <utility>

namespace VarEze {

namespace {
std::unique_ptr<IQRNDiscoveryManager> MakeDiscovery(QRNAPILibrary library) {
  if (library == QRNAPILibrary::BOOST_ASIO) {
    return std::make_unique<QRNUDPDiscoveryManagerUsingBoost>();
  }
  if (library == QRNAPILibrary::DISCOVERY_STUB) {
    return std::make_unique<QRNUDPDiscoveryManagerUsingWP8>();
  }
  return nullptr;
}

// The discovery stub gets no pool, so connection queries made with it answer 0 or an empty list
// and sends are dropped.
std::shared_ptr<IQRNCommunicationManager> MakeCommunication(QRNAPILibrary library) {
  if (library != QRNAPILibrary::BOOST_ASIO) return nullptr;
  return std::make_shared<QRNCommunicationManagerUsingBoost>(kQRNTcpConnection);
}
}  // namespace

// Returns the instance through the atomic pointer without locking once it exists. Only callers
// that find null take the lock, and the count is tested again there because another thread may
// have made the instance while this one waited. The library is stored before the pointer, so a
// thread that sees the new instance also sees its library. If BOOST_ASIO made the instance, a
// later call with DISCOVERY_STUB still returns that same object.
QRNNetworkConnectivity* QRNNetworkConnectivity::GetInstance(QRNAPILibrary library) {
  QRNConnectivityCoreState& state = ConnectivityCoreState();
  if (QRNNetworkConnectivity* instance = state.networkConnectivity.load()) return instance;
  const std::lock_guard<std::recursive_mutex> guard(state.creationLock);
  if (state.networkConnectivityInstances == 0) {
    state.currentAPILibrary.store(library);
    state.networkConnectivity.store(new QRNNetworkConnectivity(library));
    state.networkConnectivityInstances = 1;
  }
  return state.networkConnectivity.load();
}

// The exchange clears the pointer before the delete runs, so a new lookup finds null and then
// waits for the lock instead of getting an object that is being destroyed. Raw pointers handed out
// earlier dangle after this, so callers must have stopped using them. With the count back at 0,
// the next GetInstance builds a new object with its own library argument; a second Destroy in a
// row returns early.
void QRNNetworkConnectivity::Destroy() {
  QRNConnectivityCoreState& state = ConnectivityCoreState();
  const std::lock_guard<std::recursive_mutex> guard(state.creationLock);
  if (state.networkConnectivityInstances == 0) return;
  --state.networkConnectivityInstances;
  delete state.networkConnectivity.exchange(nullptr);
}

// Destroy leaves this value alone, so it keeps naming the last library until another instance is
// made.
QRNAPILibrary QRNNetworkConnectivity::GetCurrentAPILibrary() {
  return ConnectivityCoreState().currentAPILibrary.load();
}

IQRNConnectivity* Network() {
  return QRNNetworkConnectivity::GetInstance(QRNAPILibrary::BOOST_ASIO);
}

QRNNetworkConnectivity::QRNNetworkConnectivity(QRNAPILibrary library)
    : QRNNetworkConnectivity(library, MakeDiscovery(library), MakeCommunication(library)) {}

QRNNetworkConnectivity::QRNNetworkConnectivity(
    QRNAPILibrary library, std::unique_ptr<IQRNDiscoveryManager> discovery,
    std::shared_ptr<IQRNCommunicationManager> communication)
    : library_(library),
      discovery_(std::move(discovery)),
      communication_(std::move(communication)) {}

// Discovery is stopped while both managers still exist. The members then go in reverse order of
// declaration, the pool reference first; as that is a shared pointer, the pool itself lives on if
// someone else holds it.
QRNNetworkConnectivity::~QRNNetworkConnectivity() {
  if (discovery_ != nullptr) discovery_->StopDiscovery();
}

void QRNNetworkConnectivity::StartDiscovery(const std::string& address) {
  if (discovery_ != nullptr) discovery_->StartDiscovery(address);
}

void QRNNetworkConnectivity::StopDiscovery() {
  if (discovery_ != nullptr) discovery_->StopDiscovery();
}

// Shuts down the managers but keeps them and the instance in place, unlike Destroy, so GetInstance
// still returns this object afterwards.
void QRNNetworkConnectivity::Shutdown() {
  if (discovery_ != nullptr) discovery_->Shutdown();
  if (communication_ != nullptr) communication_->Shutdown();
}

int QRNNetworkConnectivity::GetConnectionInstance(const QRNConnectionType& type,
                                                  const QRNConnectionPurpose& purpose,
                                                  const std::string& address,
                                                  const std::uint16_t& port) {
  // The answer is 1 when the pool returned a connection object and 0 when it returned null or
  // there is no pool. It does not say that the connection is established; GetIsConnected is the
  // call for that.
  if (communication_ == nullptr) return 0;
  return communication_->GetConnectionInstance(library_, type, purpose, address, port) != nullptr
             ? 1
             : 0;
}

void QRNNetworkConnectivity::DisconnectConnection(const std::string& address,
                                                  const std::uint16_t& port) {
  if (communication_ != nullptr) communication_->DisconnectConnection(address, port);
}

void QRNNetworkConnectivity::SendDataThruConnection(const QRNConnectionPurpose& purpose,
                                                    const std::string& address,
                                                    const std::uint16_t& port,
                                                    const std::string& bytes) {
  if (communication_ != nullptr) {
    communication_->SendDataThruConnection(purpose, address, port, bytes);
  }
}

void QRNNetworkConnectivity::ReserveForData(const std::string& address, const std::uint16_t& port) {
  if (communication_ != nullptr) communication_->ReserveForData(address, port);
}

QRNBOOL QRNNetworkConnectivity::GetIsConnected(const std::string& address,
                                               const std::uint16_t& port) {
  return communication_ != nullptr ? communication_->GetIsConnected(address, port) : 0;
}

// Records a state in the pool rather than changing the connection; the connectivity manager calls
// it from SetDeviceConnectionState when the transport reports a change.
void QRNNetworkConnectivity::SetIsConnected(const std::string& address, const std::uint16_t& port,
                                            const QRNConnectionState& state) {
  if (communication_ != nullptr) communication_->SetIsConnected(address, port, state);
}

std::vector<QRNTCPConnectionHandle> QRNNetworkConnectivity::GetTCPConnectionList() {
  return communication_ != nullptr ? communication_->GetTCPConnectionList()
                                   : std::vector<QRNTCPConnectionHandle>{};
}

// Called after a discovery answer has produced a device, to hand its hardware id to the discovery
// manager. The id is taken by value so that it can be moved on.
void QRNNetworkConnectivity::DiscoveredDevice(std::string hardwareId) {
  if (discovery_ != nullptr) discovery_->DiscoveredDevice(std::move(hardwareId));
}

}  // namespace VarEze

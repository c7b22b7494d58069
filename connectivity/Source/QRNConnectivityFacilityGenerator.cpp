/*
 * Hands out one connectivity facility per communication mode and remembers it in the process-wide
 * state. The first request for a mode calls that facility's GetInstance under the creation lock;
 * later ones return the remembered pointer without locking. The Destroy methods only clear these
 * pointers, so the next request asks GetInstance again.
 */
#include "connectivity/Source/QRNConnectivityFacilityGenerator.h"

#include "connectivity/Source/QRNConnectivityCoreState.h"
#include "connectivity/Source/QRNLocalConnectivity.h"
#include "connectivity/Source/QRNNetworkConnectivity.h"

namespace VarEze {

namespace {
template <typename Make>
IQRNConnectivity* Cached(std::atomic<IQRNConnectivity*>& cache, Make make) {
  if (IQRNConnectivity* facility = cache.load()) return facility;
  const std::lock_guard<std::recursive_mutex> guard(ConnectivityCoreState().creationLock);
  // Tested again under the lock, because another thread may have filled the cache since the first
  // test.
  if (cache.load() == nullptr) cache.store(make());
  return cache.load();
}
}  // namespace

IQRNConnectivity* QRNConnectivityFacilityGenerator::CreateConnectivityFacility(
    QRNCommunicationMode mode, QRNAPILibrary library) {
  QRNConnectivityCoreState& state = ConnectivityCoreState();
  switch (mode) {
    case QRNCommunicationMode::NETWORK:
      // The library matters only while the cache is empty: a request with DISCOVERY_STUB after one
      // with BOOST_ASIO gets the first facility back.
      return Cached(state.generatedNetwork,
                    [library] { return QRNNetworkConnectivity::GetInstance(library); });
    case QRNCommunicationMode::USB:
      return Cached(state.generatedUSB, [] { return QRNUSBConnectivity::GetInstance(); });
    case QRNCommunicationMode::BLUETOOTH:
      return Cached(state.generatedBluetooth,
                    [] { return QRNBluetoothConnectivity::GetInstance(); });
  }
  return nullptr;
}

void QRNConnectivityFacilityGenerator::Destroy() {
  DestroyNetworkConnectivity();
  DestroyUSBConnectivity();
  DestroyBluetoothConnectivity();
}

void QRNConnectivityFacilityGenerator::DestroyNetworkConnectivity() {
  ConnectivityCoreState().generatedNetwork.store(nullptr);
}

void QRNConnectivityFacilityGenerator::DestroyUSBConnectivity() {
  ConnectivityCoreState().generatedUSB.store(nullptr);
}

void QRNConnectivityFacilityGenerator::DestroyBluetoothConnectivity() {
  ConnectivityCoreState().generatedBluetooth.store(nullptr);
}

}  // namespace VarEze

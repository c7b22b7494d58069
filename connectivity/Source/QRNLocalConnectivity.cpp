/*
 * Creates each of the two facilities on first request and deletes it on Destroy. Both go through
 * the same pair of templates, which work on a pointer and a count kept in the connectivity core
 * state. Creation and deletion hold its creation lock.
 */
#include "connectivity/Source/QRNLocalConnectivity.h"

#include "connectivity/Source/QRNConnectivityCoreState.h"

namespace VarEze {

namespace {
template <typename Facility>
Facility* InstanceOf(std::atomic<Facility*>& instance, int& instances) {
  // Once the facility exists, it is returned without taking the lock.
  if (Facility* existing = instance.load()) return existing;
  const std::lock_guard<std::recursive_mutex> guard(ConnectivityCoreState().creationLock);
  // Tested again under the lock, since another thread may have created the facility after the load
  // above.
  if (instances == 0) {
    instance.store(new Facility());
    instances = 1;
  }
  return instance.load();
}

template <typename Facility>
void DestroyOf(std::atomic<Facility*>& instance, int& instances) {
  const std::lock_guard<std::recursive_mutex> guard(ConnectivityCoreState().creationLock);
  if (instances == 0) return;
  --instances;
  // The pointer is cleared before the object is deleted; pointers handed out earlier are invalid
  // afterwards.
  delete instance.exchange(nullptr);
}
}  // namespace

QRNUSBConnectivity* QRNUSBConnectivity::GetInstance() {
  QRNConnectivityCoreState& state = ConnectivityCoreState();
  return InstanceOf(state.usbConnectivity, state.usbConnectivityInstances);
}

void QRNUSBConnectivity::Destroy() {
  QRNConnectivityCoreState& state = ConnectivityCoreState();
  DestroyOf(state.usbConnectivity, state.usbConnectivityInstances);
}

QRNBluetoothConnectivity* QRNBluetoothConnectivity::GetInstance() {
  QRNConnectivityCoreState& state = ConnectivityCoreState();
  return InstanceOf(state.bluetoothConnectivity, state.bluetoothConnectivityInstances);
}

void QRNBluetoothConnectivity::Destroy() {
  QRNConnectivityCoreState& state = ConnectivityCoreState();
  DestroyOf(state.bluetoothConnectivity, state.bluetoothConnectivityInstances);
}

}  // namespace VarEze

// The process-wide state of the transport and connectivity core: its single
// instances and their counters. Each is made on first use (the library's
// initialisation makes them before any other thread uses the library) under
// one creation lock, and lives to the end of the process unless destroyed on
// purpose.
#pragma once

#include "connectivity/Source/QRNConnectionTypes.h"

#include <atomic>
#include <mutex>

namespace VarEze {

class QRNConnectivityManager;
class QRNNetworkConnectivity;
class QRNUSBConnectivity;
class QRNBluetoothConnectivity;
class IQRNConnectivity;

struct QRNConnectivityCoreState {
  // Recursive: making the manager makes the network facility.
  std::recursive_mutex creationLock;

  std::atomic<QRNConnectivityManager*> connectivityManager{nullptr};
  int connectivityManagerInstances = 0;

  std::atomic<QRNNetworkConnectivity*> networkConnectivity{nullptr};
  int networkConnectivityInstances = 0;
  std::atomic<QRNAPILibrary> currentAPILibrary{QRNAPILibrary::BOOST_ASIO};

  std::atomic<QRNUSBConnectivity*> usbConnectivity{nullptr};
  int usbConnectivityInstances = 0;
  std::atomic<QRNBluetoothConnectivity*> bluetoothConnectivity{nullptr};
  int bluetoothConnectivityInstances = 0;

  // The facility generator's cache, one per communication mode.
  std::atomic<IQRNConnectivity*> generatedNetwork{nullptr};
  std::atomic<IQRNConnectivity*> generatedUSB{nullptr};
  std::atomic<IQRNConnectivity*> generatedBluetooth{nullptr};
};

QRNConnectivityCoreState& ConnectivityCoreState();

}  // namespace VarEze

// The process-wide state of the transport and connectivity core: its single
// instances and their counters. Each is made on first use (the library's
// initialisation makes them before any other thread uses the library) under
// one creation lock, and lives to the end of the process unless destroyed on
// purpose.
#pragma once

#include "connectivity/Source/IQRNFileTransferSession.h"
#include "connectivity/Source/QRNConnectionTypes.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

namespace VarEze {

class QRNConnectivityManager;
class QRNNetworkConnectivity;
class QRNUSBConnectivity;
class QRNBluetoothConnectivity;
class IQRNConnectivity;
class QRNCommandManager;
class QRNDeviceManager;
class QRNVarEzeManager;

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

  std::atomic<QRNDeviceManager*> deviceManager{nullptr};
  int deviceManagerInstances = 0;

  // Its own lock: making the command manager makes every receiver.
  std::mutex commandManagerLock;
  std::atomic<QRNCommandManager*> commandManager{nullptr};

  // The library's facade. Its creation (the library's initialisation) holds
  // facadeLock, which exists from program start; the instance counter is
  // written last and read first, so a caller that sees 1 sees everything.
  std::mutex facadeLock;
  std::atomic<QRNVarEzeManager*> varEzeManager{nullptr};
  std::atomic<int> varEzeManagerInstances{0};

  // A file a printer announces beyond this many bytes is not fetched.
  std::atomic<std::uint64_t> maxFileGetBytes{std::uint64_t{4} << 30};
  // How long a put whose every byte is written waits for the printer's word
  // on the transfer before it counts as failed.
  std::atomic<std::chrono::milliseconds> putEndTimeout{std::chrono::seconds(60)};

  // What printers make their file-transfer sessions with: the library's own
  // sessions unless replaced.
  std::mutex sessionFactoryLock;
  QRNFileTransferSessionFactory sessionFactory;
};

QRNConnectivityCoreState& ConnectivityCoreState();

// Replaces the maker of file-transfer sessions (tests put their own in its
// place) and returns the one it replaced.
QRNFileTransferSessionFactory SetFileTransferSessionFactory(QRNFileTransferSessionFactory factory);
// The session of a request, made by the current maker; null when there is
// none or it made none.
std::unique_ptr<IQRNFileTransferSession> MakeFileTransferSession(
    const QRNFileTransferSessionRequest& request);

}  // namespace VarEze

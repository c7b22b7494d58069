// The entry point of the connectivity library. The application's bridge
// calls InitializeVarEzeArchitecture once at start-up (and again, harmlessly,
// whenever it needs the library) and reaches the library's managers through
// the facade. The first initialisation creates them, and with them the
// library's permanent threads (the pool thread and the keep-alive thread);
// ShutdownArchitecture ends them when the application ends.
//
// Any thread may initialise: the first test is made without a lock, the
// creation under the facade's lock, and the instance counter, written last,
// publishes the finished library.
#pragma once

#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNProtocol.h"
#include "connectivity/Source/Utils/QRNTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace VarEze {

class QRNCommandManager;
class QRNConnectivityManager;
class QRNDeviceManager;
class QRNVarEze_Impl;

class QRNVarEzeManager {
 public:
  // The process-wide facade, made by the first call with the logger's
  // threshold at `level`; later calls return it and ignore their level.
  static QRNVarEzeManager* InitializeVarEzeArchitecture(LogLevel level);
  // Deletes the facade object; the managers and their threads stay, and the
  // next initialisation makes a new facade over them.
  static void Destroy();

  // Ends the library's work in order and waits for every one of its
  // threads: discovery stopped, the file transfers ended, the connections
  // closed, the pool and keep-alive threads joined. Notifications raised on
  // the way still go out. Afterwards no discovery starts and no connection
  // is made; the managers stay for callers that still read them. Not to be
  // called on a library thread.
  void ShutdownArchitecture();

  QRNVarEzeManager(const QRNVarEzeManager&) = delete;
  QRNVarEzeManager& operator=(const QRNVarEzeManager&) = delete;
  ~QRNVarEzeManager();

  QRNConnectivityManager* GetConnectivityManagerInstance();
  QRNDeviceManager* GetDeviceManager();
  // Where every printer command is run.
  QRNCommandManager* GetCommandManagerInstance();

  void AddSupportedDevices(const QRNDeviceTypeId& type);
  void RemoveSupportedDevices(const QRNDeviceTypeId& type);
  int GetTotalSupportedDevices();
  std::vector<QRNDeviceTypeId> GetSupportedDevices();

  void SetLogLevel(LogLevel level);
  void DisableLogging(QRNBOOL disable);

 private:
  explicit QRNVarEzeManager(LogLevel level);

  const std::string className_ = "QRNVarEzeManager";
  std::unique_ptr<QRNVarEze_Impl> impl_;
};

}  // namespace VarEze

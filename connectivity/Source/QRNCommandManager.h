// The one entry of every printer command: a command object per command,
// each bound at construction to the receiver that carries it out. A caller
// picks the operation by name and lends its argument record for the call;
// every operation returns 0, and what the printer answers arrives as status
// notifications.
//
// Made once, by the library's initialisation, and kept to the end of the
// process with its commands and receivers; any thread may run commands.
#pragma once

#include "connectivity/Source/IQRNCommand.h"

#include <memory>
#include <mutex>
#include <vector>

namespace VarEze {

class QRNCommandManager {
 public:
  // Made by the first call; the library's initialisation calls it under its
  // own lock.
  static QRNCommandManager* GetInstance();
  // Deletes the instance (nothing when there is none).
  static void Destroy();

  QRNCommandManager(const QRNCommandManager&) = delete;
  QRNCommandManager& operator=(const QRNCommandManager&) = delete;
  ~QRNCommandManager();

  // 1 for null; else lists the command once and returns 0.
  int AddCommandSupported(IQRNCommand* command);

  int ExecuteDeviceDiscoveryCommand(void* args);
  int ExecuteStopDeviceDiscoveryCommand(void* args);
  int ExecuteDeviceConnectCommand(void* args);
  int ExecuteDeviceDisconnectCommand(void* args);
  int ExecuteGetDeviceStateCommand(void* args);
  int ExecuteGetCartridgeInfoCommand(void* args);
  int ExecuteGetAllDevicePropertiesCommand(void* args);
  int ExecuteRequestFilePutSessionCommand(void* args);
  int ExecuteRequestFileGetSessionCommand(void* args);
  int ExecutePutFileCommand(void* args);
  int ExecuteGetFileCommand(void* args);
  int ExecuteManuallyAddDeviceCommand(void* args);
  int ExecuteGetDeviceInfoCommand(void* args);
  int ExecuteBuildStartCommand(void* args);
  int ExecuteBuildAbortCommand(void* args);
  int ExecuteBuildPauseCommand(void* args);
  int ExecuteBuildResumeCommand(void* args);
  int ExecuteFetchBuildStatusCommand(void* args);
  int ExecutePrinterShutdownCommand(void* args);
  int ExecuteFileTransferAbortCommand(void* args);
  int ExecuteBuildCompleteAcknowledgeCommand(void* args);
  int ExecuteToggleLightCommand(void* args);
  int ExecuteGetExtruderTemperatureCommand(void* args);
  int ExecuteDeviceRenameCommand(void* args);
  int ExecuteDeviceWakeupCommand(void* args);
  int ExecutePostCuringStartCommand(void* args);
  int ExecuteTestPrinterCommand(void* args);
  int ExecuteHeartbeatCommand(void* args);
  int ExecuteDisconnectAllConnectionsCommand();

 private:
  QRNCommandManager();

  struct Pair {
    std::unique_ptr<IQRNCommand> command;
    std::unique_ptr<IQRNReceiver> receiver;
  };
  // Creates the pair, binds it, and returns the command.
  template <class Command, class Receiver>
  IQRNCommand* Bind();
  int Run(IQRNCommand* command, void* args);

  std::vector<Pair> pairs_;
  std::mutex supportedLock_;
  std::vector<IQRNCommand*> supported_;
  IQRNCommand* deviceDiscovery_ = nullptr;
  IQRNCommand* stopDeviceDiscovery_ = nullptr;
  IQRNCommand* deviceConnect_ = nullptr;
  IQRNCommand* deviceDisconnect_ = nullptr;
  IQRNCommand* getDeviceState_ = nullptr;
  IQRNCommand* getCartridgeInfo_ = nullptr;
  IQRNCommand* getAllDeviceProperties_ = nullptr;
  IQRNCommand* requestFilePutSession_ = nullptr;
  IQRNCommand* requestFileGetSession_ = nullptr;
  IQRNCommand* putFile_ = nullptr;
  IQRNCommand* getFile_ = nullptr;
  IQRNCommand* manuallyAddDevice_ = nullptr;
  IQRNCommand* getDeviceInfo_ = nullptr;
  IQRNCommand* buildStart_ = nullptr;
  IQRNCommand* buildAbort_ = nullptr;
  IQRNCommand* buildPause_ = nullptr;
  IQRNCommand* buildResume_ = nullptr;
  IQRNCommand* fetchBuildStatus_ = nullptr;
  IQRNCommand* printerShutdown_ = nullptr;
  IQRNCommand* fileTransferAbort_ = nullptr;
  IQRNCommand* buildCompleteAcknowledge_ = nullptr;
  IQRNCommand* toggleLight_ = nullptr;
  IQRNCommand* getExtruderTemperature_ = nullptr;
  IQRNCommand* deviceRename_ = nullptr;
  IQRNCommand* deviceWakeup_ = nullptr;
  IQRNCommand* postCuringStart_ = nullptr;
  IQRNCommand* testPrinter_ = nullptr;
  IQRNCommand* heartbeat_ = nullptr;
  IQRNCommand* disconnectAllConnections_ = nullptr;
};

}  // namespace VarEze

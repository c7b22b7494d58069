/*
 * Creates the process-wide command manager, pairs each command with its receiver, and runs
 * commands on request. The instance pointer lives in the shared connectivity core state, where
 * creation and deletion take the same lock. The constructor fills one pointer per operation
 * through Bind, and the Execute methods hand their pointer and the caller's argument to Run. Those
 * pointers do not change after construction, so running a command takes no lock here.
 */
#include "connectivity/Source/QRNCommandManager.h"

#include "connectivity/Source/QRNCommand.h"
#include "connectivity/Source/QRNCommandReceivers.h"
#include "connectivity/Source/QRNConnectivityCoreState.h"

#include <algorithm>

namespace VarEze {

// The first load lets callers skip the lock once the instance exists. The second check, under the
// lock, is needed because another thread may have created the manager while this one waited;
// without it two would be made and one lost.
QRNCommandManager* QRNCommandManager::GetInstance() {
  QRNConnectivityCoreState& state = ConnectivityCoreState();
  if (QRNCommandManager* made = state.commandManager.load()) return made;
  const std::lock_guard<std::mutex> guard(state.commandManagerLock);
  if (state.commandManager.load() == nullptr) state.commandManager = new QRNCommandManager();
  return state.commandManager.load();
}

// The pointer is cleared before the object is deleted, so a later GetInstance makes a new manager.
// Pointers handed out earlier become invalid, so no thread may still be using one.
void QRNCommandManager::Destroy() {
  QRNConnectivityCoreState& state = ConnectivityCoreState();
  const std::lock_guard<std::mutex> guard(state.commandManagerLock);
  delete state.commandManager.exchange(nullptr);
}

// Returns a pointer to the heap object, not to the vector element, so it stays valid when pairs_
// grows or its pairs are moved. The pair keeps ownership; callers must not delete the result.
template <class Command, class Receiver>
IQRNCommand* QRNCommandManager::Bind() {
  Pair pair{std::make_unique<Command>(), std::make_unique<Receiver>()};
  // Bound before the pair is moved into the vector: the move transfers ownership but leaves the
  // receiver at the same address, so the binding still holds.
  pair.command->SetCommandReceiver(pair.receiver.get());
  pairs_.push_back(std::move(pair));
  return pairs_.back().command.get();
}

QRNCommandManager::QRNCommandManager() {
  // One slot for each of the 29 Bind calls below, which avoids reallocation. It is a capacity, not
  // a limit, so a further command works without changing it but costs a regrowth.
  pairs_.reserve(29);
  deviceDiscovery_ = Bind<QRNDevicesDiscoveryCommand, QRNDevicesDiscoveryCommandReceiver>();
  stopDeviceDiscovery_ =
      Bind<QRNStopDevicesDiscoveryCommand, QRNStopDevicesDiscoveryCommandReceiver>();
  deviceConnect_ = Bind<QRNDeviceConnectCommand, QRNDeviceConnectCommandReceiver>();
  deviceDisconnect_ = Bind<QRNDeviceDisconnectCommand, QRNDeviceDisconnectCommandReceiver>();
  // In this pairing and the next the command and receiver names do not match word for word; the
  // template arguments alone decide which receiver runs.
  getDeviceState_ = Bind<QRNDeviceGetDeviceStateCommand, QRNGetDeviceStatusCommandReceiver>();
  getCartridgeInfo_ = Bind<QRNDeviceGetCartridgeInfoCommand, QRNGetCartridgeInfoCommandReceiver>();
  getAllDeviceProperties_ =
      Bind<QRNGetAllDevicePropertiesCommand, QRNGetAllDevicePropertiesCommandReceiver>();
  // The session requests and the file commands below are separate steps: this one has the printer
  // keep the transfer record and announces the file, while putFile_ starts the transfer once the
  // data connection is up.
  requestFilePutSession_ =
      Bind<QRNRequestFilePutSessionCommand, QRNRequestFilePutSessionCommandReceiver>();
  requestFileGetSession_ =
      Bind<QRNRequestFileGetSessionCommand, QRNRequestFileGetSessionCommandReceiver>();
  putFile_ = Bind<QRNFilePutCommand, QRNFilePutCommandReceiver>();
  getFile_ = Bind<QRNFileGetCommand, QRNFileGetCommandReceiver>();
  manuallyAddDevice_ = Bind<QRNManuallyAddDeviceCommand, QRNManuallyAddDeviceCommandReceiver>();
  getDeviceInfo_ = Bind<QRNGetDeviceInfoCommand, QRNGetDeviceInfoCommandReceiver>();
  buildStart_ = Bind<QRNBuildStartCommand, QRNBuildStartCommandReceiver>();
  buildAbort_ = Bind<QRNBuildAbortCommand, QRNBuildAbortCommandReceiver>();
  buildPause_ = Bind<QRNBuildPauseCommand, QRNBuildPauseCommandReceiver>();
  buildResume_ = Bind<QRNBuildResumeCommand, QRNBuildResumeCommandReceiver>();
  fetchBuildStatus_ = Bind<QRNFetchBuildStatusCommand, QRNFetchBuildStatusCommandReceiver>();
  printerShutdown_ = Bind<QRNPrinterShutDownCommand, QRNPrinterShutDownCommandReceiver>();
  fileTransferAbort_ = Bind<QRNFileTransferAbortCommand, QRNFileTransferAbortCommandReceiver>();
  buildCompleteAcknowledge_ =
      Bind<QRNBuildCompleteAckCommand, QRNBuildCompleteAckCommandReceiver>();
  toggleLight_ = Bind<QRNToggleLightCommand, QRNToggleLightCommandReceiver>();
  getExtruderTemperature_ =
      Bind<QRNGetExtruderTemperatureCommand, QRNGetExtruderTemperatureCommandReceiver>();
  deviceRename_ = Bind<QRNDeviceRenameCommand, QRNDeviceRenameCommandReceiver>();
  deviceWakeup_ = Bind<QRNDeviceWakeupCommand, QRNDeviceWakeupCommandReceiver>();
  postCuringStart_ = Bind<QRNPostCuringStartCommand, QRNPostCuringStartCommandReceiver>();
  testPrinter_ = Bind<QRNTestPrinterCommand, QRNTestPrinterCommandReceiver>();
  heartbeat_ = Bind<QRNHeartbeatCommand, QRNHeartbeatCommandReceiver>();
  disconnectAllConnections_ =
      Bind<QRNDisconnectAllConnectionsCommand, QRNDisconnectAllConnectionsCommandReceiver>();
}

// Destroying pairs_ frees every command and receiver. The entries of supported_ are borrowed
// pointers and are not deleted.
QRNCommandManager::~QRNCommandManager() = default;

// Duplicates are recognised by address, so two objects of the same command type are both listed.
// Adding a listed command again still returns 0. The list does not take ownership.
int QRNCommandManager::AddCommandSupported(IQRNCommand* command) {
  if (command == nullptr) return 1;
  const std::lock_guard<std::mutex> guard(supportedLock_);
  if (std::find(supported_.begin(), supported_.end(), command) == supported_.end()) {
    supported_.push_back(command);
  }
  return 0;
}

// The command's result is dropped, so 0 means only that the call returned, not that the printer
// accepted or even received the request.
int QRNCommandManager::Run(IQRNCommand* command, void* args) {
  command->ExecuteCommand(args);
  return 0;
}

// Here args may be null for a broadcast or point to a std::string with one address. Each Execute
// method has its own argument type, set by the receiver bound in the constructor.
int QRNCommandManager::ExecuteDeviceDiscoveryCommand(void* args) {
  return Run(deviceDiscovery_, args);
}
int QRNCommandManager::ExecuteStopDeviceDiscoveryCommand(void* args) {
  return Run(stopDeviceDiscovery_, args);
}
// This and the other plain requests take a pointer to an int holding the device index.
int QRNCommandManager::ExecuteDeviceConnectCommand(void* args) { return Run(deviceConnect_, args); }
int QRNCommandManager::ExecuteDeviceDisconnectCommand(void* args) {
  return Run(deviceDisconnect_, args);
}
int QRNCommandManager::ExecuteGetDeviceStateCommand(void* args) {
  return Run(getDeviceState_, args);
}
int QRNCommandManager::ExecuteGetCartridgeInfoCommand(void* args) {
  return Run(getCartridgeInfo_, args);
}
int QRNCommandManager::ExecuteGetAllDevicePropertiesCommand(void* args) {
  return Run(getAllDeviceProperties_, args);
}
// Expects a QRNFileTransferMetaData, as do the get session, put file, get file and build start
// calls; passing a bare index would be misread.
int QRNCommandManager::ExecuteRequestFilePutSessionCommand(void* args) {
  return Run(requestFilePutSession_, args);
}
int QRNCommandManager::ExecuteRequestFileGetSessionCommand(void* args) {
  return Run(requestFileGetSession_, args);
}
int QRNCommandManager::ExecutePutFileCommand(void* args) { return Run(putFile_, args); }
int QRNCommandManager::ExecuteGetFileCommand(void* args) { return Run(getFile_, args); }
int QRNCommandManager::ExecuteManuallyAddDeviceCommand(void* args) {
  return Run(manuallyAddDevice_, args);
}
int QRNCommandManager::ExecuteGetDeviceInfoCommand(void* args) { return Run(getDeviceInfo_, args); }
int QRNCommandManager::ExecuteBuildStartCommand(void* args) { return Run(buildStart_, args); }
int QRNCommandManager::ExecuteBuildAbortCommand(void* args) { return Run(buildAbort_, args); }
int QRNCommandManager::ExecuteBuildPauseCommand(void* args) { return Run(buildPause_, args); }
int QRNCommandManager::ExecuteBuildResumeCommand(void* args) { return Run(buildResume_, args); }
int QRNCommandManager::ExecuteFetchBuildStatusCommand(void* args) {
  return Run(fetchBuildStatus_, args);
}
int QRNCommandManager::ExecutePrinterShutdownCommand(void* args) {
  return Run(printerShutdown_, args);
}
int QRNCommandManager::ExecuteFileTransferAbortCommand(void* args) {
  return Run(fileTransferAbort_, args);
}
int QRNCommandManager::ExecuteBuildCompleteAcknowledgeCommand(void* args) {
  return Run(buildCompleteAcknowledge_, args);
}
int QRNCommandManager::ExecuteToggleLightCommand(void* args) { return Run(toggleLight_, args); }
int QRNCommandManager::ExecuteGetExtruderTemperatureCommand(void* args) {
  return Run(getExtruderTemperature_, args);
}
// Takes a QRNDeviceRenameArgs. An empty name is refused by the receiver, yet the call still
// returns 0.
int QRNCommandManager::ExecuteDeviceRenameCommand(void* args) { return Run(deviceRename_, args); }
int QRNCommandManager::ExecuteDeviceWakeupCommand(void* args) { return Run(deviceWakeup_, args); }
int QRNCommandManager::ExecutePostCuringStartCommand(void* args) {
  return Run(postCuringStart_, args);
}
int QRNCommandManager::ExecuteTestPrinterCommand(void* args) { return Run(testPrinter_, args); }
int QRNCommandManager::ExecuteHeartbeatCommand(void* args) { return Run(heartbeat_, args); }
// The only operation without a parameter: its receiver acts on the whole connection pool, so null
// is passed on.
int QRNCommandManager::ExecuteDisconnectAllConnectionsCommand() {
  return Run(disconnectAllConnections_, nullptr);
}

}  // namespace VarEze

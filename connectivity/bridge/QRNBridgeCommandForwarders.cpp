// The facade's printer commands: each builds the argument record its
// library command expects and runs the command. The library copies what it
// keeps before the command returns, so the records live on the stack.
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"

#include "connectivity/Source/QRNCommandManager.h"
#include "connectivity/Source/QRNCommandReceivers.h"
#include "connectivity/Source/QRNDeviceManager.h"
#include "connectivity/Source/QRNFileTransferMetaData.h"
#include "connectivity/Source/QRNFileUtilities.h"
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNVarEzeManager.h"

#include <vector>

namespace {

using VarEze::LogLevel;
using VarEze::QRNCommandManager;
using VarEze::QRNDeviceRenameArgs;
using VarEze::QRNFileTransferMetaData;
using VarEze::QRNFileTransferType;
using VarEze::QRNFileUtilities;
using VarEze::QRNLogger;
using VarEze::QRNVarEzeManager;

constexpr const char* kForwardersTag = "QRNBridgeVarEzeWrapper";

// Print files travel as this type: the put request then names no file type.
constexpr QRNFileTransferType kPrintFileType{3445};

using Execute = int (QRNCommandManager::*)(void*);

// The cast checks nothing, so the level must already be a value the library's enum knows.
QRNVarEzeManager* Library(int level) {
  return QRNVarEzeManager::InitializeVarEzeArchitecture(static_cast<LogLevel>(level));
}

// Whether commands may still reach the library; a command after Shutdown()
// is logged and dropped.
bool Running(const char* command) {
  if (!QRNBridgeState::Get().shutDown.load()) return true;
  QRNLogger::LogToConsole(
      LogLevel::Warning, kForwardersTag,
      std::string(command) + ": the library has been shut down; nothing is sent.");
  return false;
}

// Every command runs in a command scope: what the library raises on this
// thread meanwhile reaches the observers from the bridge's delivery thread.
void Run(int level, Execute execute, void* record) {
  // Checked before Library() is called, so a dropped command does not ask for the manager after
  // shutdown.
  if (!Running("Printer command")) return;
  // The scope needs a name: an unnamed temporary would end at its semicolon, before the command
  // runs. As a local it lasts until the command returns or throws.
  const QRNBridgeDelivery::CommandScope command;
  (Library(level)->GetCommandManagerInstance()->*execute)(record);
}

// The command gets the address of this function's own copy of the index, valid until Run returns.
// The void pointer hides the type, so pass only commands that read an int; the compiler would
// accept one that expects a file record.
void RunForIndex(int level, Execute execute, int deviceIndex) { Run(level, execute, &deviceIndex); }

// The size the put request announces; 0 for a path that names no readable
// file, whose transfer then fails and says so.
std::uint64_t FileSize(const std::string& path) {
  unsigned long length = 0;
  // Any nonzero result counts as failure. A file of length 0 gives the same answer as an
  // unreadable one.
  if (QRNFileUtilities::GetFileLength(path.c_str(), &length) != 0) return 0;
  return length;
}

}  // namespace

void QRNBridgeVarEzeWrapper::StartDeviceDiscovery() {
  QRNLogger::LogToConsole(LogLevel::Verbose, kForwardersTag, "StartDeviceDiscovery ..begin");
  // Discovery takes no record, hence the null. Both log lines appear even when Run drops the
  // command.
  Run(mLogLevel, &QRNCommandManager::ExecuteDeviceDiscoveryCommand, nullptr);
  QRNLogger::LogToConsole(LogLevel::Verbose, kForwardersTag, "StartDeviceDiscovery ..End");
}

void QRNBridgeVarEzeWrapper::ExecuteManuallyAddDeviceCmd(const std::string& ipAddress) {
  // The address of a const string does not convert to void*, so the command gets a local copy. It
  // receives a std::string, not a character pointer.
  std::string address = ipAddress;
  Run(mLogLevel, &QRNCommandManager::ExecuteManuallyAddDeviceCommand, &address);
}

void QRNBridgeVarEzeWrapper::ExecuteDeviceConnectCmd(int deviceIndex) {
  RunForIndex(mLogLevel, &QRNCommandManager::ExecuteDeviceConnectCommand, deviceIndex);
}

void QRNBridgeVarEzeWrapper::ExecuteDeviceDisconnectCmd(int deviceIndex) {
  RunForIndex(mLogLevel, &QRNCommandManager::ExecuteDeviceDisconnectCommand, deviceIndex);
}

void QRNBridgeVarEzeWrapper::ExecuteDisconnectAllConnectionCmd() {
  // Goes around Run because this library command takes no record and so does not fit the Execute
  // type. The check and the scope are repeated by hand; a new step in Run belongs here too.
  if (!Running("ExecuteDisconnectAllConnectionCmd")) return;
  const QRNBridgeDelivery::CommandScope command;
  Library(mLogLevel)->GetCommandManagerInstance()->ExecuteDisconnectAllConnectionsCommand();
}

void QRNBridgeVarEzeWrapper::ExecuteDeviceWakeupCmd(int deviceIndex) {
  RunForIndex(mLogLevel, &QRNCommandManager::ExecuteDeviceWakeupCommand, deviceIndex);
}

void QRNBridgeVarEzeWrapper::ExecuteGetDeviceStateCommand(int deviceIndex) {
  RunForIndex(mLogLevel, &QRNCommandManager::ExecuteGetDeviceStateCommand, deviceIndex);
}

void QRNBridgeVarEzeWrapper::ExecuteGetDeviceInfoCmd(int deviceIndex) {
  RunForIndex(mLogLevel, &QRNCommandManager::ExecuteGetDeviceInfoCommand, deviceIndex);
}

void QRNBridgeVarEzeWrapper::ExecuteGetAllDevicePropertiesCmd(int deviceIndex) {
  RunForIndex(mLogLevel, &QRNCommandManager::ExecuteGetAllDevicePropertiesCommand, deviceIndex);
}

void QRNBridgeVarEzeWrapper::ExecuteGetCartriadgeInfoCmd(int deviceIndex) {
  RunForIndex(mLogLevel, &QRNCommandManager::ExecuteGetCartridgeInfoCommand, deviceIndex);
}

void QRNBridgeVarEzeWrapper::ExecuteGetExtruderTempCmd(int deviceIndex) {
  RunForIndex(mLogLevel, &QRNCommandManager::ExecuteGetExtruderTemperatureCommand, deviceIndex);
}

void QRNBridgeVarEzeWrapper::ExecuteGetBuildStatusCmd(int deviceIndex) {
  RunForIndex(mLogLevel, &QRNCommandManager::ExecuteFetchBuildStatusCommand, deviceIndex);
}

void QRNBridgeVarEzeWrapper::ExecuteToggleLightCmd(int deviceIndex) {
  RunForIndex(mLogLevel, &QRNCommandManager::ExecuteToggleLightCommand, deviceIndex);
}

void QRNBridgeVarEzeWrapper::ExecutePutFileCmd(int deviceIndex, const std::string& filePath,
                                               const std::string& fileName) {
  QRNFileTransferMetaData file{deviceIndex,        filePath,       fileName,
                               FileSize(filePath), kPrintFileType, ""};
  {
    // The printer is marked as sending before the command runs, so an abort given meanwhile
    // already finds it. The block ends before Run, so the lock, which ExecuteFileTransferAbortCmd
    // also takes, is not held while the library works.
    QRNBridgeState& state = QRNBridgeState::Get();
    std::lock_guard<std::mutex> guard(state.transfersLock);
    state.transferring.insert(deviceIndex);
  }
  Run(mLogLevel, &QRNCommandManager::ExecuteRequestFilePutSessionCommand, &file);
}

void QRNBridgeVarEzeWrapper::ExecuteBuildStartCmd(int deviceIndex, const std::string& fileName) {
  // A build start sends no file: the path is empty and the size 0, and the file is given by its
  // name alone.
  QRNFileTransferMetaData file{deviceIndex, "", fileName, 0, kPrintFileType, ""};
  Run(mLogLevel, &QRNCommandManager::ExecuteBuildStartCommand, &file);
}

void QRNBridgeVarEzeWrapper::ExecuteBuildPauseCmd(int deviceIndex) {
  RunForIndex(mLogLevel, &QRNCommandManager::ExecuteBuildPauseCommand, deviceIndex);
}

void QRNBridgeVarEzeWrapper::ExecuteBuildResumeCmd(int deviceIndex) {
  RunForIndex(mLogLevel, &QRNCommandManager::ExecuteBuildResumeCommand, deviceIndex);
}

void QRNBridgeVarEzeWrapper::ExecuteBuildAbortCmd(int deviceIndex) {
  RunForIndex(mLogLevel, &QRNCommandManager::ExecuteBuildAbortCommand, deviceIndex);
}

void QRNBridgeVarEzeWrapper::ExecuteDeviceRenameCmd(int deviceIndex,
                                                    const std::string& deviceName) {
  QRNDeviceRenameArgs rename{deviceIndex, deviceName};
  Run(mLogLevel, &QRNCommandManager::ExecuteDeviceRenameCommand, &rename);
}

// Ends the transfer of the given printer, or all the noted ones when that printer is not among
// them. With printers 2 and 4 noted, a call for 4 aborts 4 alone, while a call for 1 logs a
// warning and aborts 2 and 4. With none noted, a call for 1 goes to 1.
void QRNBridgeVarEzeWrapper::ExecuteFileTransferAbortCmd(int deviceIndex) {
  std::vector<int> targets;
  {
    QRNBridgeState& state = QRNBridgeState::Get();
    std::lock_guard<std::mutex> guard(state.transfersLock);
    if (state.transferring.empty() || state.transferring.count(deviceIndex) != 0) {
      targets.push_back(deviceIndex);
    } else {
      targets.assign(state.transferring.begin(), state.transferring.end());
    }
  }
  if (targets.size() != 1 || targets.front() != deviceIndex) {
    QRNLogger::LogToConsole(LogLevel::Warning, kForwardersTag,
                            "ExecuteFileTransferAbortCmd: printer " + std::to_string(deviceIndex) +
                                " sends no file; the transfer that runs is ended instead.");
  }
  // The targets were copied under the lock and the commands run after its release, so the set may
  // change meanwhile without upsetting this loop.
  for (int target : targets) {
    RunForIndex(mLogLevel, &QRNCommandManager::ExecuteFileTransferAbortCommand, target);
  }
}

int QRNBridgeVarEzeWrapper::GetDeviceType(int deviceIndex) {
  // A negative index is answered with 0 and does not reach the library. Otherwise the type id
  // comes back as a plain number, such as 10002 for a Korvo 3.
  if (deviceIndex < 0) return 0;
  return static_cast<int>(Library(mLogLevel)->GetDeviceManager()->GetDeviceType(deviceIndex));
}

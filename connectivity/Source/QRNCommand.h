// The command objects: each named command forwards its argument record to
// the receiver it is bound to and reports 0, whatever the receiver said (the
// outcome reaches callers as status notifications). They differ only in
// their names, so one template serves them all.
#pragma once

#include "connectivity/Source/IQRNCommand.h"
#include "connectivity/Source/QRNLogger.h"

#include <atomic>
#include <string>

namespace VarEze {

// The name is a template argument, so each name array gives a distinct command type although the
// code is the same. The argument must be an array with static storage, such as those below; a
// string literal is not accepted.
template <const char* kClassName>
class QRNNamedCommand final : public IQRNCommand {
 public:
  // A new command has no receiver: until SetCommandReceiver is called, ExecuteCommand only logs
  // and returns 0.
  QRNNamedCommand() { Log(" Constructor."); }
  // A copy starts unbound.
  QRNNamedCommand(const QRNNamedCommand&) : IQRNCommand() { Log(" Copy Constructor."); }
  // Without assignment, an existing command's binding changes only through SetCommandReceiver.
  // Declaring the copy constructor also means there is no move constructor, so moving from a
  // command copies it and gives an unbound one.
  QRNNamedCommand& operator=(const QRNNamedCommand&) = delete;
  // The receiver is not deleted or called here: the command only borrows it, and its owner may
  // destroy it before the command.
  ~QRNNamedCommand() override { Log(" Destructor."); }

  // Replaces any earlier binding; null unbinds. The receiver must outlive every execution that may
  // still use it, because the command holds a bare pointer.
  void SetCommandReceiver(IQRNReceiver* receiver) override {
    Log("::SetCommandReceiver.");
    receiver_ = receiver;
  }
  // Passes args through untouched and unchecked. The caller must supply the type that the bound
  // receiver expects, as void* leaves the compiler nothing to verify.
  int ExecuteCommand(void* args) override {
    Log("::ExecuteCommand.");
    // The pointer is loaded once, so the null test and the call use the same receiver even when
    // another thread rebinds the command in between. The receiver's own result is dropped.
    if (IQRNReceiver* receiver = receiver_.load()) receiver->ActuallyExecuteCommand(args);
    return 0;
  }

 private:
  // The class name serves both as the log tag and as the start of the text: the heartbeat command
  // logs "QRNHeartbeatCommand::ExecuteCommand." under the tag "QRNHeartbeatCommand". This is why
  // some texts begin with a space and others with "::".
  static void Log(const char* what) {
    QRNLogger::LogToConsole(LogLevel::Verbose, kClassName, std::string(kClassName) + what);
  }
  // Atomic so that one thread may bind while another executes without a data race. It does not
  // keep the receiver alive.
  std::atomic<IQRNReceiver*> receiver_{nullptr};
};

// These must stay inline: a plain constexpr array has internal linkage, so every source file would
// have its own copy at its own address, and the same alias would name a different type in each
// file.
inline constexpr char kQRNDevicesDiscoveryCommand[] = "QRNDevicesDiscoveryCommand";
inline constexpr char kQRNStopDevicesDiscoveryCommand[] = "QRNStopDevicesDiscoveryCommand";
inline constexpr char kQRNDeviceConnectCommand[] = "QRNDeviceConnectCommand";
inline constexpr char kQRNDeviceDisconnectCommand[] = "QRNDeviceDisconnectCommand";
inline constexpr char kQRNDeviceGetDeviceStateCommand[] = "QRNDeviceGetDeviceStateCommand";
inline constexpr char kQRNDeviceGetCartridgeInfoCommand[] = "QRNDeviceGetCartridgeInfoCommand";
inline constexpr char kQRNGetAllDevicePropertiesCommand[] = "QRNGetAllDevicePropertiesCommand";
inline constexpr char kQRNRequestFileGetSessionCommand[] = "QRNRequestFileGetSessionCommand";
inline constexpr char kQRNRequestFilePutSessionCommand[] = "QRNRequestFilePutSessionCommand";
inline constexpr char kQRNFileGetCommand[] = "QRNFileGetCommand";
inline constexpr char kQRNFilePutCommand[] = "QRNFilePutCommand";
inline constexpr char kQRNManuallyAddDeviceCommand[] = "QRNManuallyAddDeviceCommand";
inline constexpr char kQRNGetDeviceInfoCommand[] = "QRNGetDeviceInfoCommand";
inline constexpr char kQRNToggleLightCommand[] = "QRNToggleLightCommand";
inline constexpr char kQRNGetExtruderTemperatureCommand[] = "QRNGetExtruderTemperatureCommand";
inline constexpr char kQRNDeviceRenameCommand[] = "QRNDeviceRenameCommand";
inline constexpr char kQRNDeviceWakeupCommand[] = "QRNDeviceWakeupCommand";
inline constexpr char kQRNFileTransferAbortCommand[] = "QRNFileTransferAbortCommand";
inline constexpr char kQRNBuildStartCommand[] = "QRNBuildStartCommand";
inline constexpr char kQRNBuildPauseCommand[] = "QRNBuildPauseCommand";
inline constexpr char kQRNBuildResumeCommand[] = "QRNBuildResumeCommand";
inline constexpr char kQRNBuildAbortCommand[] = "QRNBuildAbortCommand";
inline constexpr char kQRNFetchBuildStatusCommand[] = "QRNFetchBuildStatusCommand";
inline constexpr char kQRNPostCuringStartCommand[] = "QRNPostCuringStartCommand";
inline constexpr char kQRNTestPrinterCommand[] = "QRNTestPrinterCommand";
inline constexpr char kQRNPrinterShutDownCommand[] = "QRNPrinterShutDownCommand";
inline constexpr char kQRNBuildCompleteAckCommand[] = "QRNBuildCompleteAckCommand";
inline constexpr char kQRNHeartbeatCommand[] = "QRNHeartbeatCommand";
// A further command needs a name here and an alias below; to be reachable through
// QRNCommandManager it also needs a receiver, a Bind line in the constructor and an Execute
// method.
inline constexpr char kQRNDisconnectAllConnectionsCommand[] = "QRNDisconnectAllConnectionsCommand";

using QRNDevicesDiscoveryCommand = QRNNamedCommand<kQRNDevicesDiscoveryCommand>;
using QRNStopDevicesDiscoveryCommand = QRNNamedCommand<kQRNStopDevicesDiscoveryCommand>;
using QRNDeviceConnectCommand = QRNNamedCommand<kQRNDeviceConnectCommand>;
using QRNDeviceDisconnectCommand = QRNNamedCommand<kQRNDeviceDisconnectCommand>;
using QRNDeviceGetDeviceStateCommand = QRNNamedCommand<kQRNDeviceGetDeviceStateCommand>;
using QRNDeviceGetCartridgeInfoCommand = QRNNamedCommand<kQRNDeviceGetCartridgeInfoCommand>;
using QRNGetAllDevicePropertiesCommand = QRNNamedCommand<kQRNGetAllDevicePropertiesCommand>;
using QRNRequestFileGetSessionCommand = QRNNamedCommand<kQRNRequestFileGetSessionCommand>;
using QRNRequestFilePutSessionCommand = QRNNamedCommand<kQRNRequestFilePutSessionCommand>;
using QRNFileGetCommand = QRNNamedCommand<kQRNFileGetCommand>;
using QRNFilePutCommand = QRNNamedCommand<kQRNFilePutCommand>;
using QRNManuallyAddDeviceCommand = QRNNamedCommand<kQRNManuallyAddDeviceCommand>;
using QRNGetDeviceInfoCommand = QRNNamedCommand<kQRNGetDeviceInfoCommand>;
using QRNToggleLightCommand = QRNNamedCommand<kQRNToggleLightCommand>;
using QRNGetExtruderTemperatureCommand = QRNNamedCommand<kQRNGetExtruderTemperatureCommand>;
using QRNDeviceRenameCommand = QRNNamedCommand<kQRNDeviceRenameCommand>;
using QRNDeviceWakeupCommand = QRNNamedCommand<kQRNDeviceWakeupCommand>;
using QRNFileTransferAbortCommand = QRNNamedCommand<kQRNFileTransferAbortCommand>;
using QRNBuildStartCommand = QRNNamedCommand<kQRNBuildStartCommand>;
using QRNBuildPauseCommand = QRNNamedCommand<kQRNBuildPauseCommand>;
using QRNBuildResumeCommand = QRNNamedCommand<kQRNBuildResumeCommand>;
using QRNBuildAbortCommand = QRNNamedCommand<kQRNBuildAbortCommand>;
using QRNFetchBuildStatusCommand = QRNNamedCommand<kQRNFetchBuildStatusCommand>;
using QRNPostCuringStartCommand = QRNNamedCommand<kQRNPostCuringStartCommand>;
using QRNTestPrinterCommand = QRNNamedCommand<kQRNTestPrinterCommand>;
using QRNPrinterShutDownCommand = QRNNamedCommand<kQRNPrinterShutDownCommand>;
using QRNBuildCompleteAckCommand = QRNNamedCommand<kQRNBuildCompleteAckCommand>;
using QRNHeartbeatCommand = QRNNamedCommand<kQRNHeartbeatCommand>;
using QRNDisconnectAllConnectionsCommand = QRNNamedCommand<kQRNDisconnectAllConnectionsCommand>;

}  // namespace VarEze

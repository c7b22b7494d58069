// The receivers that act at once: discovery, closing connections, starting
// and ending transfers on a printer's data connection.
#include "connectivity/Source/QRNCommandReceivers.h"

#include "connectivity/Source/QRNConnectivityManager.h"
#include "connectivity/Source/QRNDeviceManager.h"
#include "connectivity/Source/QRNNetworkConnectivity.h"
#include "connectivity/Source/QRNPrinter.h"

#include <algorithm>

namespace VarEze {

namespace {

using Type = QRNDeviceTypeId;

bool IsOneOf(Type type, std::initializer_list<Type> types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

// Args must point to an int, or be null, which gives -1. The put command's args are a metadata
// record, so that receiver reads its index itself.
int IndexOf(void* args) { return args != nullptr ? *static_cast<const int*>(args) : -1; }

std::string TypeText(Type type) { return std::to_string(static_cast<int>(type)); }

}  // namespace

QRNImmediateReceiver::QRNImmediateReceiver(const char* className) : className_(className) {
  Log(LogLevel::Verbose, std::string(className_) + " Constructor.");
}

QRNImmediateReceiver::~QRNImmediateReceiver() {
  Log(LogLevel::Verbose, std::string(className_) + " Destructor.");
}

void QRNImmediateReceiver::LogEntry() const {
  Log(LogLevel::Verbose, std::string(className_) + " ActuallyExecuteCommand.");
}

void QRNImmediateReceiver::Log(LogLevel level, const std::string& text) const {
  QRNLogger::LogToConsole(level, className_, text);
}

QRNDeviceDisconnectCommandReceiver::QRNDeviceDisconnectCommandReceiver()
    : QRNImmediateReceiver("QRNDeviceDisconnectCommandReceiver") {}

// Gets the control connection's address from the printer and closes by address. An unsupported
// type, a missing printer and a failed handle lookup all fall through to the error at the end and
// return 1, so an unsupported type logs two errors.
int QRNDeviceDisconnectCommandReceiver::ActuallyExecuteCommand(void* args) {
  LogEntry();
  const int index = IndexOf(args);
  const Type type = QRNDeviceManager::GetInstance()->GetDeviceType(index);
  const std::shared_ptr<QRNPrinter> printer = QRNPrinterAt(index);
  QRNTCPConnectionHandle handle;
  if (!IsOneOf(type,
               {Type::BRONDEL, Type::KORVO_2, Type::KORVO_3, Type::KORVO_PRO, Type::VERDALO})) {
    Log(LogLevel::Error,
        "Device Disconnect Command NON SUPPORTED for Device type: " + TypeText(type));
  } else if (printer != nullptr &&
             printer->GetTCPConnectionHandle(handle, QRNConnectionPurpose::CONTROL,
                                             kQRNTcpConnection) != 0) {
    // Every connection to the printer goes, a transfer's data connection
    // included.
    if (Network()->GetIsConnected(handle.ipAddress, handle.port) != 0) {
      // Port 0 in place of handle.port is what widens the close from the control connection to the
      // printer's other connections.
      Network()->DisconnectConnection(handle.ipAddress, 0);
    }
    // Also reached when the printer is not connected: there is nothing to close, and the command
    // counts as done.
    return 0;
  }
  Log(LogLevel::Error,
      "Could not fetch the Device IP and/or Control Port. Handle: " + std::to_string(index));
  return 1;
}

QRNFilePutCommandReceiver::QRNFilePutCommandReceiver()
    : QRNImmediateReceiver("QRNFilePutCommandReceiver") {}

// Checks the device type, then that the printer has an address and a data port, then that this
// connection is up, and only then starts the session's transfer. Each failed check logs and
// returns 1 with nothing started.
int QRNFilePutCommandReceiver::ActuallyExecuteCommand(void* args) {
  LogEntry();
  // Args must point to a QRNFileTransferMetaData or be null; only its device index is used here.
  const int index =
      args != nullptr ? static_cast<const QRNFileTransferMetaData*>(args)->deviceIndex : -1;
  const Type type = QRNDeviceManager::GetInstance()->GetDeviceType(index);
  const std::shared_ptr<QRNPrinter> printer = QRNPrinterAt(index);
  std::string address;
  std::uint16_t port = 0;
  // Accepts the five types of the disconnect command plus GRALT, ZANTHOR and MARVEX_6000.
  if (!IsOneOf(type, {Type::BRONDEL, Type::KORVO_2, Type::KORVO_3, Type::KORVO_PRO, Type::VERDALO,
                      Type::GRALT, Type::ZANTHOR, Type::MARVEX_6000})) {
    Log(LogLevel::Error, "Non supported printer type." + TypeText(type));
  } else if (printer != nullptr) {
    address = printer->GetIpAddress();
    port = printer->GetConnectionPort(QRNConnectionPurpose::DATA, kQRNTcpConnection);
  }
  // Address and port keep their empty and zero defaults unless the type is supported and the
  // printer exists, so this one test covers those failures as well as a missing data port. Past
  // it, printer is known to be non-null, which the start below relies on.
  if (address.empty() || port == 0) {
    Log(LogLevel::Error,
        "Could not fetch the printer IP and Control Port. Handle: " + std::to_string(index));
    return 1;
  }
  // Only the exact answer 1 counts as connected; any other value refuses the put.
  if (Network()->GetIsConnected(address, port) != 1) {
    Log(LogLevel::Error, "Could not PUT_FILE request, device is not connected.");
    return 1;
  }
  printer->StartTransfer();
  return 0;
}

QRNFileTransferAbortCommandReceiver::QRNFileTransferAbortCommandReceiver()
    : QRNImmediateReceiver("QRNFileTransferAbortCommandReceiver") {}

// Collects port and address, stops the session, then closes the connection. The steps depend on
// this order, since the session that knows its port is gone after the destroy call.
int QRNFileTransferAbortCommandReceiver::ActuallyExecuteCommand(void* args) {
  LogEntry();
  const int index = IndexOf(args);
  const Type type = QRNDeviceManager::GetInstance()->GetDeviceType(index);
  const std::shared_ptr<QRNPrinter> printer = QRNPrinterAt(index);
  std::string address;
  std::uint16_t port = 0;
  if (!IsOneOf(type, {Type::BRONDEL, Type::KORVO_2, Type::KORVO_3, Type::KORVO_PRO, Type::VERDALO,
                      Type::GRALT, Type::ZANTHOR, Type::MARVEX_6000})) {
    Log(LogLevel::Error, "Non supported printer type." + TypeText(type));
  } else if (printer != nullptr) {
    // The connection to close is the one the session used (for the Korvo 2
    // its only one: the aborted file leaves its byte stream in no state to
    // go on). The session is stopped first, so its thread writes no more.
    port = printer->GetFileTransferSessionPort();
    // A session port of 0 means none is known, so the printer's current data port is used as the
    // fallback.
    if (port == 0) port = printer->GetConnectionPort(QRNConnectionPurpose::DATA, kQRNTcpConnection);
    address = printer->GetIpAddress();
    printer->DestroyFileTransferSession();
  }
  // The same combined test as in the put command. A printer that has no port at either source gets
  // here with its session already destroyed, so a result of 1 does not mean the transfer was left
  // running.
  if (address.empty() || port == 0) {
    Log(LogLevel::Error,
        "Could not fetch the device IP and Control Port. Handle: " + std::to_string(index));
    return 1;
  }
  // A connection that is already down needs no close, and the abort still returns 0.
  if (Network()->GetIsConnected(address, port) == 1) Network()->DisconnectConnection(address, port);
  return 0;
}

QRNStopDevicesDiscoveryCommandReceiver::QRNStopDevicesDiscoveryCommandReceiver()
    : QRNImmediateReceiver("QRNStopDevicesDiscoveryCommandReceiver") {}

// Ignores its argument, as discovery belongs to no single printer.
int QRNStopDevicesDiscoveryCommandReceiver::ActuallyExecuteCommand(void*) {
  LogEntry();
  // Without a connectivity facility there is no discovery to stop, so a null handle is skipped and
  // the command still returns 0.
  if (IQRNConnectivity* facility = QRNConnectivityManager::GetInstance()->GetConnectivityHandle()) {
    facility->StopDiscovery();
  }
  return 0;
}

QRNDisconnectAllConnectionsCommandReceiver::QRNDisconnectAllConnectionsCommandReceiver()
    : QRNImmediateReceiver("QRNDisconnectAllConnectionsCommandReceiver") {}

int QRNDisconnectAllConnectionsCommandReceiver::ActuallyExecuteCommand(void*) {
  Log(LogLevel::Verbose, "-->ActuallyExecuteCommand.");
  for (const QRNTCPConnectionHandle& connection : Network()->GetTCPConnectionList()) {
    // A listed connection that is not marked connected only earns a warning; the disconnect below
    // is made for it too.
    if (connection.isConnected != 1) {
      Log(LogLevel::Warning,
          "The Connection state is disconnected but the connection existed in the connection "
          "list.");
    }
    // Closes one connection by its own port, unlike the device disconnect command, which passes 0,
    // so each list entry gets its own call.
    Network()->DisconnectConnection(connection.ipAddress, connection.port);
  }
  Log(LogLevel::Verbose, "<--ActuallyExecuteCommand. Return = 0");
  return 0;
}

}  // namespace VarEze

// The receivers of the printer commands. Most send one request on the
// printer's control connection (QRNControlRequestReceiver); the rest act at
// once: discovery, transfers on a data connection, closing connections.
#pragma once

#include "connectivity/Source/IQRNCommand.h"
#include "connectivity/Source/QRNControlRequestReceiver.h"
#include "connectivity/Source/QRNFileTransferMetaData.h"
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNProtocol.h"

#include <cstdint>
#include <optional>
#include <string>

namespace VarEze {

// Argument records of the commands that take more than a device index.
struct QRNDeviceRenameArgs {
  int deviceIndex = -1;
  std::string newName;
};
struct QRNPostCuringArgs {
  int deviceIndex = -1;
  QRNPostCuringState state{};
};
struct QRNPrinterTestArgs {
  int deviceIndex = -1;
  QRNPrinterTestType testCase{};
};

// A request without payload for the printer whose index the argument (an
// int) names: the table of its members is in the source.
class QRNIndexRequestReceiver : public QRNControlRequestReceiver {
 public:
  int ActuallyExecuteCommand(void* args) override;

 protected:
  QRNIndexRequestReceiver(QRNReceiverTraits traits, Builder builder);

 private:
  const Builder builder_;
};

class QRNDeviceConnectCommandReceiver final : public QRNIndexRequestReceiver {
 public:
  QRNDeviceConnectCommandReceiver();
};
class QRNGetDeviceStatusCommandReceiver final : public QRNIndexRequestReceiver {
 public:
  QRNGetDeviceStatusCommandReceiver();
};
class QRNGetCartridgeInfoCommandReceiver final : public QRNIndexRequestReceiver {
 public:
  QRNGetCartridgeInfoCommandReceiver();
};
class QRNGetAllDevicePropertiesCommandReceiver final : public QRNIndexRequestReceiver {
 public:
  QRNGetAllDevicePropertiesCommandReceiver();
};
class QRNGetDeviceInfoCommandReceiver final : public QRNIndexRequestReceiver {
 public:
  QRNGetDeviceInfoCommandReceiver();
};
class QRNToggleLightCommandReceiver final : public QRNIndexRequestReceiver {
 public:
  QRNToggleLightCommandReceiver();
};
class QRNGetExtruderTemperatureCommandReceiver final : public QRNIndexRequestReceiver {
 public:
  QRNGetExtruderTemperatureCommandReceiver();
};
class QRNDeviceWakeupCommandReceiver final : public QRNIndexRequestReceiver {
 public:
  QRNDeviceWakeupCommandReceiver();
};
class QRNBuildPauseCommandReceiver final : public QRNIndexRequestReceiver {
 public:
  QRNBuildPauseCommandReceiver();
};
class QRNBuildResumeCommandReceiver final : public QRNIndexRequestReceiver {
 public:
  QRNBuildResumeCommandReceiver();
};
class QRNBuildAbortCommandReceiver final : public QRNIndexRequestReceiver {
 public:
  QRNBuildAbortCommandReceiver();
};
class QRNFetchBuildStatusCommandReceiver final : public QRNIndexRequestReceiver {
 public:
  QRNFetchBuildStatusCommandReceiver();
};
class QRNPrinterShutDownCommandReceiver final : public QRNIndexRequestReceiver {
 public:
  QRNPrinterShutDownCommandReceiver();
};
class QRNBuildCompleteAckCommandReceiver final : public QRNIndexRequestReceiver {
 public:
  QRNBuildCompleteAckCommandReceiver();
};
class QRNHeartbeatCommandReceiver final : public QRNIndexRequestReceiver {
 public:
  QRNHeartbeatCommandReceiver();
};

// Argument QRNFileTransferMetaData: BUILD_START for its file name.
class QRNBuildStartCommandReceiver final : public QRNControlRequestReceiver {
 public:
  QRNBuildStartCommandReceiver();
  int ActuallyExecuteCommand(void* args) override;
};

// Argument QRNFileTransferMetaData: the printer keeps the record (its
// transfer session is made from it when the printer names the data port),
// then PUT_FILE announces the file.
class QRNRequestFilePutSessionCommandReceiver final : public QRNControlRequestReceiver {
 public:
  QRNRequestFilePutSessionCommandReceiver();
  int ActuallyExecuteCommand(void* args) override;
};

// Argument QRNFileTransferMetaData: as the put, with GET_FILE; the file
// lands at the record's path.
class QRNRequestFileGetSessionCommandReceiver final : public QRNControlRequestReceiver {
 public:
  QRNRequestFileGetSessionCommandReceiver();
  int ActuallyExecuteCommand(void* args) override;
};

// Argument QRNFileTransferMetaData: GET_FILE for the newer models only.
class QRNFileGetCommandReceiver final : public QRNControlRequestReceiver {
 public:
  QRNFileGetCommandReceiver();
  int ActuallyExecuteCommand(void* args) override;
};

// Argument QRNDeviceRenameArgs; an empty name is refused.
class QRNDeviceRenameCommandReceiver final : public QRNControlRequestReceiver {
 public:
  QRNDeviceRenameCommandReceiver();
  int ActuallyExecuteCommand(void* args) override;
};

// Argument QRNPostCuringArgs.
class QRNPostCuringStartCommandReceiver final : public QRNControlRequestReceiver {
 public:
  QRNPostCuringStartCommandReceiver();
  int ActuallyExecuteCommand(void* args) override;
};

// Argument QRNPrinterTestArgs.
class QRNTestPrinterCommandReceiver final : public QRNControlRequestReceiver {
 public:
  QRNTestPrinterCommandReceiver();
  int ActuallyExecuteCommand(void* args) override;
};

// The receivers that do not wait for a connection. Each logs its life.
class QRNImmediateReceiver : public IQRNReceiver {
 public:
  QRNImmediateReceiver(const QRNImmediateReceiver&) = delete;
  QRNImmediateReceiver& operator=(const QRNImmediateReceiver&) = delete;
  ~QRNImmediateReceiver() override;

 protected:
  explicit QRNImmediateReceiver(const char* className);
  void LogEntry() const;
  void Log(LogLevel level, const std::string& text) const;

 private:
  const char* className_;
};

// Argument int: closes the printer's connections when its control
// connection is up.
class QRNDeviceDisconnectCommandReceiver final : public QRNImmediateReceiver {
 public:
  QRNDeviceDisconnectCommandReceiver();
  int ActuallyExecuteCommand(void* args) override;
};

// Argument QRNFileTransferMetaData: starts the transfer the printer has
// prepared, when its data connection is up.
class QRNFilePutCommandReceiver final : public QRNImmediateReceiver {
 public:
  QRNFilePutCommandReceiver();
  int ActuallyExecuteCommand(void* args) override;
};

// Argument int: ends the printer's transfer session and closes the data
// connection it used.
class QRNFileTransferAbortCommandReceiver final : public QRNImmediateReceiver {
 public:
  QRNFileTransferAbortCommandReceiver();
  int ActuallyExecuteCommand(void* args) override;
};

// Discovery toward one address also reaches a Korvo 2 there: the older
// model is found on its own control port (30308), not by UDP. Besides the UDP
// request, the receiver asks for that connection and, once it is up, sends
// the discovery request in short keys; the printer's answer on it makes its
// row (the dispatch of the older model's messages). Nothing is opened where
// discovery may not reach (VELMORA_DISCOVERY_TARGET), nor for a broadcast.
class QRNAddressDiscoveryReceiver : public QRNControlRequestReceiver {
 protected:
  explicit QRNAddressDiscoveryReceiver(const char* className, const char* notForMeText = nullptr);
  // UDP discovery toward `address` (empty: broadcast, or the discovery
  // target when one is set), and the Korvo 2's port of the one address the
  // run reaches; 0.
  int Discover(const std::string& address);
};

// Argument null (broadcast) or std::string (one IPv4 address).
class QRNDevicesDiscoveryCommandReceiver final : public QRNAddressDiscoveryReceiver {
 public:
  QRNDevicesDiscoveryCommandReceiver();
  int ActuallyExecuteCommand(void* args) override;
};

class QRNStopDevicesDiscoveryCommandReceiver final : public QRNImmediateReceiver {
 public:
  QRNStopDevicesDiscoveryCommandReceiver();
  int ActuallyExecuteCommand(void* args) override;
};

// Argument std::string: one IPv4 address to send discovery to.
class QRNManuallyAddDeviceCommandReceiver final : public QRNAddressDiscoveryReceiver {
 public:
  QRNManuallyAddDeviceCommandReceiver();
  int ActuallyExecuteCommand(void* args) override;
};

// No argument: closes every TCP connection of the pool.
class QRNDisconnectAllConnectionsCommandReceiver final : public QRNImmediateReceiver {
 public:
  QRNDisconnectAllConnectionsCommandReceiver();
  int ActuallyExecuteCommand(void* args) override;
};

}  // namespace VarEze

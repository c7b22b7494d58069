// The shared base of the printer classes of the current models (Korvo 3,
// KorvoPro, Verdalo, Brondel, Gralt, Marvex 6000): who the printer is (from
// its discovery answer), how to reach it (control and data connection
// modes), the framing of its control connection into messages, and the slot
// of its one file transfer. The model classes add the values their printers
// report.
//
// A printer object never sends anything: the dispatcher feeds it answers and
// bytes, the command receivers read connection handles from it.
//
// Thread safety: the pool thread writes a printer while the application's
// threads read it, so every field is guarded. Properties share one lock,
// held only to copy values in or out; the framer has its own; the session
// slot has its own, and a session is aborted (which waits for its thread)
// only after it has left the slot, with no lock held.
#pragma once

#include "connectivity/Source/IQRNDevice.h"
#include "connectivity/Source/IQRNFileTransferSession.h"
#include "connectivity/Source/IQRNPrinterInfo.h"
#include "connectivity/Source/QRNConnectionTypes.h"
#include "connectivity/Source/QRNControlMessageFramer.h"
#include "connectivity/Source/QRNDeviceInfo.h"
#include "connectivity/Source/QRNFileTransferMetaData.h"
#include "connectivity/Source/QRNMsgDiscoveryPayload.h"
#include "connectivity/Source/QRNMsgErrorPayload.h"
#include "connectivity/Source/QRNNotificationPayloads.h"
#include "connectivity/Source/Utils/QRNTypes.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace VarEze {

// What tells the model classes apart in the shared behaviour.
struct QRNPrinterTraits {
  // The class name: the log tag and the start of the log texts.
  const char* className;
  // The model id the class serves; IsOk requires it.
  QRNDeviceTypeId deviceType;
  QRNDeviceState initialState;
  // An empty device_name in the discovery answer names the printer by its
  // hardware id (else the name stays empty and IsOk fails).
  bool namesByHardwareId;
  // The discovery answer carries the firmware version.
  bool firmwareFromDiscovery;
  // Starts the INFO line of each message handed over while a later one is
  // still arriving.
  const char* handOverLabel;
  // A new session also counts as set up in state WAITING, and its length is
  // not copied into the transfer metadata.
  bool acceptsWaitingSession;
};

// The firmware version of a Brondel printer whose discovery answer has none.
inline constexpr char kQRNDefaultFirmwareVersion[] = "v1.0.0.0";

class QRNPrinter : public IQRNDevice, public virtual IQRNPrinterInfo {
 public:
  QRNPrinter(const QRNPrinter&) = delete;
  QRNPrinter& operator=(const QRNPrinter&) = delete;
  // A session still in the slot is aborted before it goes.
  ~QRNPrinter() override;

  // Reads a discovery answer into the identity, the control connection modes
  // and the connection counts (and, for some models, the firmware version).
  // A protocol error fills `error`; an answer that cannot be read changes
  // nothing.
  void SetDiscoveryPayload(const std::string& answer, QRNMsgErrorPayload& error);
  // What a read discovery answer sets: identity, control connection modes,
  // connection counts.
  void ApplyDiscoveryPayload(const QRNMsgDiscoveryPayload& payload);
  // 1 when the printer is of the class's own model id and has a hardware id,
  // model name, device name and IP address; 0 otherwise.
  int IsOk();

  // Identity (IQRNDevice, IQRNPrinterInfo).
  void SetHwId(const std::string& hwId) override;
  std::string GetHwId() override;
  void SetDeviceName(const std::string& name) override;
  std::string GetDeviceName() override;
  void SetDeviceType(const QRNDeviceTypeId type) override;
  QRNDeviceTypeId GetDeviceType() override;
  const std::type_info& GetTypeInfo() override;
  std::string GetIpAddress() override;
  int GetActiveConnections() override;
  int GetAvailableConnections() override;
  void SetBrandName(const std::string& name) override;
  std::string GetBrandName() override;
  void SetModelName(const std::string& name) override;
  std::string GetModelName() override;
  void SetIpAddress(const std::string& address) override;
  QRNDeviceState GetPrinterState() override;

  void SetPrinterState(QRNDeviceState state);
  void SetBuildTokenId(std::uint32_t token);
  std::uint32_t GetBuildTokenId();
  void SetActiveConnections(int count);
  void SetAvailableConnections(int count);
  void SetWifiSsid(const std::string& ssid);
  std::string GetWifiSsid();
  void SetFirmwareVersion(const std::string& version);
  std::string GetFirmwareVersion();

  // Connection modes: purpose CONTROL selects the control list (from the
  // discovery answer), any other purpose the data list (one entry per put or
  // get answer).
  void SetConnectionModes(const std::vector<QRNConnectionMode>& modes,
                          QRNConnectionPurpose purpose);
  void AddConnectionMode(const QRNConnectionMode& mode, QRNConnectionPurpose purpose);
  std::vector<QRNConnectionMode> GetConnectionModes(QRNConnectionPurpose purpose);
  // The port of a mode of that type, 0 when there is none: the first of the
  // control list, the latest of the data list (a printer names the data port
  // of each transfer anew, and the newest is the one in use).
  std::uint16_t GetConnectionPort(QRNConnectionPurpose purpose, QRNConnectionType type);
  // Writes the IP address and that port into `handle` and returns 1; when the
  // printer has no address or no such port, logs its description and returns
  // 0 with the handle untouched. Only the address and port are written.
  int GetTCPConnectionHandle(QRNTCPConnectionHandle& handle, QRNConnectionPurpose purpose,
                             QRNConnectionType type);

  // Control-connection framing (QRNControlMessageFramer's results: 1 the
  // chunk ended a message, 0 a message is still open, -1 the open message
  // overflowed and the buffer was dropped).
  int UpdateRecvDataAndVerifyCompletion(const std::string& chunk);
  std::vector<std::string> GetReceivedDataBuffer();

  // File transfer. Without a factory no session can be made.
  void SetFileTransferSessionFactory(QRNFileTransferSessionFactory factory);
  void SetFileTransferMetaData(const QRNFileTransferMetaData& metaData);
  QRNFileTransferMetaData GetFileTransferMetaData();
  // Makes the session of the stored metadata for this printer's own address
  // (`address` is not consulted), `port` and `operation`, and puts it in the
  // slot; a session it replaces is aborted. 0 when the new session is set up,
  // 1 when it is not (it stays in the slot) or none could be made.
  int SetupFileTransferSession(const std::string& address, std::uint16_t port,
                               QRNFileTransferOperation operation);
  // 0 when the slot held a session (now started), 1 when it held none.
  int StartTransfer();
  // Bytes of the data connection, for the session; dropped without one.
  void PutDataIntoQueue(const std::string& bytes);
  // -1 without a session; else the session's result with both filled.
  int GetFileTransferStatus(std::uint64_t& done, std::uint64_t& total);
  // Aborts the session (waiting for its thread) and removes it.
  void DestroyFileTransferSession();
  // Removes `session` when it is still the printer's, without stopping it;
  // true when it was.
  bool ReleaseFileTransferSession(const std::shared_ptr<IQRNFileTransferSession>& session);
  std::shared_ptr<IQRNFileTransferSession> GetQRNFileTransferSession();
  // The data port the session was made for; 0 without a session.
  std::uint16_t GetFileTransferSessionPort();
  // Whether the session is a put or a get; FILE_PUT without a session.
  QRNFileTransferOperation GetFileTransferSessionOperation();

  // Logs the printer's description at VERBOSE.
  void Print();

 protected:
  explicit QRNPrinter(const QRNPrinterTraits& traits);

  const QRNPrinterTraits& Traits() const { return traits_; }
  std::mutex& PropertyLock() const { return propertyLock_; }
  void LogError(const std::string& text) const;

  // Reads a device-information answer into `info`; on failure logs
  // `failureText` at ERROR and returns 1.
  int ReadDeviceInfo(const std::string& answer, QRNDeviceInfo& info, QRNMsgErrorPayload& error,
                     const std::string& failureText);
  // What every model takes from a device-information answer: device name,
  // model name, device type and hardware id, then Wi-Fi SSID and firmware.
  void StoreDeviceInfoIdentity(const QRNDeviceInfo& info);

  // The description's parts: the identity up to the printer state, the
  // Wi-Fi and firmware items, the connection counts.
  virtual std::string Describe();
  std::string DescribeIdentity();
  std::string DescribeLinks();
  std::string DescribeCounts();

 private:
  struct SessionSlot {
    std::shared_ptr<IQRNFileTransferSession> session;
    std::uint16_t port = 0;
    QRNFileTransferOperation operation = QRNFileTransferOperation::FILE_PUT;
  };
  SessionSlot TakeSession();

  const QRNPrinterTraits traits_;

  mutable std::mutex propertyLock_;
  std::string hwId_;
  std::string brandName_;
  std::string modelName_;
  std::string deviceName_;
  std::string ipAddress_;
  std::uint32_t buildTokenId_ = 0;
  QRNDeviceState printerState_;
  QRNDeviceTypeId deviceType_;
  std::vector<QRNConnectionMode> controlModes_;
  std::vector<QRNConnectionMode> dataModes_;
  std::string wifiSsid_;
  std::string firmwareVersion_;
  int activeConnections_ = 0;
  int availableConnections_ = 0;
  QRNFileTransferMetaData metaData_;
  QRNFileTransferSessionFactory sessionFactory_;

  QRNControlMessageFramer framer_;

  std::mutex sessionLock_;
  SessionSlot slot_;
};

}  // namespace VarEze

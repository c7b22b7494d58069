// The twelve kinds of event the library announces, one subject class each.
// The connectivity manager chains them in this order; raisers and attachers
// name a subject by its class (typeid), never by its place in the chain.
#pragma once

#include "connectivity/Source/IQRNSubject.h"

namespace VarEze {

// Payload: std::shared_ptr<IQRNDevice>, the printer made from a discovery
// answer.
class QRNDeviceDetectedInNetworkSubject final : public QRNObserverListSubject {};

// Payload: int device index of the table row written; -1 when a discovery run
// ended without finding a printer.
class QRNDeviceUpdatedInTableSubject final : public QRNObserverListSubject {};

// Never raised.
class QRNGetDeviceStatusSubject final : public QRNObserverListSubject {};

// Payload: int device index (the older model's cartridge answer was stored).
class QRNGetKorvoCartridgeInfoSubject final : public QRNObserverListSubject {};

// Payload: int device index; a printer's control connection came up.
class QRNDeviceConnectSubject final : public QRNObserverListSubject {};

// Payload: int device index; a printer's control connection went down.
class QRNDeviceDisconnectedSubject final : public QRNObserverListSubject {
 public:
  static constexpr const char* LOG_TAG = "QRNDeviceDisconnectedSubject";
  QRNDeviceDisconnectedSubject();
  ~QRNDeviceDisconnectedSubject() override;

 protected:
  const char* VerboseTag() const override { return LOG_TAG; }
};

// Payload: int device index; a printer's control connection could not be made.
class QRNDeviceConnectFailedSubject final : public QRNObserverListSubject {};

// Payload: int device index (the older model's properties answer was stored).
class QRNGetAllDevicePropertiesSubject final : public QRNObserverListSubject {};

// Payload: QRNCmdIdentifier {event code, device index}.
class QRNVitalParametersSubject final : public QRNObserverListSubject {
 public:
  static constexpr const char* LOG_TAG = "QRNVitalParametersSubject";
  QRNVitalParametersSubject();
  ~QRNVitalParametersSubject() override;

 protected:
  const char* VerboseTag() const override { return LOG_TAG; }
};

// Payload: QRNTCPConnectionHandle; raised for every state change of every
// TCP connection, control and data.
class QRNDataConnectionStateChangeSubject final : public QRNObserverListSubject {};

// Payload: QRNDataWriteNotice; a data connection finished a write.
class QRNTCPDataTransferNotificationSubject final : public QRNObserverListSubject {};

// Payload: QRNErrorResponse.
class QRNErrorNotificationSubject final : public QRNObserverListSubject {};

}  // namespace VarEze

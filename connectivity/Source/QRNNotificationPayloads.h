// The records that notifications carry. A payload belongs to whoever raises
// the notification and lives only while the observers run: observers copy
// what they keep.
#pragma once

#include "connectivity/Source/QRNConnectionTypes.h"
#include "connectivity/Source/QRNMsgErrorPayload.h"
#include "connectivity/Source/QRNProtocol.h"
#include "connectivity/Source/Utils/QRNTypes.h"

#include <cstdint>
#include <string>
#include <utility>

namespace VarEze {

// Names one TCP connection: in connection-state notifications, in connection
// lists and as a receiver's pending request.
struct QRNTCPConnectionHandle {
  std::string ipAddress;
  std::uint16_t port = 0;
  QRNBOOL isConnected = 0;
  QRNConnectionType type = kQRNTcpConnection;

  QRNTCPConnectionHandle() = default;
  QRNTCPConnectionHandle(std::string address, std::uint16_t portNumber, QRNBOOL connected)
      : ipAddress(std::move(address)), port(portNumber), isConnected(connected) {}

  bool operator==(const QRNTCPConnectionHandle&) const = default;
};

// What the error notification delivers: the method of the message, the
// printer's device index (-1 when the printer is not known) and a copy of the
// message's error record.
struct QRNErrorResponse {
  QRNMsgMethod method = QRNMsgMethod::NONE;
  int deviceIndex = -1;
  QRNMsgErrorPayload errorPayload;

  QRNErrorResponse() = default;
  QRNErrorResponse(QRNMsgMethod messageMethod, int index, QRNMsgErrorPayload error)
      : method(messageMethod), deviceIndex(index), errorPayload(std::move(error)) {}
};

// The event codes of the vital-parameters notification.
enum class QRNVitalParameterCode : int {
  DEVICE_CONNECTED = 10,
  DEVICE_CONNECT_FAILED = 11,
  DEVICE_DISCONNECTED = 12,
  DEVICE_STATE = 2000,
  CARTRIDGE_INFO = 2001,
  ALL_PROPERTIES = 2002,
  DEVICE_INFO = 2003,
  EXTRUDER_TEMPERATURE = 2004,
  DEVICE_RENAME = 2005,
  TOGGLE_LIGHT = 2006,
  PRINTER_NOTICE = 2007,
  BUILD_START = 2500,
  BUILD_PAUSE = 2501,
  BUILD_RESUME = 2502,
  BUILD_ABORT = 2503,
  BUILD_STATUS = 2504,
  BUILD_COMPLETE_ACK = 2505,
  FILE_TRANSFER_STARTED = 3001,
  FILE_TRANSFER_PROGRESS = 3003,
  FILE_TRANSFER_SUCCEEDED = 3004,
  FILE_TRANSFER_FAILED = 3005,
  FILE_TRANSFER_ABORTED = 3006,
  FILE_FETCH_PROGRESS = 3010,
  FILE_FETCH_DONE = 3011,
  FILE_FETCH_FAILED = 3012,
  POST_CURING = 3500,
  PRINTER_TEST = 3501,
  SHUTDOWN_DONE = 3505,
  SHUTDOWN_FAILED = 3506,
};

// The payload of the vital-parameters notification.
struct QRNCmdIdentifier {
  int eventCode = 0;  // a QRNVitalParameterCode
  int deviceIndex = -1;
};

// A data connection finished one write: where to and how many bytes.
struct QRNDataWriteNotice {
  std::string ipAddress;
  std::uint16_t port = 0;
  std::uint64_t bytesWritten = 0;
};

}  // namespace VarEze

// One file moving between the computer and a printer over the printer's data
// connection, as its printer object sees it: started when the data
// connection is up, fed the bytes that arrive there, asked for progress and
// aborted when the printer reports the end. A printer owns at most one.
//
// Printers do not make sessions themselves: they ask the factory they were
// given, so the transport decides what a session is and printers stay free
// of sockets and threads.
#pragma once

#include "connectivity/Source/QRNNotificationPayloads.h"
#include "connectivity/Source/QRNProtocol.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace VarEze {

enum class QRNFileTransferOperation : std::int32_t {
  FILE_PUT = 6789,  // computer to printer
  FILE_GET = 6790,  // printer to computer
};

enum class QRNFileTransferState : std::int32_t {
  READY = 7493,
  STARTED = 7494,
  // Accepted beside READY by the Brondel, Gralt and Marvex 6000 printers.
  WAITING = 7495,
  ABORTED = 7497,
};

// What a session is made from.
struct QRNFileTransferSessionRequest {
  std::string fileName;          // as the printer knows it
  std::string absoluteFilePath;  // the local file
  std::string deviceIpAddress;
  std::uint16_t dataPort = 0;
  QRNFileTransferOperation operation = QRNFileTransferOperation::FILE_PUT;
  QRNFileTransferType transferType{};
};

class IQRNFileTransferSession {
 public:
  virtual ~IQRNFileTransferSession() = default;

  // Starts the transfer once; later calls do nothing.
  virtual void StartTransfer() = 0;
  // Stops the transfer and waits for its thread; later calls do nothing.
  virtual void AbortTransfer() = 0;
  // Bytes that arrived on the data connection.
  virtual void ProcessReceivedData(const std::string& bytes) = 0;
  // The data connection went away: what has not moved yet never will.
  virtual void ConnectionLost() {}
  // The printer reported how the transfer ended (`code`), or its only link
  // went down: the codes to raise for that end, in order. A put that has
  // already ended (failed, aborted, given up waiting) answers none, so that
  // each put ends with exactly one code; a put whose last byte has not been
  // announced yet answers its 100 % progress before a success.
  virtual std::vector<QRNVitalParameterCode> Conclude(QRNVitalParameterCode code) { return {code}; }
  // Bytes moved so far and the total; 0 for a put, 1 for a get.
  virtual int GetFileTransferStatus(std::uint64_t& done, std::uint64_t& total) = 0;
  virtual QRNFileTransferState GetCurrentState() = 0;
  virtual std::uint64_t GetFileLength() = 0;
};

// Makes the session of a request; null when none can be made.
using QRNFileTransferSessionFactory =
    std::function<std::unique_ptr<IQRNFileTransferSession>(const QRNFileTransferSessionRequest&)>;

}  // namespace VarEze

// The file transfer session a printer owns: one put or get over the data
// port the printer named, carried out by an operation on its own thread.
#pragma once

#include "connectivity/Source/IQRNFileTransferOperation.h"
#include "connectivity/Source/IQRNFileTransferSession.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace VarEze {

class QRNFileTransferSession final : public IQRNFileTransferSession {
 public:
  // A put measures its file now (a file that cannot be measured is sent
  // as 0 bytes long, and fails when it cannot be opened) and waits up to
  // `putEndTimeout` for the printer's word after its last byte; a get
  // refuses files over `maxGetLength` bytes.
  QRNFileTransferSession(std::string fileName, std::string absoluteFilePath,
                         std::string deviceIpAddress, std::uint16_t dataPort,
                         QRNFileTransferOperation operation, QRNFileTransferType transferType,
                         std::uint64_t maxGetLength, std::chrono::milliseconds putEndTimeout);
  // Waits for the transfer's thread unless called on it.
  ~QRNFileTransferSession() override;

  void StartTransfer() override;
  void AbortTransfer() override;
  void ProcessReceivedData(const std::string& bytes) override;
  void ConnectionLost() override;
  std::vector<QRNVitalParameterCode> Conclude(QRNVitalParameterCode code) override;
  int GetFileTransferStatus(std::uint64_t& done, std::uint64_t& total) override;
  QRNFileTransferState GetCurrentState() override;
  std::uint64_t GetFileLength() override;

  const std::string& GetFileName() const { return fileName_; }
  const std::string& GetAbsoluteFilePath() const { return absoluteFilePath_; }
  QRNFileTransferOperation GetFileTransferOperation() const { return operation_; }

 private:
  const std::string fileName_;
  const std::string absoluteFilePath_;
  const QRNFileTransferOperation operation_;
  // What the session was opened for; both kinds move the bytes alike.
  [[maybe_unused]] const QRNFileTransferType transferType_;
  std::uint64_t fileLength_ = 0;
  std::unique_ptr<IQRNFileTransferOperation> transfer_;
  std::mutex lock_;  // guards the state
  QRNFileTransferState state_ = QRNFileTransferState::READY;
};

// The sessions the library makes for its printers.
std::unique_ptr<IQRNFileTransferSession> MakeQRNFileTransferSession(
    const QRNFileTransferSessionRequest& request);

}  // namespace VarEze

// Sends a local file over a printer's data connection: the 8-byte length,
// then the file in writes of 1024 bytes, then waits until the connection has
// written everything. The printer's transfer-state message, not this
// thread, tells success; this thread raises 3005 when the file cannot be
// read or the connection is lost, 3006 when aborted, and 3003 for each
// completed write.
//
// The thread shares its state with the operation, so the operation may go
// (or be aborted from the thread's own notification) while the thread ends.
#pragma once

#include "connectivity/Source/IQRNFileTransferOperation.h"

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace VarEze {

// The name the put threads carry.
inline constexpr char kQRNFilePutThreadName[] = "qrn-file-put";

class QRNFilePutOperationUsingBoost final : public IQRNFileTransferOperation {
 public:
  QRNFilePutOperationUsingBoost(std::string filePath, std::uint64_t fileLength,
                                std::string ipAddress, std::uint16_t dataPort);
  QRNFilePutOperationUsingBoost(const QRNFilePutOperationUsingBoost&) = delete;
  QRNFilePutOperationUsingBoost& operator=(const QRNFilePutOperationUsingBoost&) = delete;
  ~QRNFilePutOperationUsingBoost() override;

  // Attaches the one observer of completed writes that every put shares;
  // the library's initialisation calls it, later calls do nothing.
  static void ListenForWrites();

  void Start() override;
  void Abort() override;
  // Logs and drops the bytes: a put receives nothing.
  void PutDataIntoQueue(const std::string& bytes) override;
  void ConnectionLost() override;
  // Done counts file bytes only, never the length header.
  int GetFileTransferStatus(std::uint64_t& done, std::uint64_t& total) override;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace VarEze

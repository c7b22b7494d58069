// Writes a file that a printer sends over its data connection into a local
// file: the stream starts with the 8-byte length (which may arrive split
// over several blocks), then the file's bytes. Each block after the first
// raises 3010, the whole file 3011; every failure (a file that cannot be
// written, a length over the size limit, more bytes than announced, an
// abort, a lost connection) deletes the partial file and raises 3012.
#pragma once

#include "connectivity/Source/IQRNFileTransferOperation.h"

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

namespace VarEze {

inline constexpr char kQRNFileGetThreadName[] = "qrn-file-get";

class QRNFileGetOperationUsingBoost final : public IQRNFileTransferOperation {
 public:
  QRNFileGetOperationUsingBoost(std::string filePath, std::uint64_t fileLength,
                                std::string ipAddress, std::uint16_t dataPort,
                                std::uint64_t maxFileLength);
  QRNFileGetOperationUsingBoost(const QRNFileGetOperationUsingBoost&) = delete;
  QRNFileGetOperationUsingBoost& operator=(const QRNFileGetOperationUsingBoost&) = delete;
  ~QRNFileGetOperationUsingBoost() override;

  void Start() override;
  void Abort() override;
  void PutDataIntoQueue(const std::string& bytes) override;
  void ConnectionLost() override;
  int GetFileTransferStatus(std::uint64_t& done, std::uint64_t& total) override;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace VarEze

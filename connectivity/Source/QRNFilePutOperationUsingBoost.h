// Sends a local file over a printer's data connection: the 8-byte length,
// then the file's 1024-byte blocks, 64 at a time and at most a window ahead
// of the connection's writes, then waits until the connection has written
// everything and the printer has said how the transfer went.
//
// Every put that starts ends with exactly one final code: 3004 or 3005 from
// the printer's transfer-state message (Conclude), or 3005 from this thread
// when the file cannot be read, the connection is lost before the last byte
// or the printer says nothing within the time-out after it, or 3006 when
// aborted, at any moment. Progress (3003) follows the writes, paced, and
// reaches 100 % with the write of the last byte.
//
// The thread shares its state with the operation, so the operation may go
// (or be aborted from the thread's own notification) while the thread ends.
#pragma once

#include "connectivity/Source/IQRNFileTransferOperation.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace VarEze {

// The name the put threads carry.
inline constexpr char kQRNFilePutThreadName[] = "qrn-file-put";

class QRNFilePutOperationUsingBoost final : public IQRNFileTransferOperation {
 public:
  // `endTimeout`: how long the put waits for the printer's word once its
  // last byte is written.
  QRNFilePutOperationUsingBoost(std::string filePath, std::uint64_t fileLength,
                                std::string ipAddress, std::uint16_t dataPort,
                                std::chrono::milliseconds endTimeout);
  QRNFilePutOperationUsingBoost(const QRNFilePutOperationUsingBoost&) = delete;
  QRNFilePutOperationUsingBoost& operator=(const QRNFilePutOperationUsingBoost&) = delete;
  ~QRNFilePutOperationUsingBoost() override;

  // Attaches the one observer of completed writes that every put shares;
  // the library's initialisation calls it, later calls do nothing.
  static void ListenForWrites();

  // Does nothing once aborted.
  void Start() override;
  void Abort() override;
  // Logs and drops the bytes: a put receives nothing.
  void PutDataIntoQueue(const std::string& bytes) override;
  // Before the last byte, the put fails; after it, the printer's word may
  // still come on the control connection.
  void ConnectionLost() override;
  std::vector<QRNVitalParameterCode> Conclude(QRNVitalParameterCode code) override;
  // Done counts file bytes only, never the length header.
  int GetFileTransferStatus(std::uint64_t& done, std::uint64_t& total) override;

  // Decides which completed writes raise a progress event: the first does,
  // later ones when the whole percentage of `total` moved or 200 ms passed
  // since the last event.
  class ProgressPacer {
   public:
    using Clock = std::chrono::steady_clock;
    bool Due(std::uint64_t done, std::uint64_t total, Clock::time_point now);

   private:
    bool raised_ = false;
    int lastPercent_ = -1;
    Clock::time_point lastRaised_{};
  };

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  std::mutex startLock_;  // orders Start against Abort
  std::thread thread_;
};

}  // namespace VarEze

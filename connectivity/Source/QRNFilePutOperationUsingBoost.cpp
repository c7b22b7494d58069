#include "connectivity/Source/QRNFilePutOperationUsingBoost.h"

#include "connectivity/Source/IQRNCallbackProvider.h"
#include "connectivity/Source/QRNConnectivityManager.h"
#include "connectivity/Source/QRNFileTransferEvents.h"
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNNetworkConnectivity.h"
#include "connectivity/Source/QRNObservers.h"
#include "connectivity/Source/QRNSubjects.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

namespace VarEze {

namespace {

constexpr char kPutOperationTag[] = "QRNFilePutOperationUsingBoost";
constexpr std::size_t kBlockBytes = 1024;
// The file is read and handed to the connection 64 blocks at a time; the
// printer reads a byte stream, so it receives the same bytes as from
// single blocks, and the connection does one queue entry's work per 64.
constexpr std::size_t kHandOverBytes = 64 * kBlockBytes;
// At most this much of the file is handed over and not yet written: memory
// holds a window of the file, not its unsent rest.
constexpr std::uint64_t kWindowBytes = 4 * 1024 * 1024;
constexpr std::uint64_t kPutHeaderBytes = 8;
constexpr std::chrono::milliseconds kProgressInterval{200};

void PutLog(LogLevel level, const std::string& text) { QRNLogger::LogToConsole(level, kPutOperationTag, text); }

}  // namespace

// A fast put would otherwise raise one event per write, far more than
// anyone can show.
bool QRNFilePutOperationUsingBoost::ProgressPacer::Due(std::uint64_t done, std::uint64_t total,
                                                        Clock::time_point now) {
  const int percent = total == 0 ? 100 : static_cast<int>(std::min(done, total) * 100 / total);
  if (raised_ && percent == lastPercent_ && now - lastRaised_ < kProgressInterval) return false;
  raised_ = true;
  lastPercent_ = percent;
  lastRaised_ = now;
  return true;
}

struct QRNFilePutOperationUsingBoost::Shared {
  std::string filePath;
  std::uint64_t fileLength = 0;
  std::string ipAddress;
  std::uint16_t dataPort = 0;

  std::atomic<bool> abort{false};
  std::mutex lock;
  std::condition_variable changed;
  std::uint64_t bytesWritten = 0;  // the header included
  bool connectionLost = false;
  ProgressPacer progress;

  void Written(const QRNDataWriteNotice& notice);
  void Run();
};

namespace {

// Every completed write of any data connection reaches the one process-wide
// observer; it hands the notice to each running put, which keeps what is
// its own. A put that ends leaves the list, so nothing stays attached per
// transfer. It is made (and attached) before any put starts, never under a
// printer's lock: its observer's lock is held while notices raise progress.
class WriteNoticeRouter final : public IQRNCallbackProvider {
 public:
  static WriteNoticeRouter& Instance() {
    static WriteNoticeRouter* const router = new WriteNoticeRouter();
    return *router;
  }
  WriteNoticeRouter() {
    observer_.SetCallbackProviderObject(this);
    if (IQRNSubject* chain = QRNConnectivityManager::GetInstance()->GetSubjectChain()) {
      chain->AttachObserver(typeid(QRNTCPDataTransferNotificationSubject), &observer_);
    }
  }
  void Add(const std::shared_ptr<QRNFilePutOperationUsingBoost::Shared>& put) {
    const std::lock_guard<std::mutex> guard(lock_);
    puts_.push_back(put);
  }
  void Remove(const QRNFilePutOperationUsingBoost::Shared* put) {
    const std::lock_guard<std::mutex> guard(lock_);
    puts_.erase(std::remove_if(puts_.begin(), puts_.end(),
                               [put](const auto& entry) { return entry.get() == put; }),
                puts_.end());
  }
  void UpdateAction(void* payload) override {
    const auto* notice = static_cast<const QRNDataWriteNotice*>(payload);
    std::vector<std::shared_ptr<QRNFilePutOperationUsingBoost::Shared>> puts;
    {
      const std::lock_guard<std::mutex> guard(lock_);
      puts = puts_;
    }
    for (const auto& put : puts) put->Written(*notice);
  }

 private:
  QRNTCPDataTransferNotificationObserver observer_;
  std::mutex lock_;
  std::vector<std::shared_ptr<QRNFilePutOperationUsingBoost::Shared>> puts_;
};

}  // namespace

void QRNFilePutOperationUsingBoost::Shared::Written(const QRNDataWriteNotice& notice) {
  if (notice.ipAddress != ipAddress || notice.port != dataPort || abort) return;
  bool complete = false;
  bool raise = false;
  {
    const std::lock_guard<std::mutex> guard(lock);
    bytesWritten += notice.bytesWritten;
    complete = bytesWritten == fileLength + kPutHeaderBytes;
    if (!complete) {
      const std::uint64_t fileBytes = bytesWritten > kPutHeaderBytes ? bytesWritten - kPutHeaderBytes : 0;
      raise = progress.Due(fileBytes, fileLength, ProgressPacer::Clock::now());
    }
  }
  changed.notify_all();
  if (complete) {
    PutLog(LogLevel::Debug, "File put operation has succeeded.");
  } else if (raise) {
    RaiseTransferEvent(QRNVitalParameterCode::FILE_TRANSFER_PROGRESS, ipAddress);
  }
}

void QRNFilePutOperationUsingBoost::Shared::Run() {
  PutLog(LogLevel::Debug, "'File Put' thread started.");
  std::ifstream file(filePath, std::ios::binary);
  if (!file.is_open()) {
    PutLog(LogLevel::Error, "Failed to open a stream to " + filePath + ", ERROR: " + std::strerror(errno));
    RaiseTransferEvent(QRNVitalParameterCode::FILE_TRANSFER_FAILED, ipAddress);
    CloseDataConnection(ipAddress, dataPort);
    return;
  }
  PutLog(LogLevel::Info, "Successfully opened " + filePath);
  IQRNConnectivity* network = QRNNetworkConnectivity::GetInstance(QRNAPILibrary::BOOST_ASIO);
  network->SendDataThruConnection(QRNConnectionPurpose::DATA, ipAddress, dataPort,
                                  FileLengthHeader(fileLength));
  // The length goes out alone and is awaited, so that its write raises the
  // put's first progress however small the file (file bytes queued behind it
  // would be written together with it).
  {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [this] { return bytesWritten >= kPutHeaderBytes || abort || connectionLost; });
  }

  bool endOfFile = false;
  std::uint64_t handedOver = kPutHeaderBytes;
  std::vector<char> buffer(kHandOverBytes);
  for (;;) {
    {
      std::unique_lock<std::mutex> guard(lock);
      changed.wait(guard, [&] {
        return handedOver + buffer.size() <= bytesWritten + kWindowBytes || abort || connectionLost;
      });
      if (connectionLost) break;
    }
    if (abort) break;
    file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const std::size_t count = static_cast<std::size_t>(file.gcount());
    if (count < buffer.size()) {
      PutLog(LogLevel::Debug,
          "Read lesser no of bytes than requested. Read " + std::to_string(count) + " bytes.");
      if (file.bad()) {
        PutLog(LogLevel::Error, std::string("An error occurred; Error: ") + std::strerror(errno));
        break;
      }
      if (!file.eof()) {
        PutLog(LogLevel::Warning, "Unknown error!");
        break;
      }
      PutLog(LogLevel::Verbose, "Reached the end-of-file.");
    }
    // An empty last block would put nothing on the wire.
    if (count > 0) {
      network->SendDataThruConnection(QRNConnectionPurpose::DATA, ipAddress, dataPort,
                                      std::string(buffer.data(), count));
      handedOver += count;
    }
    if (file.eof()) {
      endOfFile = true;
      break;
    }
  }
  file.close();

  // Whatever stopped the sending, a put whose every byte was written is
  // complete: the printer's word on the transfer follows (and may already
  // have ended the session, or closed the data connection, before this
  // thread got here).
  bool complete = false;
  {
    std::unique_lock<std::mutex> guard(lock);
    if (endOfFile) {
      PutLog(LogLevel::Info, "Wait for transfer over socket to complete...");
      changed.wait(guard, [this] {
        return bytesWritten >= fileLength + kPutHeaderBytes || abort || connectionLost;
      });
    }
    complete = bytesWritten >= fileLength + kPutHeaderBytes;
  }
  if (complete) {
    PutLog(LogLevel::Info, "File read operation has succeeded.");
  } else if (abort) {
    PutLog(LogLevel::Error, endOfFile ? "PUT_FILE_ABORTED_RESP9 called." : "PUT_FILE_ABORTED_RESP8 called.");
    RaiseTransferEvent(QRNVitalParameterCode::FILE_TRANSFER_ABORTED, ipAddress);
    CloseDataConnection(ipAddress, dataPort);
  } else {
    // A lost connection or a file that could not be read: the printer will
    // never have the whole file, a failed put.
    PutLog(LogLevel::Error, endOfFile ? "The data connection was lost before the file was sent."
                                      : "File read operation failed or was aborted.");
    RaiseTransferEvent(QRNVitalParameterCode::FILE_TRANSFER_FAILED, ipAddress);
    CloseDataConnection(ipAddress, dataPort);
  }
  PutLog(LogLevel::Verbose, "'File put' thread Completed.");
}

QRNFilePutOperationUsingBoost::QRNFilePutOperationUsingBoost(std::string filePath,
                                                             std::uint64_t fileLength,
                                                             std::string ipAddress,
                                                             std::uint16_t dataPort)
    : shared_(std::make_shared<Shared>()) {
  ListenForWrites();
  shared_->filePath = std::move(filePath);
  shared_->fileLength = fileLength;
  shared_->ipAddress = std::move(ipAddress);
  shared_->dataPort = dataPort;
}

void QRNFilePutOperationUsingBoost::ListenForWrites() { WriteNoticeRouter::Instance(); }

QRNFilePutOperationUsingBoost::~QRNFilePutOperationUsingBoost() {
  if (!thread_.joinable()) return;
  if (thread_.get_id() == std::this_thread::get_id()) {
    // Deleted from its own notification: the thread keeps its state alive.
    thread_.detach();
    return;
  }
  Abort();
}

void QRNFilePutOperationUsingBoost::Start() {
  // An aborted put stays ended: its session may still be started by a
  // holder that did not see the abort.
  const std::lock_guard<std::mutex> guard(startLock_);
  if (shared_->abort || thread_.joinable()) return;
  std::shared_ptr<Shared> shared = shared_;
  WriteNoticeRouter::Instance().Add(shared);
  thread_ = std::thread([shared] {
    shared->Run();
    WriteNoticeRouter::Instance().Remove(shared.get());
  });
  pthread_setname_np(thread_.native_handle(), kQRNFilePutThreadName);
}

void QRNFilePutOperationUsingBoost::Abort() {
  {
    // After this, Start leaves the thread object alone, so it can be
    // joined without the lock.
    const std::lock_guard<std::mutex> guard(startLock_);
    shared_->abort = true;
  }
  {
    const std::lock_guard<std::mutex> guard(shared_->lock);
  }
  shared_->changed.notify_all();
  if (!thread_.joinable()) {
    PutLog(LogLevel::Warning, "m_pThread invalid during thread join operation!");
    return;
  }
  if (thread_.get_id() == std::this_thread::get_id()) return;
  thread_.join();
}

void QRNFilePutOperationUsingBoost::PutDataIntoQueue(const std::string&) {
  PutLog(LogLevel::Error, "File Put operation does not need to process data received over the data connection.");
}

void QRNFilePutOperationUsingBoost::ConnectionLost() {
  {
    const std::lock_guard<std::mutex> guard(shared_->lock);
    shared_->connectionLost = true;
  }
  shared_->changed.notify_all();
}

int QRNFilePutOperationUsingBoost::GetFileTransferStatus(std::uint64_t& done,
                                                         std::uint64_t& total) {
  const std::lock_guard<std::mutex> guard(shared_->lock);
  total = shared_->fileLength;
  done = std::min(total, shared_->bytesWritten > kPutHeaderBytes ? shared_->bytesWritten - kPutHeaderBytes : 0);
  return 0;
}

}  // namespace VarEze

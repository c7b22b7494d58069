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
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

namespace VarEze {

namespace {

constexpr char kTag[] = "QRNFilePutOperationUsingBoost";
constexpr std::size_t kBlockBytes = 1024;
constexpr std::uint64_t kHeaderBytes = 8;

void Log(LogLevel level, const std::string& text) { QRNLogger::LogToConsole(level, kTag, text); }

}  // namespace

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
  std::uint64_t written = 0;
  {
    const std::lock_guard<std::mutex> guard(lock);
    bytesWritten += notice.bytesWritten;
    written = bytesWritten;
  }
  changed.notify_all();
  if (written == fileLength + kHeaderBytes) {
    Log(LogLevel::Debug, "File put operation has succeeded.");
  } else {
    RaiseTransferEvent(QRNVitalParameterCode::FILE_TRANSFER_PROGRESS, ipAddress);
  }
}

void QRNFilePutOperationUsingBoost::Shared::Run() {
  Log(LogLevel::Debug, "'File Put' thread started.");
  std::ifstream file(filePath, std::ios::binary);
  if (!file.is_open()) {
    Log(LogLevel::Error, "Failed to open a stream to " + filePath + ", ERROR: " + std::strerror(errno));
    RaiseTransferEvent(QRNVitalParameterCode::FILE_TRANSFER_FAILED, ipAddress);
    CloseDataConnection(ipAddress, dataPort);
    return;
  }
  Log(LogLevel::Info, "Successfully opened " + filePath);
  IQRNConnectivity* network = QRNNetworkConnectivity::GetInstance(QRNAPILibrary::BOOST_ASIO);
  network->SendDataThruConnection(QRNConnectionPurpose::DATA, ipAddress, dataPort,
                                  FileLengthHeader(fileLength));

  bool endOfFile = false;
  std::vector<char> buffer(kBlockBytes);
  for (;;) {
    if (abort) break;
    {
      const std::lock_guard<std::mutex> guard(lock);
      if (connectionLost) break;
    }
    file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const std::size_t count = static_cast<std::size_t>(file.gcount());
    if (count < buffer.size()) {
      Log(LogLevel::Debug,
          "Read lesser no of bytes than requested. Read " + std::to_string(count) + " bytes.");
      if (file.bad()) {
        Log(LogLevel::Error, std::string("An error occurred; Error: ") + std::strerror(errno));
        break;
      }
      if (!file.eof()) {
        Log(LogLevel::Warning, "Unknown error!");
        break;
      }
      Log(LogLevel::Verbose, "Reached the end-of-file.");
    }
    // An empty last block would put nothing on the wire.
    if (count > 0) {
      network->SendDataThruConnection(QRNConnectionPurpose::DATA, ipAddress, dataPort,
                                      std::string(buffer.data(), count));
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
      Log(LogLevel::Info, "Wait for transfer over socket to complete...");
      changed.wait(guard, [this] {
        return bytesWritten >= fileLength + kHeaderBytes || abort || connectionLost;
      });
    }
    complete = bytesWritten >= fileLength + kHeaderBytes;
  }
  if (complete) {
    Log(LogLevel::Info, "File read operation has succeeded.");
  } else if (abort) {
    Log(LogLevel::Error, endOfFile ? "PUT_FILE_ABORTED_RESP9 called." : "PUT_FILE_ABORTED_RESP8 called.");
    RaiseTransferEvent(QRNVitalParameterCode::FILE_TRANSFER_ABORTED, ipAddress);
    CloseDataConnection(ipAddress, dataPort);
  } else {
    // A lost connection or a file that could not be read: the printer will
    // never have the whole file, a failed put.
    Log(LogLevel::Error, endOfFile ? "The data connection was lost before the file was sent."
                                   : "File read operation failed or was aborted.");
    RaiseTransferEvent(QRNVitalParameterCode::FILE_TRANSFER_FAILED, ipAddress);
    CloseDataConnection(ipAddress, dataPort);
  }
  Log(LogLevel::Verbose, "'File put' thread Completed.");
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
  if (thread_.joinable()) return;
  std::shared_ptr<Shared> shared = shared_;
  WriteNoticeRouter::Instance().Add(shared);
  thread_ = std::thread([shared] {
    shared->Run();
    WriteNoticeRouter::Instance().Remove(shared.get());
  });
  pthread_setname_np(thread_.native_handle(), kQRNFilePutThreadName);
}

void QRNFilePutOperationUsingBoost::Abort() {
  shared_->abort = true;
  {
    const std::lock_guard<std::mutex> guard(shared_->lock);
  }
  shared_->changed.notify_all();
  if (!thread_.joinable()) {
    Log(LogLevel::Warning, "m_pThread invalid during thread join operation!");
    return;
  }
  if (thread_.get_id() == std::this_thread::get_id()) return;
  thread_.join();
}

void QRNFilePutOperationUsingBoost::PutDataIntoQueue(const std::string&) {
  Log(LogLevel::Error, "File Put operation does not need to process data received over the data connection.");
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
  done = std::min(total, shared_->bytesWritten > kHeaderBytes ? shared_->bytesWritten - kHeaderBytes : 0);
  return 0;
}

}  // namespace VarEze

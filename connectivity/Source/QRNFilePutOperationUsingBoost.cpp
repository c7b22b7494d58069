#include "connectivity/Source/QRNFilePutOperationUsingBoost.h"

#include "connectivity/Source/IQRNCallbackProvider.h"
#include "connectivity/Source/QRNConnectivityManager.h"
#include "connectivity/Source/QRNFileTransferEvents.h"
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNNetworkConnectivity.h"
#include "connectivity/Source/QRNObservers.h"
#include "connectivity/Source/QRNSubjects.h"
#include "connectivity/Source/QRNTransportClock.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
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

void PutLog(LogLevel level, const std::string& text) {
  QRNLogger::LogToConsole(level, kPutOperationTag, text);
}

// The two time stamps of every put go to standard output whether or not the
// logger writes: "Start File Transfer at: " and "Stopped File Transfer at: ".
// One write per line, so lines of puts running side by side never mix.
void StampToStandardOutput(const char* what) {
  const std::string line = std::string(what) + QRNLocalTimeText() + '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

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
  std::chrono::milliseconds endTimeout{0};

  std::atomic<bool> abort{false};
  std::mutex lock;
  std::condition_variable changed;
  std::uint64_t bytesWritten = 0;  // the header included
  bool connectionLost = false;
  // The put's final code is taken (raised or about to be): nothing more is
  // raised for it.
  bool ended = false;
  // The 100 % progress was raised.
  bool completionRaised = false;
  ProgressPacer progress;

  bool Complete() const { return bytesWritten >= fileLength + kPutHeaderBytes; }
  // Takes the final code for the thread: false when the put has ended.
  bool TakeEnd();
  // The thread's own end: takes it, closes the data connection (nothing
  // more goes there) and raises `code`.
  void EndWith(QRNVitalParameterCode code);
  void Written(const QRNDataWriteNotice& notice);
  std::vector<QRNVitalParameterCode> Conclude(QRNVitalParameterCode code);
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

bool QRNFilePutOperationUsingBoost::Shared::TakeEnd() {
  {
    const std::lock_guard<std::mutex> guard(lock);
    if (ended) return false;
    ended = true;
  }
  changed.notify_all();
  return true;
}

void QRNFilePutOperationUsingBoost::Shared::EndWith(QRNVitalParameterCode code) {
  if (!TakeEnd()) return;
  // Closed first, so that whoever hears the end and starts the next put
  // at once gets a data connection of its own.
  CloseDataConnection(ipAddress, dataPort);
  RaiseTransferEvent(code, ipAddress);
}

void QRNFilePutOperationUsingBoost::Shared::Written(const QRNDataWriteNotice& notice) {
  if (notice.ipAddress != ipAddress || notice.port != dataPort || abort) return;
  bool complete = false;
  bool raise = false;
  {
    const std::lock_guard<std::mutex> guard(lock);
    if (ended) return;
    bytesWritten += notice.bytesWritten;
    complete = Complete();
    if (complete) {
      // The last byte's write always announces 100 %, whatever the pace.
      raise = !completionRaised;
      completionRaised = true;
    } else {
      const std::uint64_t fileBytes =
          bytesWritten > kPutHeaderBytes ? bytesWritten - kPutHeaderBytes : 0;
      raise = progress.Due(fileBytes, fileLength, ProgressPacer::Clock::now());
    }
  }
  changed.notify_all();
  if (complete) PutLog(LogLevel::Debug, "File put operation has succeeded.");
  if (raise) RaiseTransferEvent(QRNVitalParameterCode::FILE_TRANSFER_PROGRESS, ipAddress);
}

std::vector<QRNVitalParameterCode> QRNFilePutOperationUsingBoost::Shared::Conclude(
    QRNVitalParameterCode code) {
  std::vector<QRNVitalParameterCode> codes;
  {
    const std::lock_guard<std::mutex> guard(lock);
    if (ended) return codes;
    ended = true;
    if (code == QRNVitalParameterCode::FILE_TRANSFER_SUCCEEDED) {
      // The printer has the whole file, whatever notices of the last
      // writes are still to come.
      bytesWritten = std::max(bytesWritten, fileLength + kPutHeaderBytes);
      if (!completionRaised) codes.push_back(QRNVitalParameterCode::FILE_TRANSFER_PROGRESS);
      completionRaised = true;
    }
  }
  changed.notify_all();
  codes.push_back(code);
  return codes;
}

void QRNFilePutOperationUsingBoost::Shared::Run() {
  PutLog(LogLevel::Debug, "'File Put' thread started.");
  std::ifstream file(filePath, std::ios::binary);
  if (!file.is_open()) {
    PutLog(LogLevel::Error,
           "Failed to open a stream to " + filePath + ", ERROR: " + std::strerror(errno));
    EndWith(QRNVitalParameterCode::FILE_TRANSFER_FAILED);
    return;
  }
  PutLog(LogLevel::Info, "Successfully opened " + filePath);
  IQRNConnectivity* network = QRNNetworkConnectivity::GetInstance(QRNAPILibrary::BOOST_ASIO);
  network->SendDataThruConnection(QRNConnectionPurpose::DATA, ipAddress, dataPort,
                                  FileLengthHeader(fileLength));
  // What stops the sending: an abort, a lost connection, or the printer's
  // word (an early failure, say) that ended the put.
  const auto stopped = [this] { return abort || connectionLost || ended; };
  // The length goes out alone and is awaited, so that its write raises the
  // put's first progress however small the file (file bytes queued behind it
  // would be written together with it).
  {
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return bytesWritten >= kPutHeaderBytes || stopped(); });
  }
  StampToStandardOutput("Start File Transfer at: ");

  // The file goes out as long as the length announced, however it may have
  // changed since: the printer reads exactly that many bytes.
  const std::uint64_t total = fileLength + kPutHeaderBytes;
  bool endOfFile = false;
  bool readFailed = false;
  std::uint64_t handedOver = kPutHeaderBytes;
  std::vector<char> buffer(kHandOverBytes);
  for (;;) {
    if (handedOver == total) {
      PutLog(LogLevel::Verbose, "Reached the end-of-file.");
      endOfFile = true;
      break;
    }
    {
      std::unique_lock<std::mutex> guard(lock);
      changed.wait(guard, [&] {
        return handedOver + buffer.size() <= bytesWritten + kWindowBytes || stopped();
      });
      if (stopped()) break;
    }
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), total - handedOver));
    file.read(buffer.data(), static_cast<std::streamsize>(wanted));
    const std::size_t count = static_cast<std::size_t>(file.gcount());
    if (count > 0) {
      network->SendDataThruConnection(QRNConnectionPurpose::DATA, ipAddress, dataPort,
                                      std::string(buffer.data(), count));
      handedOver += count;
    }
    if (count < wanted) {
      PutLog(LogLevel::Debug,
             "Read lesser no of bytes than requested. Read " + std::to_string(count) + " bytes.");
      if (file.bad()) {
        PutLog(LogLevel::Error, std::string("An error occurred; Error: ") + std::strerror(errno));
      } else {
        PutLog(LogLevel::Error, "The file " + filePath + " ended before its announced length.");
      }
      readFailed = true;
      break;
    }
  }
  file.close();

  // Every byte handed over is written unless the put stops first; then the
  // printer's word on the control connection ends the put, or the time-out.
  // A data connection the printer closes after the last byte is no failure
  // by itself: its word may still come.
  enum class Outcome { Ended, Aborted, Lost, ReadFailed, Silent };
  Outcome outcome = Outcome::Ended;
  if (endOfFile) {
    PutLog(LogLevel::Info, "Wait for transfer over socket to complete...");
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return Complete() || stopped(); });
  }
  StampToStandardOutput("Stopped File Transfer at: ");
  {
    std::unique_lock<std::mutex> guard(lock);
    if (endOfFile && Complete()) {
      PutLog(LogLevel::Info, "File read operation has succeeded.");
      changed.wait_for(guard, endTimeout, [&] { return abort || ended; });
    }
    if (ended) {
      outcome = Outcome::Ended;
    } else if (abort) {
      outcome = Outcome::Aborted;
    } else if (endOfFile && Complete()) {
      outcome = Outcome::Silent;
    } else if (readFailed) {
      outcome = Outcome::ReadFailed;
    } else {
      outcome = Outcome::Lost;
    }
  }
  switch (outcome) {
    case Outcome::Ended:
      break;
    case Outcome::Aborted:
      PutLog(LogLevel::Error,
             endOfFile ? "PUT_FILE_ABORTED_RESP9 called." : "PUT_FILE_ABORTED_RESP8 called.");
      EndWith(QRNVitalParameterCode::FILE_TRANSFER_ABORTED);
      break;
    case Outcome::Silent:
      PutLog(LogLevel::Error, "The printer did not report the end of the transfer of " + filePath +
                                  " within " + std::to_string(endTimeout.count()) + " ms.");
      EndWith(QRNVitalParameterCode::FILE_TRANSFER_FAILED);
      break;
    case Outcome::ReadFailed:
      PutLog(LogLevel::Error, "File read operation failed or was aborted.");
      EndWith(QRNVitalParameterCode::FILE_TRANSFER_FAILED);
      break;
    case Outcome::Lost:
      // The printer will never have the whole file.
      PutLog(LogLevel::Error, "The data connection was lost before the file was sent.");
      EndWith(QRNVitalParameterCode::FILE_TRANSFER_FAILED);
      break;
  }
  PutLog(LogLevel::Verbose, "'File put' thread Completed.");
}

QRNFilePutOperationUsingBoost::QRNFilePutOperationUsingBoost(std::string filePath,
                                                             std::uint64_t fileLength,
                                                             std::string ipAddress,
                                                             std::uint16_t dataPort,
                                                             std::chrono::milliseconds endTimeout)
    : shared_(std::make_shared<Shared>()) {
  ListenForWrites();
  shared_->filePath = std::move(filePath);
  shared_->fileLength = fileLength;
  shared_->ipAddress = std::move(ipAddress);
  shared_->dataPort = dataPort;
  shared_->endTimeout = endTimeout;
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
  { const std::lock_guard<std::mutex> guard(shared_->lock); }
  shared_->changed.notify_all();
  if (!thread_.joinable()) {
    PutLog(LogLevel::Warning, "m_pThread invalid during thread join operation!");
    return;
  }
  if (thread_.get_id() == std::this_thread::get_id()) return;
  thread_.join();
}

void QRNFilePutOperationUsingBoost::PutDataIntoQueue(const std::string&) {
  PutLog(LogLevel::Error,
         "File Put operation does not need to process data received over the data connection.");
}

std::vector<QRNVitalParameterCode> QRNFilePutOperationUsingBoost::Conclude(
    QRNVitalParameterCode code) {
  return shared_->Conclude(code);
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
  done = std::min(
      total, shared_->bytesWritten > kPutHeaderBytes ? shared_->bytesWritten - kPutHeaderBytes : 0);
  return 0;
}

}  // namespace VarEze

/*
 * Receives one file on a thread of its own, fed through a queue. The connection side adds blocks
 * with PutDataIntoQueue; the thread takes them in Receive, reads the length, and writes the rest
 * until the count matches. Run then raises the final event and closes the data connection. Abort
 * and ConnectionLost set flags and wake the thread. All of this state sits in Shared, owned by
 * both the operation and its thread, so either may go first.
 */
#include "connectivity/Source/QRNFileGetOperationUsingBoost.h"

#include "connectivity/Source/QRNFileTransferEvents.h"
#include "connectivity/Source/QRNLogger.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <mutex>
#include <optional>

namespace VarEze {

namespace {

constexpr char kGetOperationTag[] = "QRNFileGetOperationUsingBoost";
constexpr std::size_t kGetHeaderBytes = 8;

void GetLog(LogLevel level, const std::string& text) {
  QRNLogger::LogToConsole(level, kGetOperationTag, text);
}

}  // namespace

// The path, address, port and limit are filled in by the constructor before the thread exists and
// do not change afterwards, so they are read without the lock.
struct QRNFileGetOperationUsingBoost::Shared {
  std::string filePath;
  std::string ipAddress;
  std::uint16_t dataPort = 0;
  std::uint64_t maxFileLength = 0;

  // Atomic because Receive's loop tests it without the lock.
  std::atomic<bool> abort{false};
  std::mutex lock;  // guards the counts, the queue and the lost flag
  std::condition_variable changed;
  // Holds the constructor's value until the printer's header has been accepted, then the announced
  // length.
  std::uint64_t fileLength = 0;
  std::uint64_t bytesReceived = 0;
  std::deque<std::string> queue;
  bool connectionLost = false;

  // The next block; nothing once aborted, or once the connection is gone
  // and every block that came is taken.
  std::optional<std::string> Take();
  // Writes a block of the file; false (logged) when it cannot be written or
  // goes past the announced length.
  bool Write(std::ofstream& file, const std::string& block);
  bool Receive(std::ofstream& file);
  void Run();
};

std::optional<std::string> QRNFileGetOperationUsingBoost::Shared::Take() {
  std::unique_lock<std::mutex> guard(lock);
  // A lost connection does not discard what already came: with two blocks queued, the next two
  // calls return them and the third returns nothing. An abort wins over queued blocks.
  changed.wait(guard, [this] { return !queue.empty() || abort || connectionLost; });
  if (abort || queue.empty()) {
    GetLog(LogLevel::Warning, "Thread interrupted during wait().");
    return std::nullopt;
  }
  std::string block = std::move(queue.front());
  queue.pop_front();
  return block;
}

bool QRNFileGetOperationUsingBoost::Shared::Write(std::ofstream& file, const std::string& block) {
  std::uint64_t received = 0;
  std::uint64_t length = 0;
  {
    const std::lock_guard<std::mutex> guard(lock);
    received = bytesReceived;
    length = fileLength;
  }
  // The subtraction cannot wrap, because each block passes this test before it is counted. With 10
  // announced and 6 received, a block of 4 fits and one of 5 is refused whole. Only this thread
  // changes the two values once it runs, so they still hold after the lock is released.
  if (block.size() > length - received) {
    GetLog(LogLevel::Error, "The printer sent more bytes than the " + std::to_string(length) +
                                " it announced. Aborting...");
    return false;
  }
  file.write(block.data(), static_cast<std::streamsize>(block.size()));
  if (!file) {
    GetLog(LogLevel::Error,
           std::string("Error writing data to the file. Error: ") + std::strerror(errno));
    return false;
  }
  const std::lock_guard<std::mutex> guard(lock);
  bytesReceived += block.size();
  return true;
}

bool QRNFileGetOperationUsingBoost::Shared::Receive(std::ofstream& file) {
  // The length may come in pieces: gather its 8 bytes first.
  std::string header;
  // Block borders mean nothing here: pieces of 3 and 7 bytes give the 8 of the length and 2 bytes
  // of the file, which are written below before another block is taken.
  while (header.size() < kGetHeaderBytes) {
    std::optional<std::string> block = Take();
    if (!block) return false;
    header += *block;
  }
  const std::uint64_t length = ReadFileLengthHeader(header);
  GetLog(LogLevel::Info, "File length read from header: " + std::to_string(length) + " bytes.");
  // Checked before the length is stored, so a refused one never shows in the status. A length
  // equal to the limit passes.
  if (length > maxFileLength) {
    GetLog(LogLevel::Error, "The announced file is larger than the limit of " +
                                std::to_string(maxFileLength) + " bytes. Aborting...");
    return false;
  }
  {
    const std::lock_guard<std::mutex> guard(lock);
    fileLength = length;
  }
  if (header.size() > kGetHeaderBytes && !Write(file, header.substr(kGetHeaderBytes))) return false;

  while (!abort) {
    {
      const std::lock_guard<std::mutex> guard(lock);
      // Compared before waiting, so an empty file, or one that came whole with its header, ends at
      // once instead of waiting for a block that will not come.
      if (bytesReceived == fileLength) {
        GetLog(LogLevel::Info, "Received the entire file.");
        return true;
      }
    }
    std::optional<std::string> block = Take();
    if (!block || !Write(file, *block)) return false;
    // Raised after Write has counted the block and with the lock released, so an observer can ask
    // for the status and sees this block included.
    RaiseTransferEvent(QRNVitalParameterCode::FILE_FETCH_PROGRESS, ipAddress);
  }
  return false;
}

void QRNFileGetOperationUsingBoost::Shared::Run() {
  GetLog(LogLevel::Debug, "'File Get' thread started.");
  // Opening empties a file already at this path, so a get that fails later does not bring the
  // earlier content back.
  std::ofstream file(filePath, std::ios::binary | std::ios::trunc);
  const bool opened = file.is_open();
  bool succeeded = false;
  if (!opened) {
    GetLog(LogLevel::Error, "Failed to create and open the file " + filePath);
    GetLog(LogLevel::Error, std::string("Error: ") + std::strerror(errno));
  } else {
    GetLog(LogLevel::Info, "Successfully created file " + filePath);
    succeeded = Receive(file);
    // Closed before either final event, so the stream's buffer is flushed by the time an observer
    // hears of it.
    file.close();
    if (file.fail())
      GetLog(LogLevel::Warning, "Failed to close the stream to the underlying file.");
  }
  if (succeeded) {
    GetLog(LogLevel::Debug, "File get operation has succeeded.");
    RaiseTransferEvent(QRNVitalParameterCode::FILE_FETCH_DONE, ipAddress);
  } else {
    GetLog(LogLevel::Error, "File get operation failed or was aborted.");
    // Only a file this run opened is removed; a path that could not be opened is left alone.
    if (opened) {
      if (std::remove(filePath.c_str()) == 0) {
        GetLog(LogLevel::Info, "Partial file was deleted successfully.");
      } else {
        GetLog(LogLevel::Warning,
               std::string("Partial file could not be deleted. Error: ") + std::strerror(errno));
      }
    }
    RaiseTransferEvent(QRNVitalParameterCode::FILE_FETCH_FAILED, ipAddress);
  }
  CloseDataConnection(ipAddress, dataPort);
  GetLog(LogLevel::Verbose, "'File get' thread exiting.");
}

QRNFileGetOperationUsingBoost::QRNFileGetOperationUsingBoost(std::string filePath,
                                                             std::uint64_t fileLength,
                                                             std::string ipAddress,
                                                             std::uint16_t dataPort,
                                                             std::uint64_t maxFileLength)
    : shared_(std::make_shared<Shared>()) {
  shared_->filePath = std::move(filePath);
  shared_->fileLength = fileLength;
  shared_->ipAddress = std::move(ipAddress);
  shared_->dataPort = dataPort;
  shared_->maxFileLength = maxFileLength;
}

QRNFileGetOperationUsingBoost::~QRNFileGetOperationUsingBoost() {
  if (!thread_.joinable()) return;
  // The last owner may let go inside an event raised by the thread itself. It cannot join itself,
  // and destroying a joinable std::thread ends the program, so it is detached and finishes on its
  // own share of the state.
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
    return;
  }
  Abort();
}

void QRNFileGetOperationUsingBoost::Start() {
  if (thread_.joinable()) return;
  // The thread captures the shared state and not the operation, which may be destroyed while it
  // runs.
  std::shared_ptr<Shared> shared = shared_;
  thread_ = std::thread([shared] { shared->Run(); });
  pthread_setname_np(thread_.native_handle(), kQRNFileGetThreadName);
}

void QRNFileGetOperationUsingBoost::Abort() {
  {
    const std::lock_guard<std::mutex> guard(shared_->lock);
    // Set under the lock although atomic: otherwise the thread could test its condition, miss the
    // notification and sleep on.
    shared_->abort = true;
  }
  shared_->changed.notify_all();
  // Called from an event on the get's own thread, this returns without waiting. Elsewhere it
  // returns after the thread has raised its final event, so the caller must hold no lock that an
  // observer needs.
  if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) return;
  thread_.join();
}

void QRNFileGetOperationUsingBoost::PutDataIntoQueue(const std::string& bytes) {
  {
    const std::lock_guard<std::mutex> guard(shared_->lock);
    shared_->queue.push_back(bytes);
  }
  shared_->changed.notify_all();
}

void QRNFileGetOperationUsingBoost::ConnectionLost() {
  {
    const std::lock_guard<std::mutex> guard(shared_->lock);
    // Takes effect in Take only once the queue is empty, so a printer that closes right after its
    // last byte still gets its file completed.
    shared_->connectionLost = true;
  }
  shared_->changed.notify_all();
}

int QRNFileGetOperationUsingBoost::GetFileTransferStatus(std::uint64_t& done,
                                                         std::uint64_t& total) {
  // One lock covers both numbers, so they belong to the same moment. The result is 1 here, where
  // the put operation returns 0.
  const std::lock_guard<std::mutex> guard(shared_->lock);
  done = shared_->bytesReceived;
  total = shared_->fileLength;
  return 1;
}

}  // namespace VarEze

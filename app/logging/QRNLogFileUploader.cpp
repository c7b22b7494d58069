/*
 * Sends archived log files that carry no sent mark, then marks them. The constructor's background
 * look-up fills address_ and then sets enabled_, which gates uploadLogs. An archive event or a
 * direct call claims isUploading_ there and queues uploadPass, which lists the files, passes the
 * unsent ones to uploadLog and releases the claim at its end. The socket belongs to the queue's
 * thread, so the destructor also drops it there.
 */
#include "app/logging/QRNLogFileUploader.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QUdpSocket>

#include <sys/xattr.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

#include "app/logging/ConsoleOutput.h"
#include "app/logging/QRNLogging.h"

namespace {
// The mark of a sent file: an extended attribute where the file system keeps
// them, else an empty companion file beside the log.
constexpr const char* kUploadedAttribute = "user.uploaded";
constexpr const char* kUploadedSideFileSuffix = ".uploaded";

std::string joinNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) {
    if (!joined.empty()) joined += ", ";
    joined += name;
  }
  return joined;
}
}  // namespace

QRNLogFileUploader::QRNLogFileUploader(std::string logsDirectory, std::string host, std::uint16_t port)
    : LogFileManager(std::move(logsDirectory)),
      host_(std::move(host)),
      port_(port),
      address_(std::make_unique<QHostAddress>()) {
  // The check resolves the host on a background thread, as name look-ups
  // may block; until it has run nothing is uploaded.
  std::packaged_task<void()> check([this] {
    if (host_.empty()) return;
    const QHostInfo info = QHostInfo::fromName(QString::fromStdString(host_));
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) return;
    *address_ = info.addresses().first();
    // Stored last, so a thread that reads true also sees the finished address_.
    enabled_.store(true);
  });
  reachabilityChecked_ = check.get_future().share();
  std::thread(std::move(check)).detach();
}

QRNLogFileUploader::~QRNLogFileUploader() {
  // The detached check uses this object's members, so they must not go before it has finished.
  reachabilityChecked_.wait();
  loggingQueue_.sync([this] { udpSocket_.reset(); });
}

bool QRNLogFileUploader::waitForReachabilityCheck() {
  reachabilityChecked_.wait();
  return enabled();
}

// The empty task queues behind the passes already added, so its return means they have run.
void QRNLogFileUploader::waitUntilIdle() {
  loggingQueue_.sync([] {});
}

void QRNLogFileUploader::didArchiveLogFile(const std::string&) { uploadLogs(); }
void QRNLogFileUploader::didRollAndArchiveLogFile(const std::string&) { uploadLogs(); }

void QRNLogFileUploader::uploadLogs() {
  if (!enabled()) {
    QRNLogInfo("log uploader not uploading logs because cannot reach " + host_);
    return;
  }
  // One atomic step tests and claims, so of two simultaneous callers one queues a pass; a call
  // made during a pass adds none.
  if (isUploading_.exchange(true)) return;
  QRNLogDebug("log uploader uploading logs");
  loggingQueue_.async([this] { uploadPass(); });
}

void QRNLogFileUploader::uploadPass() {
  int lines = 0;
  int files = 0;
  std::vector<std::string> names;
  for (const LogFileInfo& info : sortedLogFileInfos()) {
    if (!info.isArchived || isLogFileUploaded(info)) continue;
    names.push_back(info.fileName);
    lines += uploadLog(info);
    ++files;
  }
  QRNLogDebug("log uploader uploaded " + std::to_string(lines) + " log entries from " + std::to_string(files) +
              " files: " + joinNames(names));
  isUploading_.store(false);
}

// Returns the number of datagrams written, or 0 when the file cannot be opened or an exception
// ends the work.
int QRNLogFileUploader::uploadLog(const LogFileInfo& info) {
  try {
    std::ifstream in(info.filePath, std::ios::binary);
    if (!in) {
      QRNLogWarn("log uploader error uploading log file " + info.fileName + ": " +
                 std::generic_category().message(errno));
      return 0;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    if (!udpSocket_) udpSocket_ = std::make_unique<QUdpSocket>();
    int count = 0;
    std::size_t start = 0;
    // Every piece goes out, the empty one after the last line break too.
    for (;;) {
      const std::size_t end = content.find('\n', start);
      // For "a\nb\n" the lengths are 1, 1 and 0, so three datagrams go out; an empty file gives
      // one empty datagram.
      const std::size_t length = (end == std::string::npos ? content.size() : end) - start;
      udpSocket_->writeDatagram(content.data() + start, static_cast<qint64>(length), *address_, port_);
      ++count;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    // The failure paths skip this mark, so a later pass tries the file again.
    setLogFileUploaded(info, true);
    QRNConsoleLine("log uploader uploading log file " + info.fileName);
    return count;
  } catch (const std::exception& error) {
    QRNLogWarn("log uploader error uploading log file " + info.fileName + ": " + error.what());
    return 0;
  }
}

bool QRNLogFileUploader::isLogFileUploaded(const LogFileInfo& info) {
  // With size 0 the call only reports the value's length; the mark's value is empty, so 0 already
  // means it is present.
  if (getxattr(info.filePath.c_str(), kUploadedAttribute, nullptr, 0) >= 0) return true;
  std::error_code ec;
  return std::filesystem::exists(info.filePath + kUploadedSideFileSuffix, ec);
}

void QRNLogFileUploader::setLogFileUploaded(const LogFileInfo& info, bool flag) {
  const std::string side = info.filePath + kUploadedSideFileSuffix;
  std::error_code ec;
  if (flag) {
    if (setxattr(info.filePath.c_str(), kUploadedAttribute, "", 0, 0) == 0) return;
    // Append mode creates the companion file if needed and leaves an existing one as it is.
    std::ofstream(side, std::ios::out | std::ios::app);
  } else {
    // Either mark alone counts as sent, so both are cleared.
    removexattr(info.filePath.c_str(), kUploadedAttribute);
    std::filesystem::remove(side, ec);
  }
}

// The attribute goes with the log itself, but the companion is a separate file and would make a
// later log of the same name count as sent.
void QRNLogFileUploader::willDeleteLogFile(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path + kUploadedSideFileSuffix, ec);
}

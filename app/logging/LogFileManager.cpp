#include "app/logging/LogFileManager.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "app/logging/ConsoleOutput.h"
#include "app/logging/LogFormatters.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kLogFilePrefix = "velmora-print ";
constexpr const char* kLogFileExtension = ".log";
// The logging framework's own default; the application sets its figure.
constexpr std::size_t kDefaultMaximumNumberOfLogFiles = 5;

bool isLogFileName(const std::string& name) {
  return name.rfind(kLogFilePrefix, 0) == 0 && name.size() > 4 &&
         name.compare(name.size() - 4, 4, kLogFileExtension) == 0;
}
}  // namespace

LogFileManager::LogFileManager(std::string logsDirectory)
    : logsDirectory_(std::move(logsDirectory)), maximumNumberOfLogFiles_(kDefaultMaximumNumberOfLogFiles) {}

void LogFileManager::setMaximumNumberOfLogFiles(std::size_t count) {
  std::lock_guard lock(mutex_);
  maximumNumberOfLogFiles_ = count;
}

std::size_t LogFileManager::maximumNumberOfLogFiles() const {
  std::lock_guard lock(mutex_);
  return maximumNumberOfLogFiles_;
}

std::string LogFileManager::createNewLogFile() {
  std::error_code ec;
  fs::create_directories(logsDirectory_, ec);
  // The time stamp (UTC, to the millisecond) orders the names by age; ':'
  // and ' ' inside it are replaced so the names stay easy to handle.
  std::string stamp = QRNFormatUtcTimestamp(std::chrono::system_clock::now());
  std::replace(stamp.begin(), stamp.end(), ':', '-');
  std::string path;
  // A name once used in this millisecond is never used again, even after
  // its file was deleted, so names keep sorting in creation order.
  int suffix = 0;
  {
    std::lock_guard lock(mutex_);
    if (stamp == lastStamp_) suffix = lastSuffix_ + 1;
  }
  for (;; ++suffix) {
    // A second file in the same millisecond sorts after the first ('_'
    // follows '.'), so newest-first order holds.
    char counter[16] = "";
    if (suffix) std::snprintf(counter, sizeof counter, "_%03d", suffix);
    path = logsDirectory_ + "/" + kLogFilePrefix + stamp + counter + kLogFileExtension;
    if (!fs::exists(path, ec) || suffix >= 999) break;
  }
  {
    std::lock_guard lock(mutex_);
    lastStamp_ = stamp;
    lastSuffix_ = suffix;
  }
  std::ofstream create(path, std::ios::out | std::ios::app);
  if (!create) {
    QRNConsoleLine("cannot create log file " + path);
    return std::string();
  }
  {
    std::lock_guard lock(mutex_);
    currentPath_ = path;
  }
  deleteOldLogFiles();
  return path;
}

std::vector<LogFileInfo> LogFileManager::sortedLogFileInfos() const {
  std::vector<LogFileInfo> infos;
  std::error_code ec;
  std::string current;
  {
    std::lock_guard lock(mutex_);
    current = currentPath_;
  }
  for (fs::directory_iterator it(logsDirectory_, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!isLogFileName(name) || !it->is_regular_file(ec)) continue;
    LogFileInfo info;
    info.filePath = it->path().string();
    info.fileName = name;
    info.isArchived = info.filePath != current;
    infos.push_back(std::move(info));
  }
  std::sort(infos.begin(), infos.end(),
            [](const LogFileInfo& a, const LogFileInfo& b) { return a.fileName > b.fileName; });
  return infos;
}

void LogFileManager::logFileRolled(const std::string& path) {
  {
    std::lock_guard lock(mutex_);
    if (currentPath_ == path) currentPath_.clear();
  }
  didRollAndArchiveLogFile(path);
}

void LogFileManager::didArchiveLogFile(const std::string&) {}
void LogFileManager::didRollAndArchiveLogFile(const std::string&) {}
void LogFileManager::willDeleteLogFile(const std::string&) {}

void LogFileManager::deleteOldLogFiles() {
  const std::size_t limit = maximumNumberOfLogFiles();
  if (limit == 0) return;  // no limit
  std::vector<LogFileInfo> infos = sortedLogFileInfos();
  for (std::size_t i = limit; i < infos.size(); ++i) {
    if (!infos[i].isArchived) continue;
    willDeleteLogFile(infos[i].filePath);
    std::error_code ec;
    fs::remove(infos[i].filePath, ec);
  }
}

// The folder of rolling log files: names new files, lists them newest first
// and deletes the oldest beyond its limit. A file is archived once its logger
// has rolled away from it (every file of an earlier run is archived).
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

struct LogFileInfo {
  std::string filePath;
  std::string fileName;
  bool isArchived = false;
};

class LogFileManager {
 public:
  explicit LogFileManager(std::string logsDirectory);
  virtual ~LogFileManager() = default;

  const std::string& logsDirectory() const { return logsDirectory_; }
  void setMaximumNumberOfLogFiles(std::size_t count);
  std::size_t maximumNumberOfLogFiles() const;

  // Creates a new empty log file, makes it the current one and deletes the
  // oldest files beyond the limit. Empty when the file cannot be created.
  std::string createNewLogFile();
  // Newest first.
  std::vector<LogFileInfo> sortedLogFileInfos() const;

  // The logger rolled away from its current file.
  void logFileRolled(const std::string& path);

  // Notifications for subclasses, called on the logging thread.
  virtual void didArchiveLogFile(const std::string& path);
  virtual void didRollAndArchiveLogFile(const std::string& path);

 protected:
  // Called before a log file is deleted by the limit, for companion files.
  virtual void willDeleteLogFile(const std::string& path);

 private:
  void deleteOldLogFiles();

  std::string logsDirectory_;
  mutable std::mutex mutex_;
  std::size_t maximumNumberOfLogFiles_;
  std::string currentPath_;
  std::string lastStamp_;
  int lastSuffix_ = 0;
};

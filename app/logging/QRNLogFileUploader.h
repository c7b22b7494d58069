// The log-file manager that sends archived log files, line by line, as UDP
// datagrams to the hosted log service, and marks each sent file so that it
// goes out once. Passes run on a serial queue of their own; the service is
// used only when its host could be resolved when the uploader was made.
#pragma once

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "app/logging/LogFileManager.h"
#include "app/logging/SerialQueue.h"

class QHostAddress;
class QUdpSocket;

class QRNLogFileUploader : public LogFileManager {
 public:
  QRNLogFileUploader(std::string logsDirectory, std::string host, std::uint16_t port);
  ~QRNLogFileUploader() override;

  std::uint16_t port() const { return port_; }
  const std::string& host() const { return host_; }
  // Whether the service's host was reachable; false until the check ran.
  bool enabled() const { return enabled_.load(); }
  bool isUploading() const { return isUploading_.load(); }
  // Waits for the reachability check made at creation; returns enabled().
  bool waitForReachabilityCheck();
  // Returns once every pass started so far has finished.
  void waitUntilIdle();

  void uploadLogs();
  int uploadLog(const LogFileInfo& info);
  static bool isLogFileUploaded(const LogFileInfo& info);
  static void setLogFileUploaded(const LogFileInfo& info, bool flag);

  void didArchiveLogFile(const std::string& path) override;
  void didRollAndArchiveLogFile(const std::string& path) override;

 protected:
  void willDeleteLogFile(const std::string& path) override;

 private:
  void uploadPass();

  std::string host_;
  std::uint16_t port_;
  // Written by the reachability check before enabled_.
  std::unique_ptr<QHostAddress> address_;
  std::atomic<bool> enabled_{false};
  std::atomic<bool> isUploading_{false};
  std::shared_future<void> reachabilityChecked_;
  std::unique_ptr<QUdpSocket> udpSocket_;  // made and used on loggingQueue_ only
  SerialQueue loggingQueue_{"qrn-nimra-papertrail"};
};

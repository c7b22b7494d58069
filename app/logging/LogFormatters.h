// The application's two line formats: the file line (a syslog-style line per
// text line, with the device identifier; verbose messages dropped) and the
// console line.
#pragma once

#include <string>

#include "app/logging/LogMessage.h"

class QRNLogFileFormatter : public LogFormatter {
 public:
  // Reads the device identifier once and writes it as a console line.
  QRNLogFileFormatter();
  explicit QRNLogFileFormatter(std::string deviceIdentifier);

  bool formatLogMessage(const LogMessage& message, std::string& out) override;

  const std::string& deviceIdentifier() const { return deviceIdentifier_; }

  // "MAC_" and a stable id of this machine. Linux has no readable hardware
  // serial number, so the id is a hash of /etc/machine-id: stable per
  // installation, and it does not give the machine id itself away.
  static std::string getDeviceIdentifier();

 private:
  std::string deviceIdentifier_;
};

class QRNLogConsoleFormatter : public LogFormatter {
 public:
  bool formatLogMessage(const LogMessage& message, std::string& out) override;
};

// "yyyy-MM-dd'T'HH:mm:ss.SSS'Z'" in UTC, as the file line carries it.
std::string QRNFormatUtcTimestamp(std::chrono::system_clock::time_point time);
// "yyyy-MM-dd HH:mm:ss.SSS" in local time, as the console line carries it.
std::string QRNFormatLocalTimestamp(std::chrono::system_clock::time_point time);

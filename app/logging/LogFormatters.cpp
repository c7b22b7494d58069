#include "app/logging/LogFormatters.h"

#include <QCryptographicHash>
#include <QFile>

#include <cstdio>
#include <ctime>

#include "app/logging/ConsoleOutput.h"

namespace {

// The machine id file of systemd (D-Bus's copy as a fallback).
constexpr const char* kMachineIdPaths[] = {"/etc/machine-id", "/var/lib/dbus/machine-id"};
// Hex digits of the hash kept in the identifier: enough to tell machines
// apart in one log service, short enough to read.
constexpr int kDeviceIdHexDigits = 16;

// The level's name in a log line; null for a flag that is no single level.
const char* levelName(int flag) {
  switch (flag) {
    case QRNLogFlagError:
      return "ERROR";
    case QRNLogFlagWarning:
      return "WARN";
    case QRNLogFlagInfo:
      return "INFO";
    case QRNLogFlagDebug:
      return "DEBUG";
    case QRNLogFlagVerbose:
      return "VERBOSE";
    default:
      return nullptr;
  }
}

std::string formatTimestamp(std::chrono::system_clock::time_point time, bool utc, bool isoForm) {
  const auto sinceEpoch = time.time_since_epoch();
  const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
  const int millis =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds).count());
  const std::time_t t = static_cast<std::time_t>(seconds.count());
  std::tm parts{};
  if (utc) {
    gmtime_r(&t, &parts);
  } else {
    localtime_r(&t, &parts);
  }
  // Wide enough for any year the tm fields can hold.
  char buffer[96];
  std::snprintf(
      buffer, sizeof buffer, isoForm ? "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ" : "%04d-%02d-%02d %02d:%02d:%02d.%03d",
      parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, millis);
  return buffer;
}

}  // namespace

std::string QRNFormatUtcTimestamp(std::chrono::system_clock::time_point time) {
  return formatTimestamp(time, true, true);
}

std::string QRNFormatLocalTimestamp(std::chrono::system_clock::time_point time) {
  return formatTimestamp(time, false, false);
}

QRNLogFileFormatter::QRNLogFileFormatter() : QRNLogFileFormatter(getDeviceIdentifier()) {
  QRNConsoleLine("Device identifier for logging is " + deviceIdentifier_);
}

QRNLogFileFormatter::QRNLogFileFormatter(std::string deviceIdentifier)
    : deviceIdentifier_(std::move(deviceIdentifier)) {}

std::string QRNLogFileFormatter::getDeviceIdentifier() {
  for (const char* path : kMachineIdPaths) {
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray id = file.readAll().trimmed();
    if (id.isEmpty()) continue;
    const QByteArray hash = QCryptographicHash::hash(id, QCryptographicHash::Sha256).toHex();
    return "MAC_" + hash.left(kDeviceIdHexDigits).toUpper().toStdString();
  }
  return "MAC_UNKNOWN";
}

bool QRNLogFileFormatter::formatLogMessage(const LogMessage& message, std::string& out) {
  if (message.flag == QRNLogFlagVerbose) return false;  // verbose never reaches a log file
  const char* name = levelName(message.flag);
  const char* level = name != nullptr ? name : "UNKNOWN";
  // "<22>" is the syslog priority the log service expects in front of a line.
  std::string prefix = "<22>" + QRNFormatUtcTimestamp(message.timestamp) + " " + deviceIdentifier_ + ": " + level + " ";
  out.clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = message.text.find('\n', start);
    out += prefix;
    out.append(message.text, start, end == std::string::npos ? std::string::npos : end - start);
    out += '\n';
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return true;
}

bool QRNLogConsoleFormatter::formatLogMessage(const LogMessage& message, std::string& out) {
  const char* name = levelName(message.flag);
  const char* level = name != nullptr ? name : "DEBUG";
  out = QRNFormatLocalTimestamp(message.timestamp) + " " + level + ": " + message.text;
  return true;
}

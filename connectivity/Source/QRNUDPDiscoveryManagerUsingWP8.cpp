/*
 * Builds a discovery request, logs it and passes it to SendMessageToHost, whose body in this class
 * is empty, so the log is the only place the request reaches. The list of found ids is separate
 * from that path: it grows only through DiscoveredDevice, and starting or stopping a discovery
 * leaves it as it is.
 */
#include "connectivity/Source/QRNUDPDiscoveryManagerUsingWP8.h"

#include "connectivity/Source/QRNJsonUtility.h"
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNTransportSettings.h"

namespace VarEze {

namespace {
void WP8DiscoveryLog(LogLevel level, const std::string& text) {
  QRNLogger::LogToConsole(level, QRNUDPDiscoveryManagerUsingWP8::LOG_TAG, text);
}
}  // namespace

void QRNUDPDiscoveryManagerUsingWP8::StartDiscovery(const std::string& address) {
  std::string request;
  // A non-zero result ends the call before a target is chosen.
  if (QRNJsonUtility::CreateRequestMsg(QRNMsgMethod::DISCOVER_DEVICE, request, 0) != 0) {
    WP8DiscoveryLog(LogLevel::Error, "Could not Start Discovery.");
    return;
  }
  // The port comes from these defaults in both cases; a non-empty address replaces only the
  // broadcast target.
  const QRNDiscoverySettings defaults;
  std::string target = defaults.broadcastTarget;
  if (address.empty()) {
    WP8DiscoveryLog(LogLevel::Debug, "Send discovery request.");
  } else {
    WP8DiscoveryLog(LogLevel::Debug, "Send discovery request to a specific device.");
    WP8DiscoveryLog(LogLevel::Info, address);
    target = address;
  }
  WP8DiscoveryLog(LogLevel::Info, request);
  SendMessageToHost(request, target, defaults.port);
}

void QRNUDPDiscoveryManagerUsingWP8::StopDiscovery() {
  WP8DiscoveryLog(LogLevel::Debug, "End discovery.");
}

void QRNUDPDiscoveryManagerUsingWP8::DiscoveredDevice(std::string hardwareId) {
  const std::lock_guard<std::mutex> guard(lock_);
  // Repeats are kept: the same id reported twice counts as 2.
  discovered_.push_back(std::move(hardwareId));
}

std::vector<std::string> QRNUDPDiscoveryManagerUsingWP8::GetDiscoveredDevices() {
  const std::lock_guard<std::mutex> guard(lock_);
  return discovered_;
}

int QRNUDPDiscoveryManagerUsingWP8::GetCountOfDiscovedDevices() {
  const std::lock_guard<std::mutex> guard(lock_);
  return static_cast<int>(discovered_.size());
}

}  // namespace VarEze

/*
 * Fills a printer object from a Korvo 2's answers and hands out copies of what it holds. Each
 * answer is first parsed into a local value through QRNJsonUtility and stored only if that worked,
 * so an unreadable answer leaves the earlier values standing. Cartridges and build status live
 * here under PropertyLock(), while SSID, firmware version and printer state go to inherited
 * setters.
 */
#include "connectivity/Source/QRNKorvo2Printer.h"

#include "connectivity/Source/QRNJsonUtility.h"

namespace VarEze {

namespace {
// Its transfer session must be ready at once (the receiver announces the
// length it measured), so a waiting session does not count as set up.
constexpr QRNPrinterTraits kKorvo2{QRNKorvo2Printer::LOG_TAG,
                                   QRNDeviceTypeId::KORVO_2,
                                   0,
                                   false,
                                   false,
                                   "Korvo 2 message handed over: ",
                                   false};
}  // namespace

QRNKorvo2Printer::QRNKorvo2Printer() : QRNPrinter(kKorvo2) {}

// Delegating first sets up the base with the Korvo 2 traits before anything is parsed, so an early
// return still leaves a fully constructed object. A constructor has no return code, so the caller
// has to check the outcome itself.
QRNKorvo2Printer::QRNKorvo2Printer(const std::string& discoveryAnswer, QRNMsgErrorPayload& error)
    : QRNKorvo2Printer() {
  QRNMsgDiscoveryPayload payload;
  if (QRNJsonUtility::GetKorvo2DiscoverPayload(discoveryAnswer, payload, error) != 0) {
    LogError("QRNKorvo2Printer object could not be initialized correctly.");
    return;
  }
  ApplyDiscoveryPayload(payload);
  // File data travels on the control connection's port.
  SetConnectionModes(payload.connectionModes, QRNConnectionPurpose::DATA);
}

int QRNKorvo2Printer::SetDeviceInfo(const std::string& answer, QRNMsgErrorPayload& error) {
  QRNDeviceInfo info;
  if (QRNJsonUtility::GetKorvo2DeviceInfo(answer, info, error) != 0) {
    LogError("QRNKorvo2Printer device info not set.");
    return 1;
  }
  SetWifiSsid(info.wifiSsid);
  SetFirmwareVersion(info.firmwareVersion);
  return 0;
}

// The same answer is parsed once for each part, and a failure of the first does not stop the
// second: unreadable cartridges with a readable state store the state and return 1. The parts are
// stored in two steps, so another thread can briefly see new cartridges beside the old state.
int QRNKorvo2Printer::SetAllDeviceProperties(const std::string& answer, QRNMsgErrorPayload& error) {
  int result = 0;
  QRNCartridgeInfo cartridges;
  if (QRNJsonUtility::GetKorvo2CartridgeInfo(answer, cartridges, error) != 0) {
    LogError("QRNKorvo2Printer cartridge info not set.");
    result = 1;
  } else {
    SetKorvoCartridge(cartridges);
  }
  QRNDeviceState state = 0;
  if (QRNJsonUtility::GetKorvo2DeviceState(answer, state, error) != 0) {
    LogError("QRNKorvo2Printer device state not set.");
    result = 1;
  } else {
    SetPrinterState(state);
  }
  return result;
}

int QRNKorvo2Printer::SetBuildStatus(const std::string& answer, QRNMsgErrorPayload& error) {
  QRNBuildStatusInfo parsed;
  if (QRNJsonUtility::GetKorvo2BuildStatus(answer, parsed, error) != 0) {
    LogError("QRNKorvo2Printer build status not set.");
    return 1;
  }
  // Locked only after parsing, then held for the whole update so that GetBuildStatus cannot copy a
  // half-changed status. The fields are set one by one because assigning parsed whole would
  // replace the build id too.
  const std::lock_guard<std::mutex> guard(PropertyLock());
  // The short answer names no build and no heights; the build id stays.
  buildStatus_.deviceState = parsed.deviceState;
  buildStatus_.totalTime = parsed.totalTime;
  buildStatus_.timeRemaining = parsed.timeRemaining;
  buildStatus_.percentComplete = parsed.percentComplete;
  buildStatus_.fileName.clear();
  // Heights are reset to -1 on every successful answer, so none set before can linger.
  buildStatus_.maxHeight = -1.0f;
  buildStatus_.currentHeight = -1.0f;
  buildStatus_.isHeaterOn = 1;
  return 0;
}

QRNBuildStatusInfo QRNKorvo2Printer::GetBuildStatus() {
  const std::lock_guard<std::mutex> guard(PropertyLock());
  return buildStatus_;
}

// Takes the lock itself, and std::mutex is not recursive: a caller already holding PropertyLock()
// would deadlock.
void QRNKorvo2Printer::SetKorvoCartridge(const QRNCartridgeInfo& cartridges) {
  const std::lock_guard<std::mutex> guard(PropertyLock());
  cartridges_ = cartridges;
}

QRNCartridgeInfo QRNKorvo2Printer::GetKorvoCartridge() {
  const std::lock_guard<std::mutex> guard(PropertyLock());
  return cartridges_;
}

}  // namespace VarEze

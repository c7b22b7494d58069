// The discovery receivers: a UDP request toward the network or one address,
// and, at one address, the Korvo 2's own control port.
#include "connectivity/Source/QRNCommandReceivers.h"

#include "connectivity/Source/QRNConnectivityManager.h"
#include "connectivity/Source/QRNJsonUtility.h"
#include "connectivity/Source/QRNUDPDiscoveryManagerUsingBoost.h"
#include "connectivity/Source/Utils/QRNUtils.h"

namespace VarEze {

namespace {

// A null argument becomes an empty address, which Discover takes as a request toward no particular
// printer. Anything else must point to a std::string, since the cast cannot check it; the text is
// copied.
std::string AddressOf(void* args) {
  return args != nullptr ? *static_cast<const std::string*>(args) : std::string();
}

}  // namespace

QRNAddressDiscoveryReceiver::QRNAddressDiscoveryReceiver(const char* className,
                                                         const char* notForMeText)
    : QRNControlRequestReceiver([&] {
        QRNReceiverTraits traits{className, {}};
        // A null text keeps the value from the braces above; of the two receivers below, just the
        // manual one passes its own.
        if (notForMeText != nullptr) traits.notForMeText = notForMeText;
        return traits;
      }()) {}

int QRNAddressDiscoveryReceiver::Discover(const std::string& address) {
  // This goes out first, with the address as the caller gave it. Without a facility just this step
  // is skipped, and the probe below may still run.
  if (IQRNConnectivity* facility = QRNConnectivityManager::GetInstance()->GetConnectivityHandle()) {
    facility->StartDiscovery(address);
  }
  std::optional<std::string> restricted;
  if (!QRNUDPDiscoveryManagerUsingBoost::ReadRestriction(restricted)) return 0;
  // An empty address falls back to the restricted one: with a restriction to A, an empty request
  // probes A, while a request for B keeps B and stops at the comparison below. With neither,
  // target stays empty and nothing is probed.
  const std::string target = address.empty() && restricted ? *restricted : address;
  // A broadcast reaches no Korvo 2; an address discovery may not reach is
  // not probed either.
  if (target.empty() || !QRNUtils::ValidateIPv4(target)) return 0;
  if (restricted && target != *restricted) return 0;
  const char* className = Traits().className;
  // The request is built per port because the port decides between short and long keys. The lambda
  // copies the className pointer, so it refers to no local of this method. An empty optional tells
  // that no request could be built.
  RequestAt(target, kQRNKorvo2ControlPort,
            [className](std::uint16_t port) -> std::optional<std::string> {
              std::string request;
              if (QRNJsonUtility::CreateRequestMsg(QRNMsgMethod::DISCOVER_DEVICE, request,
                                                   QRNUsesShortKeys(port) ? 1 : 0) != 0) {
                QRNLogger::LogToConsole(LogLevel::Error, className,
                                        "Could not send the DISCOVER_DEVICE request");
                return std::nullopt;
              }
              return request;
            });
  // The result is 0 on every path, so it does not tell whether a probe was made.
  return 0;
}

QRNDevicesDiscoveryCommandReceiver::QRNDevicesDiscoveryCommandReceiver()
    : QRNAddressDiscoveryReceiver("QRNDevicesDiscoveryCommandReceiver") {}

int QRNDevicesDiscoveryCommandReceiver::ActuallyExecuteCommand(void* args) {
  LogEntry();
  return Discover(AddressOf(args));
}

QRNManuallyAddDeviceCommandReceiver::QRNManuallyAddDeviceCommandReceiver()
    : QRNAddressDiscoveryReceiver(
          "QRNManuallyAddDeviceCommandReceiver",
          ": Connection State notification not for me or it indicates dissssconnect.") {}

int QRNManuallyAddDeviceCommandReceiver::ActuallyExecuteCommand(void* args) {
  LogEntry();
  return Discover(AddressOf(args));
}

}  // namespace VarEze

// The receivers whose request carries nothing but its method: queries,
// build control, light, wake-up, heartbeat, shut-down, and connect (which
// only needs the connection up).
#include "connectivity/Source/QRNCommandReceivers.h"

#include "connectivity/Source/QRNJsonUtility.h"
#include "connectivity/Source/QRNReceiverModels.h"

namespace VarEze {

namespace {

using Type = QRNDeviceTypeId;
using receiver_models::kAllModels;
using receiver_models::kBuildTypes;
using receiver_models::MakeTraits;
using Builder = QRNControlRequestReceiver::Builder;

// The models that take both the light and the wake-up command. The list is filled during static
// initialisation, so that must have happened before either receiver is constructed.
const std::vector<Type> kKorvo3Design = {Type::KORVO_3, Type::KORVO_PRO, Type::VERDALO};

void LogErrorOf(const char* className, const std::string& text) {
  QRNLogger::LogToConsole(LogLevel::Error, className, text);
}

// The request of `method`, in short keys on the older model's port when
// `shortOnKorvo2`; refused there when `korvo2Refusal` is given.
Builder MethodRequest(const char* className, QRNMsgMethod method, const char* requestName,
                      bool shortOnKorvo2, const char* korvo2Refusal = nullptr) {
  // The builder runs after MethodRequest has returned, so everything is captured by value. For the
  // three texts that copies only the pointers, so callers must pass text that lives as long as the
  // builder, as the string literals below do.
  return [=](std::uint16_t port) -> std::optional<std::string> {
    // The refusal is tested before anything is built and goes by the port alone, because the
    // builder is not given the device type.
    if (korvo2Refusal != nullptr && QRNUsesShortKeys(port)) {
      LogErrorOf(className, korvo2Refusal);
      return std::nullopt;
    }
    std::string request;
    // Both conditions must hold for short keys. With shortOnKorvo2 true, a port for which
    // QRNUsesShortKeys holds gives 1 and any other port gives 0; with shortOnKorvo2 false the
    // result is 0 on every port.
    const QRNBOOL shortKeys = shortOnKorvo2 && QRNUsesShortKeys(port) ? 1 : 0;
    // Zero is success. On any other result whatever is in the string is dropped, so no partial
    // request is handed on.
    if (QRNJsonUtility::CreateRequestMsg(method, request, shortKeys) != 0) {
      LogErrorOf(className, std::string("Could not send the ") + requestName + " request");
      return std::nullopt;
    }
    return request;
  };
}

QRNReceiverTraits MakeTraits(const char* className, std::vector<Type> types,
                             const char* unsupported, const char* noAddress,
                             const char* notForMe = nullptr) {
  // Two arguments can only match receiver_models::MakeTraits, because this overload needs at least
  // four. Giving both middle texts a default value would make this overload a candidate for its
  // own call.
  QRNReceiverTraits traits = MakeTraits(className, std::move(types));
  traits.unsupportedText = unsupported;
  traits.noAddressText = noAddress;
  // Without a text of its own, a receiver keeps the one receiver_models::MakeTraits set.
  if (notForMe != nullptr) traits.notForMeText = notForMe;
  return traits;
}

constexpr char kDeviceNoAddress[] = "Could not fetch the Device IP and/or Control Port. Handle: ";

}  // namespace

// The traits go to the base class and the builder stays here, since ActuallyExecuteCommand needs
// it again at every execution. The constructors below differ only in the two values they pass.
QRNIndexRequestReceiver::QRNIndexRequestReceiver(QRNReceiverTraits traits, Builder builder)
    : QRNControlRequestReceiver(std::move(traits)), builder_(std::move(builder)) {}

// Takes the device index from args and hands it with the stored builder to Request. Non-null args
// must point to an int, as the cast cannot check that; null args become index -1.
int QRNIndexRequestReceiver::ActuallyExecuteCommand(void* args) {
  LogEntry();
  const int index = args != nullptr ? *static_cast<const int*>(args) : -1;
  return Request(index, builder_);
}

// An empty optional is also what MethodRequest's builder returns after a refusal or a failed
// build, but there an error is logged first. This builder logs nothing, so the empty value by
// itself does not mean failure.
QRNDeviceConnectCommandReceiver::QRNDeviceConnectCommandReceiver()
    : QRNIndexRequestReceiver(
          MakeTraits("QRNDeviceConnectCommandReceiver", kAllModels,
                     "Device Connect Command NOT SUPPORTED for Device type: ", kDeviceNoAddress),
          // Opening the connection is the whole effect.
          [](std::uint16_t) { return std::optional<std::string>(); }) {}

QRNGetDeviceStatusCommandReceiver::QRNGetDeviceStatusCommandReceiver()
    : QRNIndexRequestReceiver(
          MakeTraits("QRNGetDeviceStatusCommandReceiver",
                     {Type::BRONDEL, Type::KORVO_3, Type::KORVO_PRO, Type::VERDALO}),
          MethodRequest("QRNGetDeviceStatusCommandReceiver", QRNMsgMethod::GET_DEVICE_STATE,
                        "GET_DEVICE_STATE", false)) {}

QRNGetCartridgeInfoCommandReceiver::QRNGetCartridgeInfoCommandReceiver()
    : QRNIndexRequestReceiver(
          MakeTraits("QRNGetCartridgeInfoCommandReceiver", kBuildTypes),
          MethodRequest("QRNGetCartridgeInfoCommandReceiver", QRNMsgMethod::GET_CARTRIDGE_INFO,
                        "GET_CARTRIDGE_INFO", true)) {}

QRNGetAllDevicePropertiesCommandReceiver::QRNGetAllDevicePropertiesCommandReceiver()
    : QRNIndexRequestReceiver(
          MakeTraits("QRNGetAllDevicePropertiesCommandReceiver", kBuildTypes),
          MethodRequest("QRNGetAllDevicePropertiesCommandReceiver",
                        QRNMsgMethod::GET_ALL_PROPERTIES, "GET_ALL_PROPERTIES", true)) {}

// KORVO_2 is listed and gets its request in short keys, unlike the temperature query, which has
// the same list but is refused there.
QRNGetDeviceInfoCommandReceiver::QRNGetDeviceInfoCommandReceiver()
    : QRNIndexRequestReceiver(
          MakeTraits("QRNGetDeviceInfoCommandReceiver",
                     {Type::KORVO_2, Type::KORVO_3, Type::KORVO_PRO, Type::VERDALO}),
          MethodRequest("QRNGetDeviceInfoCommandReceiver", QRNMsgMethod::GET_DEVICE_INFO,
                        "GET_DEVICE_INFO", true)) {}

QRNToggleLightCommandReceiver::QRNToggleLightCommandReceiver()
    : QRNIndexRequestReceiver(
          MakeTraits("QRNToggleLightCommandReceiver", kKorvo3Design, "Non supported printer type.",
                     "Could not fetch the printer IP and Control Port OR unsupported Device type. "
                     "Handle: "),
          MethodRequest("QRNToggleLightCommandReceiver", QRNMsgMethod::TOGGLE_LIGHT, "TOGGLE_LIGHT",
                        false, "TOGGLE_LIGHT command not supported for Korvo2.")) {}

// KORVO_2 is in the model list, so the list does not turn it away. The refusal comes from the
// builder, which logs the Korvo2 text and returns no request. Without that last argument a
// long-key request would be built even on a short-key port.
QRNGetExtruderTemperatureCommandReceiver::QRNGetExtruderTemperatureCommandReceiver()
    : QRNIndexRequestReceiver(
          MakeTraits("QRNGetExtruderTemperatureCommandReceiver",
                     {Type::KORVO_2, Type::KORVO_3, Type::KORVO_PRO, Type::VERDALO}),
          MethodRequest("QRNGetExtruderTemperatureCommandReceiver",
                        QRNMsgMethod::GET_ALL_EXTRUDER_TEMP, "GET_ALL_EXTRUDER_TEMP", false,
                        "GET_ALL_EXTRUDER_TEMP command not supported for Korvo2.")) {}

QRNDeviceWakeupCommandReceiver::QRNDeviceWakeupCommandReceiver()
    : QRNIndexRequestReceiver(
          MakeTraits("QRNDeviceWakeupCommandReceiver", kKorvo3Design,
                     "Device Wake up Command is NOT SUPPORTED for device type: ", kDeviceNoAddress),
          MethodRequest("QRNDeviceWakeupCommandReceiver", QRNMsgMethod::DEVICE_WAKEUP,
                        "DEVICE_WAKEUP", false)) {}

QRNBuildPauseCommandReceiver::QRNBuildPauseCommandReceiver()
    : QRNIndexRequestReceiver(MakeTraits("QRNBuildPauseCommandReceiver", kBuildTypes),
                              MethodRequest("QRNBuildPauseCommandReceiver",
                                            QRNMsgMethod::BUILD_PAUSE, "BUILD_PAUSE", true)) {}

QRNBuildResumeCommandReceiver::QRNBuildResumeCommandReceiver()
    : QRNIndexRequestReceiver(MakeTraits("QRNBuildResumeCommandReceiver", kBuildTypes),
                              MethodRequest("QRNBuildResumeCommandReceiver",
                                            QRNMsgMethod::BUILD_RESUME, "BUILD_RESUME", true)) {}

QRNBuildAbortCommandReceiver::QRNBuildAbortCommandReceiver()
    : QRNIndexRequestReceiver(MakeTraits("QRNBuildAbortCommandReceiver", kBuildTypes),
                              MethodRequest("QRNBuildAbortCommandReceiver",
                                            QRNMsgMethod::BUILD_ABORT, "BUILD_ABORT", true)) {}

QRNFetchBuildStatusCommandReceiver::QRNFetchBuildStatusCommandReceiver()
    : QRNIndexRequestReceiver(
          MakeTraits("QRNFetchBuildStatusCommandReceiver", kBuildTypes),
          MethodRequest("QRNFetchBuildStatusCommandReceiver", QRNMsgMethod::GET_BUILD_STATUS,
                        "GET_BUILD_STATUS", true)) {}

// Has its own builder because the message comes from CreatePrinterShutdownRequestMsg, which takes
// neither a method nor a key style. The port is therefore ignored, while a failure is logged and
// answered with an empty optional as in MethodRequest.
QRNPrinterShutDownCommandReceiver::QRNPrinterShutDownCommandReceiver()
    : QRNIndexRequestReceiver(
          MakeTraits(
              "QRNPrinterShutDownCommandReceiver", {Type::BRONDEL},
              "BRONDEL_PRINTER_SHUTDOWN command NOT SUPPORTED for Device type: ", kDeviceNoAddress),
          [](std::uint16_t) -> std::optional<std::string> {
            std::string request;
            if (QRNJsonUtility::CreatePrinterShutdownRequestMsg(request) != 0) {
              LogErrorOf("QRNPrinterShutDownCommandReceiver",
                         "Could not send the BRONDEL_PRINTER_SHUTDOWN request");
              return std::nullopt;
            }
            return request;
          }) {}

QRNBuildCompleteAckCommandReceiver::QRNBuildCompleteAckCommandReceiver()
    : QRNIndexRequestReceiver(
          MakeTraits("QRNBuildCompleteAckCommandReceiver", {Type::BRONDEL}),
          MethodRequest("QRNBuildCompleteAckCommandReceiver", QRNMsgMethod::BUILD_COMPLETE_ACK,
                        "BUILD_COMPLETE_ACK", true)) {}

// KORVO_PRO is not in this list, so kKorvo3Design cannot stand in for it: that would add the model
// to the heartbeat.
QRNHeartbeatCommandReceiver::QRNHeartbeatCommandReceiver()
    : QRNIndexRequestReceiver(
          MakeTraits("QRNHeartbeatCommandReceiver", {Type::KORVO_3, Type::VERDALO},
                     "Non supported for device type: ",
                     "Could not fetch the Device IP and Control Port. Device Handle: "),
          MethodRequest("QRNHeartbeatCommandReceiver", QRNMsgMethod::HEARTBEAT, "HEARTBEAT",
                        true)) {}

}  // namespace VarEze

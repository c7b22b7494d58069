// Discovery answers (who a printer is and how to reach it) and the data
// connection that put-file and get-file answers name.
#include "connectivity/Source/QRNJsonFields.h"
#include "connectivity/Source/QRNJsonUtility.h"

namespace VarEze {

// This file's readers sit beside the shared field helpers they build on.
namespace json_fields {
namespace {

constexpr char kDiscoveryFailure[] = "Could not extract Discovery payload from JSON.";

// Valid TCP ports. A printer's port is never cut to 16 bits: a value out of
// range would silently name some other port, and 0 none at all.
constexpr int kLowestPort = 1;
constexpr int kHighestPort = 65535;

bool ReadPort(FieldReader& fields, const char* failText, std::uint16_t& port) {
  int value = 0;
  if (!fields.Int(JSON_DEVICE_CONNECTION_PORT, value, failText)) return false;
  if (value < kLowestPort || value > kHighestPort) {
    Warn(std::string(JSON_DEVICE_CONNECTION_PORT) + " " + std::to_string(value) +
         " is not a port number (1 to 65535).");
    return false;
  }
  port = static_cast<std::uint16_t>(value);
  return true;
}

// An optional connection counter: -1 when the printer did not send it.
void ReadCounter(FieldReader& fields, const char* key, int& counter) {
  if (!fields.Int(key, counter, kNotInt)) counter = -1;
}

bool ReadConnectionModes(const rapidjson::Value& payload, std::vector<QRNConnectionMode>& modes) {
  const rapidjson::Value* array = Find(payload, JSON_DEVICE_CONNECTION_MODES);
  if (array == nullptr || !array->IsArray()) {
    Warn(std::string(JSON_DEVICE_CONNECTION_MODES) + kNotArray);
    return false;
  }
  for (const rapidjson::Value& element : array->GetArray()) {
    if (!RequireObject(element, "conn_modes element")) return false;
    FieldReader fields(element);
    QRNConnectionMode mode;
    if (!fields.Int(JSON_DEVICE_CONNECTION_TYPE, mode.type, kNotInt) ||
        !ReadPort(fields, kNotInt, mode.port)) {
      return false;
    }
    modes.push_back(mode);
  }
  return true;
}

}  // namespace
}  // namespace json_fields

int QRNJsonUtility::GetDeviceDiscoverPayload(const std::string& text,
                                             QRNMsgDiscoveryPayload& payload,
                                             QRNMsgErrorPayload& error) {
  using namespace json_fields;
  rapidjson::Document document;
  const rapidjson::Value* answer =
      CheckedPayloadObject(text, document, error, KeySet::Long, kDiscoveryFailure);
  if (answer == nullptr) return 1;
  FieldReader fields(*answer);
  if (!fields.String(JSON_DISCOVERY_DEVICE_NAME, payload.deviceName, "Name:") ||
      !fields.Int(JSON_DISCOVERY_DEVICE_MODEL_ID, payload.modelId, kNotInt) ||
      !fields.String(JSON_DISCOVERY_DEVICE_MODEL, payload.modelName) ||
      !fields.String(JSON_DISCOVERY_DEVICE_HARDWARE_ID, payload.hwId)) {
    return 1;
  }
  ReadCounter(fields, JSON_CTRL_CONN_AVAILABLE, payload.ctrlConnAvailable);
  ReadCounter(fields, JSON_CTRL_CONN_USED, payload.ctrlConnUsed);
  return ReadConnectionModes(*answer, payload.connectionModes) ? 0 : 1;
}

int QRNJsonUtility::GetKorvo2DiscoverPayload(const std::string& text,
                                             QRNMsgDiscoveryPayload& payload,
                                             QRNMsgErrorPayload& error) {
  using namespace json_fields;
  rapidjson::Document document;
  const rapidjson::Value* answer =
      CheckedPayloadObject(text, document, error, KeySet::Short, kDiscoveryFailure);
  if (answer == nullptr) return 1;
  FieldReader fields(*answer);
  if (!fields.String(JSON2_DISCOVERY_DEVICE_NAME, payload.deviceName, "Name:")) return 1;
  // The Korvo 2 names neither its model nor its connections: it has one of
  // each.
  payload.modelId = QRNDeviceTypeId::KORVO_2;
  payload.modelName = "Korvo 2";
  if (!fields.String(JSON2_DISCOVERY_DEVICE_HARDWARE_ID, payload.hwId)) return 1;
  payload.ctrlConnAvailable = 0;
  payload.ctrlConnUsed = 1;
  payload.connectionModes.push_back({kQRNTcpConnection, kQRNKorvo2ControlPort});
  return 0;
}

int QRNJsonUtility::GetFirmwareVersionFromDeviceDiscoverPayload(const std::string& text,
                                                                std::string& firmwareVersion) {
  using namespace json_fields;
  rapidjson::Document document;
  QRNMsgErrorPayload error;
  const rapidjson::Value* answer =
      CheckedPayloadObject(text, document, error, KeySet::Long, kDiscoveryFailure);
  if (answer == nullptr) return 1;
  return FieldReader(*answer).String(JSON_DEVICEINFO_FIRMWARE_VERSION, firmwareVersion,
                                     "Firmware Version:")
             ? 0
             : 1;
}

int QRNJsonUtility::GetConnectionMode(const std::string& text, QRNConnectionMode& mode,
                                      QRNMsgErrorPayload& error) {
  using namespace json_fields;
  rapidjson::Document document;
  const rapidjson::Value* answer = CheckedPayloadObject(
      text, document, error, KeySet::Long,
      std::string("Could not extract ") + JSON_DEVICE_CONNECTION_MODES + " from JSON.");
  if (answer == nullptr) return 1;
  // The data connection's members stand directly in the payload.
  FieldReader fields(*answer);
  return fields.Int(JSON_DEVICE_CONNECTION_TYPE, mode.type, kNotInteger) &&
                 ReadPort(fields, kNotInteger, mode.port)
             ? 0
             : 1;
}

}  // namespace VarEze

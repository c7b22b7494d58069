// What a printer says about itself: its state code, its new name, whether a
// plain command succeeded, and its information record.
#include "connectivity/Source/QRNJsonFields.h"
#include "connectivity/Source/QRNJsonUtility.h"

namespace VarEze {

// This file's readers sit beside the shared field helpers they build on.
namespace json_fields {
namespace {

constexpr char kDeviceInfoFailure[] = "Could not extract Device Info from JSON.";

// Serves both GetDeviceState and GetBrondelDeviceState. QRNBrondelDeviceState has to stay bindable
// to a QRNDeviceState reference, that is, be the same type or derive from it, or the second call
// stops compiling.
int ReadLongDeviceState(const std::string& text, QRNDeviceState& state, QRNMsgErrorPayload& error) {
  // The payload is part of the parsed document, so the document must stay in scope until the last
  // field has been read.
  rapidjson::Document document;
  const rapidjson::Value* payload =
      CheckedPayloadObject(text, document, error, KeySet::Long,
                           std::string("Could not extract ") + JSON_DEVICE_STATE + " from JSON.");
  if (payload == nullptr) return 1;
  return FieldReader(*payload).Int(JSON_DEVICE_STATE, state, kNotInteger, "device_state:") ? 0 : 1;
}

}  // namespace
}  // namespace json_fields

int QRNJsonUtility::GetDeviceState(const std::string& text, QRNDeviceState& state,
                                   QRNMsgErrorPayload& error) {
  using namespace json_fields;
  return ReadLongDeviceState(text, state, error);
}

int QRNJsonUtility::GetBrondelDeviceState(const std::string& text, QRNBrondelDeviceState& state,
                                          QRNMsgErrorPayload& error) {
  using namespace json_fields;
  return ReadLongDeviceState(text, state, error);
}

int QRNJsonUtility::GetKorvo2DeviceState(const std::string& text, QRNDeviceState& state,
                                         QRNMsgErrorPayload& error) {
  using namespace json_fields;
  rapidjson::Document document;
  const rapidjson::Value* payload =
      CheckedPayload(text, document, error, KeySet::Short,
                     std::string("Could not extract ") + JSON2_DEVICE_STATE + " from JSON.");
  if (payload == nullptr) return 1;
  // CheckedPayload does not settle that the payload is an object, so one that is, say, a number or
  // an array is turned away here, before FieldReader looks up a member in it.
  if (!payload->IsObject()) {
    Warn(std::string(JSON2_PAYLOAD) + " name in device state is missing.");
    return 1;
  }
  return FieldReader(*payload).Int(JSON2_DEVICE_STATE, state, kNotInteger) ? 0 : 1;
}

int QRNJsonUtility::GetDeviceName(const std::string& text, std::string& name,
                                  QRNMsgErrorPayload& error) {
  using namespace json_fields;
  rapidjson::Document document;
  const rapidjson::Value* payload =
      CheckedPayloadObject(text, document, error, KeySet::Long,
                           std::string("Could not extract ") + JSON_DEVICE_NAME + " from JSON.");
  if (payload == nullptr) return 1;
  return FieldReader(*payload).String(JSON_DEVICE_NAME, name) ? 0 : 1;
}

// Success means only that CheckedPayload returned a payload. No member is read and the payload's
// type is not tested here.
int QRNJsonUtility::GetErrorCode(const std::string& text, QRNMsgErrorPayload& error) {
  using namespace json_fields;
  rapidjson::Document document;
  return CheckedPayload(text, document, error, KeySet::Long, "Could not extract data from JSON.") !=
                 nullptr
             ? 0
             : 1;
}

int QRNJsonUtility::GetDeviceInfo(const std::string& text, QRNDeviceInfo& info,
                                  QRNMsgErrorPayload& error) {
  using namespace json_fields;
  rapidjson::Document document;
  const rapidjson::Value* payload =
      CheckedPayloadObject(text, document, error, KeySet::Long, kDeviceInfoFailure);
  if (payload == nullptr) return 1;
  FieldReader fields(*payload);
  // The first failure ends the chain. If the hardware id cannot be read, for example, the name,
  // model id and model name are already in info while the fan flags and later fields are
  // untouched, so after a return of 1 info can mix new and old values.
  if (!fields.String(JSON_DEVICEINFO_DEVICE_NAME, info.deviceName, "Name:") ||
      !fields.Int(JSON_DEVICEINFO_MODEL_ID, info.modelId, kNotInt, "") ||
      !fields.String(JSON_DEVICEINFO_MODEL_NAME, info.modelName) ||
      !fields.String(JSON_DEVICEINFO_HW_ID, info.hwId) ||
      !fields.Bool(JSON_DEVICEINFO_IS_PRINTER_FAN_ON, info.isPrinterFanOn) ||
      !fields.Bool(JSON_DEVICEINFO_IS_PARTS_FAN_ON, info.isPartsFanOn) ||
      !fields.String(JSON_DEVICEINFO_WIFI_SSID, info.wifiSsid) ||
      !fields.String(JSON_DEVICEINFO_FIRMWARE_VERSION, info.firmwareVersion) ||
      !fields.Bool(JSON_DEVICEINFO_IS_BTLE_ON, info.isBtleOn)) {
    return 1;
  }
  // Only some models count recycled bottles; the others say nothing of them.
  const rapidjson::Value* bottles = Find(*payload, JSON_DEVICEINFO_TOTAL_RECYCLED_BOTTLES);
  // A missing or non-int count leaves the old value and does not fail the record. IsInt holds only
  // for whole numbers in the signed 32-bit range, so 12 is taken while 12.5 or 3000000000 is
  // passed over.
  if (bottles != nullptr && bottles->IsInt()) {
    info.totalRecycledBottles = bottles->GetInt();
    Trace(std::string(JSON_DEVICEINFO_TOTAL_RECYCLED_BOTTLES) + " : " +
          std::to_string(info.totalRecycledBottles));
  }
  // Print-jet temperatures come with the temperature answer only.
  info.leftCurrentPrintJetTemp = 0;
  info.rightCurrentPrintJetTemp = 0;
  // Reached only when the required fields were all read, so a failed read leaves both temperatures
  // as they were.
  return 0;
}

int QRNJsonUtility::GetKorvo2DeviceInfo(const std::string& text, QRNDeviceInfo& info,
                                        QRNMsgErrorPayload& error) {
  using namespace json_fields;
  rapidjson::Document document;
  const rapidjson::Value* payload =
      CheckedPayloadObject(text, document, error, KeySet::Short, kDeviceInfoFailure);
  if (payload == nullptr) return 1;
  FieldReader fields(*payload);
  // Only these two fields are written; the rest of info, temperatures included, keeps what it
  // held. The firmware version is read after the SSID, so a failure there returns 1 with the new
  // SSID already stored.
  return fields.String(JSON2_DEVICEINFO_WIFI_SSID, info.wifiSsid) &&
                 fields.String(JSON2_DEVICEINFO_FIRMWARE_VERSION, info.firmwareVersion)
             ? 0
             : 1;
}

}  // namespace VarEze

// What a printer says about its build and about a file transfer that ended:
// print-jet temperatures, build status (three variants), the build-start
// answer and the transfer-status notice.
#include "connectivity/Source/QRNJsonFields.h"
#include "connectivity/Source/QRNJsonUtility.h"

namespace VarEze {

// This file's readers sit beside the shared field helpers they build on.
namespace json_fields {
namespace {

constexpr char kBuildStatusFailure[] = "Could not extract Build Status from JSON.";
constexpr char kTransferStatusFailure[] = "Could not extract File Transfer Status from JSON.";

// The printer reports a failed transfer with this state and says why in the
// error members of the same payload.
constexpr std::int32_t kFileStateFailed = 1;
constexpr std::int32_t kFileStateSuccess = 0;

// The long-key build-status fields in their order. The Brondel sends the same
// fields with every one optional (its status takes whatever came) and no
// build id, heater flag or temperatures.
bool ReadLongBuildStatus(const rapidjson::Value& payload, QRNBuildStatusInfo& status,
                         bool brondel) {
  FieldReader fields(payload);
  // A required field that fails ends the read; an optional one only warns.
  const auto required = [brondel](bool read) { return read || brondel; };
  if (!brondel) fields.Uint(JSON_BUILD_ID, status.buildId);
  fields.String(JSON_BUILD_FILENAME, status.fileName, "Name:");
  if (!required(
          fields.Int(JSON_BUILD_DEVICE_STATE, status.deviceState, kNotInt, "device_state:")) ||
      !required(fields.Int(JSON_BUILD_TOTAL_TIME, status.totalTime)) ||
      !required(fields.Int(JSON_BUILD_TIME_REMAINING, status.timeRemaining))) {
    return false;
  }
  fields.Double(JSON_BUILD_MAX_HEIGHT, status.maxHeight);
  fields.Double(JSON_BUILD_CURRENT_HEIGHT, status.currentHeight);
  if (!required(fields.Int(JSON_BUILD_PERCENT_COMPLETE, status.percentComplete))) return false;
  if (brondel) return true;
  if (!fields.Bool(JSON_BUILD_IS_HEATER_ON, status.isHeaterOn)) return false;
  QRNJsonUtility::ExtractTemperatureFromJson(payload, JSON_BUILD_CURRENT_TEMP, status.currentTemps);
  QRNJsonUtility::ExtractTemperatureFromJson(payload, JSON_BUILD_TARGET_TEMP, status.targetTemps);
  return true;
}

}  // namespace
}  // namespace json_fields

int QRNJsonUtility::ExtractTemperatureFromJson(const rapidjson::Value& payload, const char* key,
                                               std::vector<int>& temperatures) {
  using namespace json_fields;
  const rapidjson::Value* array = Find(payload, key);
  if (array == nullptr || !array->IsArray()) {
    Warn(std::string(key) + kNotArray);
    return 1;
  }
  const rapidjson::SizeType count = array->Size();
  for (rapidjson::SizeType id = 0; id < count; ++id) {
    const rapidjson::Value& element = (*array)[id];
    // Entries stand for extruders by position (left first): skipping one would
    // move the next one into its place, so the list ends before it.
    if (!element.IsInt()) {
      Warn(std::string(key) + " entry " + std::to_string(id) +
           " is not int type; the entries from it on are dropped.");
      return 1;
    }
    temperatures.push_back(element.GetInt());
    Trace("PrintJetTemp : id: " + std::to_string(id) +
          "printJetTemp: " + std::to_string(element.GetInt()));
  }
  return 0;
}

int QRNJsonUtility::GetExtruderTemperature(const std::string& text, std::vector<int>& currentTemps,
                                           std::vector<int>& targetTemps,
                                           QRNMsgErrorPayload& error) {
  using namespace json_fields;
  rapidjson::Document document;
  const rapidjson::Value* payload = CheckedPayloadObject(
      text, document, error, KeySet::Long, "Could not extract Extruder Temp from JSON.");
  if (payload == nullptr) return 1;
  // A missing list leaves its temperatures as the printer object had them.
  ExtractTemperatureFromJson(*payload, JSON_CURRENT_TEMP, currentTemps);
  ExtractTemperatureFromJson(*payload, JSON_TARGET_TEMP, targetTemps);
  return 0;
}

int QRNJsonUtility::GetBuildStatus(const std::string& text, QRNBuildStatusInfo& status,
                                   QRNMsgErrorPayload& error) {
  using namespace json_fields;
  rapidjson::Document document;
  const rapidjson::Value* payload =
      CheckedPayloadObject(text, document, error, KeySet::Long, kBuildStatusFailure);
  return payload != nullptr && ReadLongBuildStatus(*payload, status, false) ? 0 : 1;
}

int QRNJsonUtility::GetBrondelBuildStatus(const std::string& text, QRNBuildStatusInfo& status,
                                          QRNMsgErrorPayload& error) {
  using namespace json_fields;
  rapidjson::Document document;
  const rapidjson::Value* payload =
      CheckedPayloadObject(text, document, error, KeySet::Long, kBuildStatusFailure);
  return payload != nullptr && ReadLongBuildStatus(*payload, status, true) ? 0 : 1;
}

int QRNJsonUtility::GetKorvo2BuildStatus(const std::string& text, QRNBuildStatusInfo& status,
                                         QRNMsgErrorPayload& error) {
  using namespace json_fields;
  rapidjson::Document document;
  const rapidjson::Value* payload =
      CheckedPayloadObject(text, document, error, KeySet::Short, kBuildStatusFailure);
  if (payload == nullptr) return 1;
  FieldReader fields(*payload);
  return fields.Int(JSON2_BUILD_STATUS_PRINTER_STATE, status.deviceState, kNotInt, "PS:") &&
                 fields.Int(JSON2_BUILD_STATUS_PRINT_TOTAL_TIME_MIN, status.totalTime) &&
                 fields.Int(JSON2_BUILD_STATUS_PRINT_TIME_REMAINING, status.timeRemaining) &&
                 fields.Int(JSON2_BUILD_STATUS_PRINT_PERCENT, status.percentComplete)
             ? 0
             : 1;
}

int QRNJsonUtility::GetFileTransferStatus(const std::string& text,
                                          QRNFileTransferStatusPayload& status,
                                          QRNMsgErrorPayload& error) {
  using namespace json_fields;
  rapidjson::Document document;
  const rapidjson::Value* payload =
      CheckedPayloadObject(text, document, error, KeySet::Long, kTransferStatusFailure);
  if (payload == nullptr) return 1;
  if (!FieldReader(*payload).Uint(JSON_FT_STATE, status.fileState, "file_state:")) return 1;
  if (status.fileState == kFileStateFailed) ExtractErrorPayload(*payload, status.errorPayload);
  return 0;
}

int QRNJsonUtility::GetKorvo2FileTransferStatus(const std::string& text,
                                                QRNFileTransferStatusPayload& status,
                                                QRNMsgErrorPayload& error) {
  using namespace json_fields;
  rapidjson::Document document;
  if (CheckedPayload(text, document, error, KeySet::Short, kTransferStatusFailure) == nullptr) {
    return 1;
  }
  // The Korvo 2 sends this notice only for a transfer that succeeded.
  status.fileState = kFileStateSuccess;
  return 0;
}

int QRNJsonUtility::GetBuildStartResponse(const std::string& text, std::string& fileName,
                                          int& buildId, QRNMsgErrorPayload& error) {
  using namespace json_fields;
  fileName.clear();
  buildId = -1;
  rapidjson::Document document;
  const rapidjson::Value* payload = CheckedPayloadObject(
      text, document, error, KeySet::Long, "Could not extract build start response from JSON.");
  if (payload == nullptr) return 1;
  if (!FieldReader(*payload).Uint(JSON_BUILD_ID, buildId)) return 1;
  const rapidjson::Value* name = Find(*payload, JSON_FILE_NAME);
  if (name == nullptr || !name->IsString()) {
    Log(LogLevel::Verbose,
        std::string("WARNING: ") + JSON_FILE_NAME + " is missing or not unsigned string type.");
    return 1;
  }
  fileName.assign(name->GetString(), name->GetStringLength());
  Trace(std::string(JSON_FILE_NAME) + ":" + fileName);
  return 0;
}

}  // namespace VarEze

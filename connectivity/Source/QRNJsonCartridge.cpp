// The cartridge answers: one record per element of the answer's cartridge
// array, in array order.
#include "connectivity/Source/QRNJsonFields.h"
#include "connectivity/Source/QRNJsonUtility.h"

namespace VarEze {

// This file's readers sit beside the shared field helpers they build on.
namespace json_fields {
namespace {

// The five fields the long-key models send for each cartridge. The 16-bit
// fields keep the low bits of what the printer sent (-1 percent is 65535).
template <typename Head>
bool ReadLongHead(FieldReader& fields, Head& head) {
  return fields.Bool(JSON_CARTRIDGE_IS_PRESENT, head.isPresent, "Cartridge headInfo.isPresent: ") &&
         fields.Int(JSON_CARTRIDGE_TYPE, head.identifier, kNotInteger,
                    "Cartridge headInfo.identifer: ") &&
         fields.Int(JSON_CARTRIDGE_MATERIAL, head.material, kNotInteger,
                    "Cartridge headInfo.material: ") &&
         fields.Int(JSON_CARTRIDGE_COLOR, head.color, kNotInteger, "Cartridge headInfo.color: ") &&
         fields.Int(JSON_CARTRIDGE_PERCENT_REMAIN, head.percentRemaining, kNotInteger,
                    "Cartridge headInfo.percentRemaining: ");
}

// Appends a record per array element; at the first element that cannot be
// read, returns 1 with the earlier records appended.
template <typename Head, typename ReadElement>
int ReadCartridges(const std::string& text, std::vector<Head>& cartridges,
                   QRNMsgErrorPayload& error, KeySet keySet, ReadElement readElement) {
  const char* arrayKey =
      keySet == KeySet::Long ? JSON_CARTRIDGE_HEADER_NODE : JSON2_CARTRIDGE_HEADER_NODE;
  rapidjson::Document document;
  const rapidjson::Value* payload = CheckedPayload(
      text, document, error, keySet, std::string("Could not extract ") + arrayKey + " from JSON.");
  if (payload == nullptr) return 1;
  const rapidjson::Value* array = Find(*payload, arrayKey);
  if (array == nullptr || !array->IsArray()) {
    Warn(std::string(arrayKey) + kNotArray);
    return 1;
  }
  for (const rapidjson::Value& element : array->GetArray()) {
    FieldReader fields(element);
    Head head;
    if (!readElement(fields, head)) return 1;
    cartridges.push_back(head);
  }
  return 0;
}

}  // namespace
}  // namespace json_fields

int QRNJsonUtility::GetCartridgeInfo(const std::string& text, QRNCartridgeInfo& cartridges,
                                     QRNMsgErrorPayload& error) {
  using namespace json_fields;
  return ReadCartridges(
      text, cartridges, error, KeySet::Long,
      [](FieldReader& fields, QRNCartridgeHeadInfo& head) { return ReadLongHead(fields, head); });
}

int QRNJsonUtility::GetBrondelCartridgeInfo(const std::string& text,
                                            QRNBrondelCartridgeInfo& cartridges,
                                            QRNMsgErrorPayload& error) {
  using namespace json_fields;
  return ReadCartridges(
      text, cartridges, error, KeySet::Long,
      [](FieldReader& fields, QRNBrondelCartridgeHeadInfo& head) {
        if (!ReadLongHead(fields, head)) return false;
        // A cartridge without a batch number is still a cartridge.
        const rapidjson::Value* batch = Find(fields.Object(), JSON_CARTRIDGE_BATCH_NUM);
        if (batch == nullptr || !batch->IsString()) {
          Warn(std::string(JSON_CARTRIDGE_BATCH_NUM) + " is missing or not a string.");
          head.batchNumber.clear();
          return true;
        }
        head.batchNumber.assign(batch->GetString(), batch->GetStringLength());
        Trace("Cartridge headInfo.batchNumber: " + head.batchNumber);
        return true;
      });
}

int QRNJsonUtility::GetKorvo2CartridgeInfo(const std::string& text, QRNCartridgeInfo& cartridges,
                                           QRNMsgErrorPayload& error) {
  using namespace json_fields;
  return ReadCartridges(
      text, cartridges, error, KeySet::Short, [](FieldReader& fields, QRNCartridgeHeadInfo& head) {
        if (!(fields.Int(JSON2_CARTRIDGE_MATERIAL, head.material, kNotInteger,
                         "Cartridge headInfo.material: ") &&
              fields.Int(JSON2_CARTRIDGE_COLOR, head.color, kNotInteger,
                         "Cartridge headInfo.color: ") &&
              fields.Int(JSON2_CARTRIDGE_PERCENT_REMAIN, head.percentRemaining, kNotInteger,
                         "Cartridge headInfo.percentRemaining: "))) {
          return false;
        }
        // The Korvo 2 sends no presence flag: an empty slot reports all zeros.
        head.identifier = 0;
        head.isPresent =
            (head.material == 0 && head.color == 0 && head.percentRemaining == 0) ? 0 : 1;
        return true;
      });
}

}  // namespace VarEze

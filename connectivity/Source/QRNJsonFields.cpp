/*
 * Turns the text of an answer into typed values in two stages. A parser first has the text checked
 * for its key set and gets back a pointer into its own document; it then wraps an object of that
 * document in a FieldReader and takes members out one at a time. The pointer and the reader own
 * nothing, so the document must outlive both and must not be parsed into again meanwhile. Failure
 * shows as null or false, after a WARNING.
 */
#include "connectivity/Source/QRNJsonFields.h"

namespace VarEze::json_fields {

const rapidjson::Value& Null() {
  // Built on the first call and kept until the program ends, so the reference can be held like one
  // into a document.
  static const rapidjson::Value kNull;
  return kNull;
}

const rapidjson::Value* CheckedPayload(const std::string& text, rapidjson::Document& document,
                                       QRNMsgErrorPayload& error, KeySet set,
                                       const std::string& failure) {
  const int checked = set == KeySet::Long
                          ? QRNJsonUtility::VerifySuccessMsgResp(text, document, error)
                          : QRNJsonUtility::VerifyKorvo2SuccessMsgResp(text, document, error);
  // The long-key check returns 2 for an error response; that also ends as null here, and the
  // caller finds the details in `error`.
  if (checked != 0) {
    Warn(failure);
    return nullptr;
  }
  return &PayloadOf(document, set);
}

const rapidjson::Value* CheckedPayloadObject(const std::string& text, rapidjson::Document& document,
                                             QRNMsgErrorPayload& error, KeySet set,
                                             const std::string& failure) {
  const rapidjson::Value* payload = CheckedPayload(text, document, error, set, failure);
  if (payload == nullptr || !RequireObject(*payload, Keys(set).payload)) return nullptr;
  return payload;
}

bool RequireObject(const rapidjson::Value& value, const std::string& what) {
  if (value.IsObject()) return true;
  Warn(what + " is missing or not an object.");
  return false;
}

bool FieldReader::Double(const char* key, float& out, const char* trace) {
  const rapidjson::Value* value = Find(object_, key);
  if (value == nullptr || !value->IsDouble()) return Fail(key, kNotDouble);
  // Narrowed to float for the caller, while the trace shows the double as it was parsed.
  out = static_cast<float>(value->GetDouble());
  Traced(key, trace, QRNUtils::to_string(value->GetDouble()));
  return true;
}

bool FieldReader::Bool(const char* key, QRNBOOL& out, const char* trace) {
  const rapidjson::Value* value = Find(object_, key);
  if (value == nullptr || !value->IsBool()) return Fail(key, kNotBool);
  out = value->GetBool() ? 1 : 0;
  Traced(key, trace, QRNUtils::to_string(out));
  return true;
}

bool FieldReader::String(const char* key, std::string& out, const char* trace) {
  const rapidjson::Value* value = Find(object_, key);
  if (value == nullptr || !value->IsString()) return Fail(key, kNotString);
  // The explicit length keeps a NUL written as an escape inside the JSON string; assigning from
  // the pointer alone would cut the text there.
  out.assign(value->GetString(), value->GetStringLength());
  Traced(key, trace, out);
  return true;
}

bool FieldReader::Fail(const char* key, const char* failText) const {
  Warn(std::string(key) + failText);
  return false;
}

void FieldReader::Traced(const char* key, const char* trace, const std::string& value) const {
  Trace((trace != nullptr ? std::string(trace) : std::string(key) + " : ") + value);
}

}  // namespace VarEze::json_fields

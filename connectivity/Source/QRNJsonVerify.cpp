// The answer check every printer message passes before its data is read,
// the error payload of error responses, and the two small readers built on
// the check (the method of any answer, the model of a discovery answer).
#include "connectivity/Source/QRNJsonFields.h"
#include "connectivity/Source/QRNJsonUtility.h"

#include <rapidjson/error/en.h>

namespace VarEze {

// This file's readers sit beside the shared field helpers they build on.
namespace json_fields {
namespace {

// Printers are peers on the local network: a message is parsed without
// recursion, so no nesting depth can exhaust the stack of the thread that
// reads it.
constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag;

// Refuses two kinds of text: invalid JSON, reported with the parser's offset, and a lone scalar
// such as 5, which parses but is reported at offset 0. An array root passes here and is turned
// away by Check. Data after the closing brace is a parse error, since the flags do not tell the
// parser to stop at the end of the root.
bool Parse(const std::string& text, rapidjson::Document& document) {
  document.Parse<kParseFlags>(text.c_str());
  std::string reason;
  std::size_t offset = 0;
  if (document.HasParseError()) {
    reason = rapidjson::GetParseError_En(document.GetParseError());
    offset = document.GetErrorOffset();
  } else if (!document.IsObject() && !document.IsArray()) {
    reason = "The document root must be either object or array.";
  } else {
    return true;
  }
  Log(LogLevel::Error,
      "Failed to parse the JSON Msg. Error: " + reason + " at Offset: " + std::to_string(offset));
  return false;
}

// "<method key> : <method>", or the key and " : " alone when the header has
// no integer method.
std::string MethodText(const rapidjson::Value& header, const QRNEnvelopeKeys& keys) {
  // Used for log lines only: a header without a usable method does not fail the check, so a reader
  // that needs the method must test it again.
  std::string text = std::string(keys.msgMethod) + " : ";
  const rapidjson::Value* method = Find(header, keys.msgMethod);
  if (method != nullptr && method->IsInt()) text += std::to_string(method->GetInt());
  return text;
}

// The one decision behind both key sets. It goes from the outside in (text, root, header, message
// type, payload) and stops at the first fault, so a result of 0 or 2 guarantees a header object in
// `document`. Only the error response branch touches `error`; after any other outcome it holds
// what the caller put there.
int Check(const std::string& text, rapidjson::Document& document, QRNMsgErrorPayload& error,
          KeySet keySet) {
  const QRNEnvelopeKeys& keys = Keys(keySet);
  if (!Parse(text, document)) return 1;
  if (!document.IsObject()) {
    Warn("The JSON Msg is missing the root element.");
    return 1;
  }
  const rapidjson::Value* header = Find(document, keys.header);
  if (header == nullptr || !header->IsObject()) {
    Warn(std::string(keys.header) + " is missing or not an object.");
    return 1;
  }
  const std::string methodText = MethodText(*header, keys);
  const rapidjson::Value* type = Find(*header, keys.msgType);
  // The type must be an integer literal: 2 is accepted, 2.0 is a double to RapidJSON and fails.
  if (type == nullptr || !type->IsInt()) {
    Warn(std::string(keys.msgType) + " is missing or not integer type.");
    return 1;
  }

  const rapidjson::Value* payload = Find(document, keys.payload);
  // The number comes from the peer and may match no case; a type of 9, for example, ends in the
  // default branch and returns 1.
  switch (static_cast<QRNMsgType>(type->GetInt())) {
    case QRNMsgType::SUCCESS_RESPONSE:
    case QRNMsgType::ACCEPTED_RESPONSE:
      // An absent payload fails but an explicit null passes, so a caller that reads keys must
      // still be ready for a payload that is no object.
      if (payload == nullptr || !(payload->IsObject() || payload->IsNull())) {
        Warn(std::string(keys.payload) +
             " is missing or not an object for JSON SUCCESS_RESPONSE Msg" + methodText);
        return 1;
      }
      Log(LogLevel::Verbose, (keySet == KeySet::Long ? "Msg Method:" : "Msg ") + methodText +
                                 " verified successfully.");
      return 0;
    case QRNMsgType::ERROR_RESPONSE:
      if (keySet == KeySet::Long) {
        Log(LogLevel::Verbose, "ERROR_RESPONSE for Msg " + methodText);
        // Null() stands in for an absent payload: the first read then fails with a WARNING and
        // `error` keeps its old values. The result is 2 either way, because it reports the message
        // type and not how much of the error could be read.
        QRNJsonUtility::ExtractErrorPayload(payload != nullptr ? *payload : Null(), error);
        return 2;
      }
      // The Korvo 2 puts its error members into the header.
      Log(LogLevel::Error, "ERROR_RESPONSE for Msg " + methodText);
      QRNJsonUtility::ExtractKorvo2ErrorPayload(*header, error);
      return 1;
    default:
      Warn("The JSON message type expected was 2(SUCCESS_RESPONSE). Actual: " +
           std::to_string(type->GetInt()) + ", Message Method: " + methodText);
      return 1;
  }
}

// Reads the method from the header, not the payload, which is why a long-key error response (2)
// can go on while the other readers stop at any non-zero check.
int RespMsgMethod(const std::string& text, QRNMsgMethod& method, QRNMsgErrorPayload& error,
                  KeySet keySet) {
  const QRNEnvelopeKeys& keys = Keys(keySet);
  rapidjson::Document document;
  const int checked = Check(text, document, error, keySet);
  // A long-key error response still names its method.
  if (checked == 1 || (keySet == KeySet::Short && checked != 0)) {
    Warn(std::string("Could not extract the ") + keys.msgMethod + " from JSON.");
    return 1;
  }
  // Find cannot return null here, because Check gives 0 or 2 only after it has found the header.
  const rapidjson::Value& header = *Find(document, keys.header);
  // The number is converted to the enum without a range test, so a caller can receive a method
  // that has no enumerator.
  return FieldReader(header).Int(keys.msgMethod, method, kNotInteger) ? 0 : 1;
}

}  // namespace
}  // namespace json_fields

int QRNJsonUtility::VerifySuccessMsgResp(const std::string& text, rapidjson::Document& document,
                                         QRNMsgErrorPayload& error) {
  using namespace json_fields;
  return Check(text, document, error, KeySet::Long);
}

int QRNJsonUtility::VerifyKorvo2SuccessMsgResp(const std::string& text,
                                               rapidjson::Document& document,
                                               QRNMsgErrorPayload& error) {
  using namespace json_fields;
  return Check(text, document, error, KeySet::Short);
}

int QRNJsonUtility::ExtractErrorPayload(const rapidjson::Value& object, QRNMsgErrorPayload& error) {
  using namespace json_fields;
  FieldReader fields(object);
  // The && chain fixes the order and stops at the first failure, with earlier fields already
  // stored. With code 12 and no message text, errorCode becomes 12, errorMessage and errorCategory
  // stay as they were, and the result is 1.
  const bool read =
      fields.Int(JSON_ERROR_CODE, error.errorCode, kNotInt, "error_code:") &&
      fields.String(JSON_ERROR_MESSAGE, error.errorMessage, "error_msg:") &&
      fields.Int(JSON_ERROR_CATEGORY, error.errorCategory, kNotInt, "error_category:");
  return read ? 0 : 1;
}

// Check passes the header as `object`, since the short-key form has its error members there. No
// category is read, so errorCategory keeps the caller's value.
int QRNJsonUtility::ExtractKorvo2ErrorPayload(const rapidjson::Value& object,
                                              QRNMsgErrorPayload& error) {
  using namespace json_fields;
  FieldReader fields(object);
  const bool read = fields.Int(JSON2_ERROR_CODE, error.errorCode, kNotInt, "EC:") &&
                    fields.String(JSON2_ERROR_MESSAGE, error.errorMessage, "EM:");
  return read ? 0 : 1;
}

int QRNJsonUtility::GetRespMsgMethod(const std::string& text, QRNMsgMethod& method,
                                     QRNMsgErrorPayload& error) {
  using namespace json_fields;
  return RespMsgMethod(text, method, error, KeySet::Long);
}

int QRNJsonUtility::GetKorvo2RespMsgMethod(const std::string& text, QRNMsgMethod& method,
                                           QRNMsgErrorPayload& error) {
  using namespace json_fields;
  return RespMsgMethod(text, method, error, KeySet::Short);
}

int QRNJsonUtility::GetDeviceType(const std::string& text, QRNDeviceTypeId& type,
                                  QRNMsgErrorPayload& error, const QRNBOOL& isKorvo2) {
  using namespace json_fields;
  // Only the value 1 takes the shortcut, which leaves `error` untouched; any other value, even a
  // non-zero one, has the text read with the long keys.
  if (isKorvo2 == 1) {
    type = QRNDeviceTypeId::KORVO_2;
    return 0;
  }
  rapidjson::Document document;
  // Unlike the method readers, this one also fails on an error response, because the model is in
  // the payload of a success answer; `error` has then been passed to the error reader.
  if (VerifySuccessMsgResp(text, document, error) != 0) {
    Warn("Could not extract model_id from JSON.");
    return 1;
  }
  // A null payload needs no test of its own: the lookup finds no member in it, so Int logs a
  // WARNING, `type` stays unchanged and the result is 1.
  return FieldReader(PayloadOf(document, KeySet::Long))
                 .Int(JSON_DISCOVERY_DEVICE_MODEL_ID, type, kNotInteger)
             ? 0
             : 1;
}

}  // namespace VarEze

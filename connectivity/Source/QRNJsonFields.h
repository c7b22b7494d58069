// How the answer parsers read a JSON object: every lookup is tested for
// presence and type before its value is taken, so no answer, however
// malformed, can reach one of RapidJSON's assertions. Each read stores its
// value at once and traces it at DEBUG; a failed read logs "<key><failure
// text>" at WARNING and leaves the output as it was. Used inside the codec
// only.
#pragma once

#include "connectivity/Source/QRNJsonUtility.h"
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/Utils/QRNUtils.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>

namespace VarEze::json_fields {

// Failure texts of the type tests.
inline constexpr char kNotInt[] = " is missing or not int type.";
inline constexpr char kNotInteger[] = " is missing or not integer type.";
inline constexpr char kNotUnsigned[] = " is missing or not unsigned int type.";
inline constexpr char kNotDouble[] = " is missing or not double type.";
inline constexpr char kNotBool[] = " is missing or not bool type.";
inline constexpr char kNotString[] = " is missing or not string type.";
inline constexpr char kNotArray[] = " is missing or not array type.";

inline void Log(LogLevel level, const std::string& text) {
  QRNLogger::LogToConsole(level, QRNJsonUtility::LOG_TAG, text);
}
inline void Warn(const std::string& text) { Log(LogLevel::Warning, text); }
inline void Trace(const std::string& text) { Log(LogLevel::Debug, text); }

// The member `key` of `object`; null when `object` is not an object or has
// no such member.
inline const rapidjson::Value* Find(const rapidjson::Value& object, const char* key) {
  if (!object.IsObject()) return nullptr;
  const rapidjson::Value::ConstMemberIterator member = object.FindMember(key);
  return member == object.MemberEnd() ? nullptr : &member->value;
}

// A JSON null, for a member that is absent.
const rapidjson::Value& Null();

enum class KeySet { Long, Short };
inline const QRNEnvelopeKeys& Keys(KeySet set) {
  return set == KeySet::Long ? kQRNLongKeys : kQRNShortKeys;
}

// The payload of a document the answer check has accepted (null when it has
// none).
inline const rapidjson::Value& PayloadOf(const rapidjson::Value& root, KeySet set) {
  const rapidjson::Value* payload = Find(root, Keys(set).payload);
  return payload != nullptr ? *payload : Null();
}

// Runs the answer check of the key set on `text`. When the check does not
// accept the answer, logs `failure` at WARNING and returns null; else returns
// the payload, which may be a JSON null.
const rapidjson::Value* CheckedPayload(const std::string& text, rapidjson::Document& document,
                                       QRNMsgErrorPayload& error, KeySet set,
                                       const std::string& failure);

// CheckedPayload for the parsers that read keys: a payload that is not an
// object (a null one passes the check) also fails, with a WARNING.
const rapidjson::Value* CheckedPayloadObject(const std::string& text, rapidjson::Document& document,
                                             QRNMsgErrorPayload& error, KeySet set,
                                             const std::string& failure);

// False, with a WARNING "<what> is missing or not an object.", unless `value`
// is an object.
bool RequireObject(const rapidjson::Value& value, const std::string& what);

class FieldReader {
 public:
  explicit FieldReader(const rapidjson::Value& object) : object_(object) {}

  const rapidjson::Value& Object() const { return object_; }

  // `trace` replaces the default trace prefix "<key> : ".

  // A number without fraction or exponent in the signed 32-bit range, stored
  // by conversion into T (a narrower unsigned T keeps the low bits).
  template <typename T>
  bool Int(const char* key, T& out, const char* failText = kNotInt, const char* trace = nullptr) {
    const rapidjson::Value* value = Find(object_, key);
    if (value == nullptr || !value->IsInt()) return Fail(key, failText);
    out = static_cast<T>(value->GetInt());
    Traced(key, trace, QRNUtils::to_string(out));
    return true;
  }
  // A number without fraction or exponent in 0..4294967295.
  template <typename T>
  bool Uint(const char* key, T& out, const char* trace = nullptr) {
    const rapidjson::Value* value = Find(object_, key);
    if (value == nullptr || !value->IsUint()) return Fail(key, kNotUnsigned);
    out = static_cast<T>(value->GetUint());
    Traced(key, trace, QRNUtils::to_string(out));
    return true;
  }
  // A number written with a fraction or an exponent; integer literals fail.
  bool Double(const char* key, float& out, const char* trace = nullptr);
  bool Bool(const char* key, QRNBOOL& out, const char* trace = nullptr);
  bool String(const char* key, std::string& out, const char* trace = nullptr);

 private:
  bool Fail(const char* key, const char* failText) const;
  void Traced(const char* key, const char* trace, const std::string& value) const;

  const rapidjson::Value& object_;
};

}  // namespace VarEze::json_fields

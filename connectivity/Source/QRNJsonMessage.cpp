/*
 * Builds a message as a RapidJSON tree and turns it into text on request. The constructor lays
 * down the header and an empty payload, the Add methods append to that payload and return the
 * message for chaining, and Text serialises whatever is there without changing it. All nodes live
 * in the document's allocator, so a value given to AddValue must be made with Allocator() and
 * belongs to the message afterwards.
 */
#include "connectivity/Source/QRNJsonMessage.h"

#include "connectivity/Source/QRNJsonWriter.h"

#include <cstring>

namespace VarEze {

namespace {
// Adds a member whose name is copied, so keys need not outlive the message.
void Put(rapidjson::Value& object, const char* key, rapidjson::Value& value,
         rapidjson::Document::AllocatorType& allocator) {
  rapidjson::Value name(key, static_cast<rapidjson::SizeType>(std::strlen(key)), allocator);
  // AddMember moves both values, which leaves the caller's `value` null. It does not look for an
  // existing member, so adding one key twice gives two members.
  object.AddMember(name, value, allocator);
}
}  // namespace

// Stores the pointer keys.payload, not a copy of its text, so that string must outlive the
// message.
QRNJsonMessage::QRNJsonMessage(QRNMsgType type, QRNMsgMethod method, const QRNEnvelopeKeys& keys)
    : payloadKey_(keys.payload) {
  rapidjson::Document::AllocatorType& allocator = document_.GetAllocator();
  rapidjson::Value header(rapidjson::kObjectType);
  rapidjson::Value typeValue(static_cast<int>(type));
  rapidjson::Value methodValue(static_cast<int>(method));
  rapidjson::Value versionValue(kQRNProtocolVersion);
  Put(header, keys.msgType, typeValue, allocator);
  Put(header, keys.msgMethod, methodValue, allocator);
  Put(header, keys.version, versionValue, allocator);
  // A new document is a JSON null, and members can be added only to an object.
  document_.SetObject();
  Put(document_, keys.header, header, allocator);
  rapidjson::Value payload(rapidjson::kObjectType);
  Put(document_, keys.payload, payload, allocator);
}

// The constructor has added this member, so the lookup needs no test for a missing one.
rapidjson::Value& QRNJsonMessage::Payload() { return document_.FindMember(payloadKey_)->value; }

QRNJsonMessage& QRNJsonMessage::AddString(const char* key, const std::string& text) {
  // Copies the text into the allocator, so a temporary string may be passed; the size is explicit,
  // so embedded NUL bytes are kept.
  rapidjson::Value value(text.data(), static_cast<rapidjson::SizeType>(text.size()), Allocator());
  return AddValue(key, value);
}

QRNJsonMessage& QRNJsonMessage::AddNumber(const char* key, double number) {
  rapidjson::Value value(number);
  return AddValue(key, value);
}

QRNJsonMessage& QRNJsonMessage::AddInteger(const char* key, std::int64_t number) {
  rapidjson::Value value(static_cast<int64_t>(number));
  return AddValue(key, value);
}

QRNJsonMessage& QRNJsonMessage::AddUnsigned(const char* key, std::uint64_t number) {
  rapidjson::Value value(static_cast<uint64_t>(number));
  return AddValue(key, value);
}

QRNJsonMessage& QRNJsonMessage::AddBool(const char* key, bool flag) {
  rapidjson::Value value(flag);
  return AddValue(key, value);
}

QRNJsonMessage& QRNJsonMessage::AddValue(const char* key, rapidjson::Value& value) {
  Put(Payload(), key, value, Allocator());
  return *this;
}

std::string QRNJsonMessage::Text() const {
  std::string text;
  QRNJsonWriter::Write(document_, text);
  return text;
}

}  // namespace VarEze

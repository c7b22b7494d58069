// One protocol message under construction: a header (message type, message
// method, version 1.0, in that order) and a payload whose members keep the
// order they are added in, in the long or the short key set. The request
// builders make every request with it; a peer that speaks as a printer makes
// its answers the same way.
#pragma once

#include "connectivity/Source/QRNProtocol.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>

namespace VarEze {

class QRNJsonMessage {
 public:
  QRNJsonMessage(QRNMsgType type, QRNMsgMethod method, const QRNEnvelopeKeys& keys = kQRNLongKeys);
  QRNJsonMessage(const QRNJsonMessage&) = delete;
  QRNJsonMessage& operator=(const QRNJsonMessage&) = delete;

  QRNJsonMessage& AddString(const char* key, const std::string& text);
  // Written in the "%g" form.
  QRNJsonMessage& AddNumber(const char* key, double number);
  // Written exactly, in decimal.
  QRNJsonMessage& AddInteger(const char* key, std::int64_t number);
  QRNJsonMessage& AddUnsigned(const char* key, std::uint64_t number);
  QRNJsonMessage& AddBool(const char* key, bool value);
  // Arrays and objects made with Allocator(); the value is moved in.
  QRNJsonMessage& AddValue(const char* key, rapidjson::Value& value);

  rapidjson::Document::AllocatorType& Allocator() { return document_.GetAllocator(); }

  // The message in the printers' byte form, nothing after the closing brace.
  std::string Text() const;

 private:
  rapidjson::Value& Payload();

  rapidjson::Document document_;
  const char* payloadKey_;
};

}  // namespace VarEze

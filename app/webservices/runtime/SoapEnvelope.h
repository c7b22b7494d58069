// The envelope a call travels in, and the reading of a reply's Body into
// body parts: the operation's response wrapper and any SOAP Fault.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/webservices/runtime/ServiceFaultRecord.h"
#include "app/webservices/runtime/SoapRecord.h"

struct SoapNamespaceDeclaration {
  const char* prefix;
  const char* uri;
};

// What a binding's envelope declares: the envelope namespace (bound to
// "soap") and, in order, the prefixes declared after it. An "xsl"
// declaration brings the xsl:version="1.0" attribute.
struct SoapEnvelopeStyle {
  const char* envelopeURI;
  std::vector<SoapNamespaceDeclaration> declarations;
};

// Header or body entries: element name and record, in order.
using SoapElements = std::vector<std::pair<std::string, SoapRecordPtr>>;

namespace SoapEnvelope {

// The request document as indented UTF-8 text; the empty text if no
// document can be made.
std::string serializedForm(const SoapEnvelopeStyle& style, const SoapElements& headerElements,
                           const SoapElements& bodyElements);

}  // namespace SoapEnvelope

using SoapBodyPart = std::variant<SoapRecordPtr, ServiceFaultRecord>;

namespace SoapReply {

// The body parts of a parsed reply: for every Body child of the root (the
// last one stands), its children named `responseElement` (any namespace) as
// `wrapper` records and its Fault children in the Body's own namespace as
// fault records, in document order. Nothing when the reply has no Body.
std::optional<std::vector<SoapBodyPart>> bodyParts(const xmlDoc* document,
                                                   std::string_view responseElement,
                                                   const SoapRecordType& wrapper);

}  // namespace SoapReply

// The body part as the record class T, or null.
template <class T>
std::shared_ptr<T> soapPartAs(const SoapBodyPart& part) {
  const SoapRecordPtr* record = std::get_if<SoapRecordPtr>(&part);
  return record != nullptr ? std::dynamic_pointer_cast<T>(*record) : nullptr;
}
inline const ServiceFaultRecord* soapPartFault(const SoapBodyPart& part) {
  return std::get_if<ServiceFaultRecord>(&part);
}

/*
 * Turns the Fault element of a parsed reply into four optional strings, and shortens the fault
 * string for display. The element's namespace picks the reading, then child elements are matched
 * by local name. Both SOAP versions fill the same fields, so simpleFaultString() works without
 * knowing which one was read.
 */
#include "app/webservices/runtime/ServiceFaultRecord.h"

#include <string>

#include "app/webservices/runtime/SoapValueCodecs.h"
#include "app/webservices/runtime/SoapXml.h"

namespace {

std::optional<QString> textOf(const xmlNode* element) {
  std::string data;
  if (!SoapXml::directCharacterData(element, data)) return std::nullopt;
  return SoapCodecs::unescapeText(data);
}

const xmlNode* firstChildNamed(const xmlNode* parent, std::string_view name) {
  for (const xmlNode* child = parent->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE && SoapXml::name(child) == name) return child;
  }
  return nullptr;
}

}  // namespace

ServiceFaultRecord ServiceFaultRecord::deserializeNode(const xmlNode* fault) {
  ServiceFaultRecord record;
  if (SoapXml::hasNamespace(fault, SoapXml::kSoap11EnvelopeURI)) {
    // A repeated child overwrites the earlier value here, so the last one wins; the SOAP 1.2
    // branch takes the first, through firstChildNamed().
    for (const xmlNode* child = fault->children; child != nullptr; child = child->next) {
      if (child->type != XML_ELEMENT_NODE) continue;
      const std::string_view name = SoapXml::name(child);
      if (name == "faultcode")
        record.faultcode = textOf(child);
      else if (name == "faultstring")
        record.faultstring = textOf(child);
      else if (name == "faultactor")
        record.faultactor = textOf(child);
      else if (name == "detail")
        record.detail = textOf(child);
    }
  } else if (SoapXml::hasNamespace(fault, SoapXml::kSoap12EnvelopeURI)) {
    if (const xmlNode* code = firstChildNamed(fault, "Code")) {
      if (const xmlNode* value = firstChildNamed(code, "Value")) record.faultcode = textOf(value);
    }
    if (const xmlNode* reason = firstChildNamed(fault, "Reason")) {
      // The text of a Reason sits in its child elements, so the content of the whole subtree is
      // gathered, not just direct character data. libxml2 hands over a copy that must be released
      // with xmlFree().
      xmlChar* content = xmlNodeGetContent(reason);
      if (content != nullptr) {
        record.faultstring = QString::fromUtf8(reinterpret_cast<const char*>(content));
        xmlFree(content);
      }
    }
    if (const xmlNode* node = firstChildNamed(fault, "Node")) record.faultactor = textOf(node);
    if (const xmlNode* detail = firstChildNamed(fault, "Detail")) record.detail = textOf(detail);
  }
  return record;
}

std::optional<QString> ServiceFaultRecord::simpleFaultString() const {
  if (!faultstring) return std::nullopt;
  QString summary = *faultstring;
  summary.remove(QStringLiteral("System.Web.Services.Protocols.SoapException: "));
  // The text is cut at the first stack frame: "Bad login\n   at A.B()" becomes "Bad login".
  const qsizetype trace = summary.indexOf(QStringLiteral("\n   at "));
  if (trace >= 0) summary.truncate(trace);
  return summary;
}

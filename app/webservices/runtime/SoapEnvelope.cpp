/*
 * Builds the libxml2 tree of a request and sorts a reply's Body into response records and faults.
 * A request grows from the root down: the root gets its namespace declarations first, then Header
 * and Body, where each record makes its own element. Reading leaves the reply's tree as it is and
 * looks only at direct children of the root and of Body.
 */
#include "app/webservices/runtime/SoapEnvelope.h"

#include <cstring>

#include "app/webservices/runtime/SoapXml.h"

namespace SoapEnvelope {
namespace {

void appendElements(xmlDoc* document, xmlNode* root, xmlNs* soap, const char* name,
                    const SoapElements& elements) {
  // Without entries the container is left out, so a call with no header entries sends no Header
  // element.
  if (elements.empty()) return;
  xmlNode* container = xmlNewChild(root, soap, SoapXml::xml(name), nullptr);
  for (const auto& [elementName, record] : elements) {
    if (record) xmlAddChild(container, record->xmlNodeForDoc(document, elementName));
  }
}

}  // namespace

std::string serializedForm(const SoapEnvelopeStyle& style, const SoapElements& headerElements,
                           const SoapElements& bodyElements) {
  SoapXml::ensureInitialised();
  SoapXml::Document document(xmlNewDoc(SoapXml::xml("1.0")));
  if (!document) return {};
  xmlNode* root = xmlNewDocNode(document.get(), nullptr, SoapXml::xml("Envelope"), nullptr);
  if (root == nullptr) return {};
  xmlDocSetRootElement(document.get(), root);
  xmlNs* soap = xmlNewNs(root, SoapXml::xml(style.envelopeURI), SoapXml::xml("soap"));
  xmlSetNs(root, soap);
  xmlNs* xsl = nullptr;
  // All prefixes must be on the root before any record is written, because a record with a type
  // literal looks up "xsi" there as it makes its element.
  for (const SoapNamespaceDeclaration& declaration : style.declarations) {
    xmlNs* ns = xmlNewNs(root, SoapXml::xml(declaration.uri), SoapXml::xml(declaration.prefix));
    if (std::strcmp(declaration.prefix, "xsl") == 0) xsl = ns;
  }
  if (xsl != nullptr) xmlNewNsProp(root, xsl, SoapXml::xml("version"), SoapXml::xml("1.0"));
  appendElements(document.get(), root, soap, "Header", headerElements);
  appendElements(document.get(), root, soap, "Body", bodyElements);
  return SoapXml::dumpFormatted(document.get());
}

}  // namespace SoapEnvelope

namespace SoapReply {

std::optional<std::vector<SoapBodyPart>> bodyParts(const xmlDoc* document,
                                                   std::string_view responseElement,
                                                   const SoapRecordType& wrapper) {
  const xmlNode* root = xmlDocGetRootElement(const_cast<xmlDoc*>(document));
  if (root == nullptr) return std::nullopt;
  // Stays nullopt until a Body is met, so a caller can tell a reply without a Body from one whose
  // Body held nothing of interest, which gives an empty vector.
  std::optional<std::vector<SoapBodyPart>> result;
  for (const xmlNode* body = root->children; body != nullptr; body = body->next) {
    if (body->type != XML_ELEMENT_NODE || SoapXml::name(body) != "Body") continue;
    std::vector<SoapBodyPart> parts;
    for (const xmlNode* child = body->children; child != nullptr; child = child->next) {
      if (child->type != XML_ELEMENT_NODE) continue;
      if (SoapXml::name(child) == responseElement) {
        parts.emplace_back(SoapRecord::deserializeNode(wrapper, child));
      } else if (SoapXml::name(child) == "Fault" && body->ns != nullptr && child->ns != nullptr &&
                 xmlStrEqual(body->ns->href, child->ns->href)) {
        parts.emplace_back(ServiceFaultRecord::deserializeNode(child));
      }
    }
    result = std::move(parts);  // with several bodies the last one stands
  }
  return result;
}

}  // namespace SoapReply

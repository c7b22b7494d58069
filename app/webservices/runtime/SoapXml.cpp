#include "app/webservices/runtime/SoapXml.h"

#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <climits>
#include <mutex>

namespace SoapXml {

void ensureInitialised() {
  static std::once_flag once;
  std::call_once(once, [] { xmlInitParser(); });
}

Document parse(std::string_view bytes, std::size_t maximumSize) {
  ensureInitialised();
  if (bytes.empty() || bytes.size() > maximumSize ||
      bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    return nullptr;
  }
  // No network, no entity substitution, no DTD loading or defaulted
  // attributes, and libxml2's own size limits stay on (no XML_PARSE_HUGE).
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  Document document(
      xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options));
  if (!document) return nullptr;
  // A reply has no business declaring a DTD: refused, whatever it holds.
  if (document->intSubset != nullptr || document->extSubset != nullptr) return nullptr;
  if (xmlDocGetRootElement(document.get()) == nullptr) return nullptr;
  return document;
}

bool directCharacterData(const xmlNode* element, std::string& out) {
  bool found = false;
  for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
    if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) &&
        child->content != nullptr) {
      out.append(reinterpret_cast<const char*>(child->content));
      found = true;
    }
  }
  return found;
}

std::string dumpFormatted(xmlDoc* document) {
  xmlBufferPtr buffer = xmlBufferCreate();
  if (buffer == nullptr) return {};
  std::string text = "<?xml version=\"1.0\"?>\n";
  xmlSaveCtxtPtr context = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_FORMAT | XML_SAVE_NO_DECL);
  if (context != nullptr) {
    xmlSaveDoc(context, document);
    xmlSaveClose(context);
    text.append(reinterpret_cast<const char*>(xmlBufferContent(buffer)),
                static_cast<std::size_t>(xmlBufferLength(buffer)));
  }
  xmlBufferFree(buffer);
  return text;
}

}  // namespace SoapXml

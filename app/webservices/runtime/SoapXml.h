// The runtime's use of libxml2: the library is set up once per process and
// never cleaned up per reply (its global state is shared by every thread);
// replies are parsed without network access, entity substitution or DTDs,
// within a size limit.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>

namespace SoapXml {

// The namespaces the runtime writes and reads by itself.
inline constexpr const char* kSoap11EnvelopeURI = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* kSoap12EnvelopeURI = "http://www.w3.org/2003/05/soap-envelope";
inline constexpr const char* kXsltURI = "http://www.w3.org/1999/XSL/Transform";
inline constexpr const char* kSchemaInstanceURI = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* kSchemaURI = "http://www.w3.org/2001/XMLSchema";

// Replies above this size are refused before parsing: 64 MiB, far above the
// largest creation list an account holds.
inline constexpr std::size_t kDefaultMaximumDocumentSize = 64u * 1024u * 1024u;

struct DocumentDeleter {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

// Sets libxml2 up once (thread-safe); every entry of the runtime calls it.
void ensureInitialised();

// Parses a reply; nothing when it is not well-formed, declares a DTD, or is
// larger than the limit.
Document parse(std::string_view bytes, std::size_t maximumSize = kDefaultMaximumDocumentSize);

// The concatenated text and CDATA content of an element's direct children,
// appended to `out`; false when the element has none (no character data).
bool directCharacterData(const xmlNode* element, std::string& out);

inline std::string_view name(const xmlNode* node) {
  return reinterpret_cast<const char*>(node->name);
}
inline const xmlChar* xml(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
inline bool hasNamespace(const xmlNode* node, const char* uri) {
  return node->ns != nullptr && node->ns->href != nullptr &&
         std::string_view(reinterpret_cast<const char*>(node->ns->href)) == uri;
}

// The UTF-8 text with U+FFFD in place of each character that an XML 1.0
// document cannot hold (the control characters other than tab, line feed
// and carriage return, U+FFFE, U+FFFF and surrogates) and of each byte that
// starts no UTF-8 character; `utf8` itself when it holds none, else the text
// made in `replaced`. Replaced rather than left out: a character taken out
// would join the text around it into something the user never wrote, and
// the mark shows where the text held one.
std::string_view allowedCharacters(std::string_view utf8, std::string& replaced);

// The document as UTF-8 text, indented, after an XML declaration of
// version 1.0 without encoding or standalone declarations.
std::string dumpFormatted(xmlDoc* document);

}  // namespace SoapXml

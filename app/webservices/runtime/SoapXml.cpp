#include "app/webservices/runtime/SoapXml.h"

#include <libxml/chvalid.h>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <climits>
#include <mutex>

namespace SoapXml {
namespace {

// U+FFFD in UTF-8.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The character that starts at `at`: its length when it is UTF-8 in its
// shortest form (surrogates included) and at most U+10FFFF, else 0.
std::size_t characterLength(std::string_view text, std::size_t at, char32_t& c) {
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    c = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return 0;  // a continuation byte, or no UTF-8 lead byte at all
  }
  if (text.size() - at < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  return c >= least && c <= 0x10FFFF ? length : 0;
}

}  // namespace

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

std::string_view allowedCharacters(std::string_view utf8, std::string& replaced) {
  bool replacing = false;
  std::size_t kept = 0;  // utf8[kept, at) is still to be copied
  std::size_t at = 0;
  while (at < utf8.size()) {
    char32_t c = 0;
    const std::size_t length = characterLength(utf8, at, c);
    // XML 1.0's Char production.
    if (length != 0 && xmlIsCharQ(c)) {
      at += length;
      continue;
    }
    if (!replacing) replaced.clear();
    replacing = true;
    replaced.append(utf8.substr(kept, at - kept)).append(kReplacementCharacter);
    // A character XML does not allow is one mark; a byte that starts no
    // character is one mark, and the next byte is looked at afresh.
    at += length != 0 ? length : 1;
    kept = at;
  }
  if (!replacing) return utf8;
  return replaced.append(utf8.substr(kept));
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

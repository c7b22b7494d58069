/*
 * Feeds a document in memory to libxml2's push parser and passes its events on to a delegate. One
 * Pass object per parse carries the delegate, the gathered text and the first failure; libxml2
 * hands it back to the static callbacks as their user pointer. A parse error or an exception from
 * the delegate both end in Pass::fail, which stops the parser and silences later events. parse
 * then reports that one failure to the delegate, after libxml2 has returned.
 */
#include "korvoit/job/VmXMLParser.h"

#include "korvoit/job/KorvoitLog.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>
#include <exception>
#include <memory>
#include <utility>

namespace {

// libxml2 takes its input as int-sized pieces.
constexpr std::size_t kParseChunkSize = std::size_t{1} << 20;

constexpr std::string_view kBlanks = " \t\r\n";

// Independent of the locale; bytes outside A to Z, those of UTF-8 sequences included, are compared
// as they are.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Returns a view into the caller's characters, so it must not outlive them. Text of nothing but
// blanks gives an empty view.
std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

const char* AsChars(const xmlChar* text) { return reinterpret_cast<const char*>(text); }

// Joins the parts that libxml2 splits, so a prefixed element "a:id" does not match the plain name
// "id".
std::string QualifiedName(const xmlChar* localname, const xmlChar* prefix) {
  std::string name;
  if (prefix) {
    name = AsChars(prefix);
    name += ':';
  }
  if (localname) name += AsChars(localname);
  return name;
}

struct ParserContextFree {
  void operator()(xmlParserCtxt* context) const {
    // An entity declaration makes libxml2 keep a stand-in document of its
    // own beside a SAX parse; the context does not own it.
    if (context->myDoc) xmlFreeDoc(context->myDoc);
    xmlFreeParserCtxt(context);
  }
};

}  // namespace

// The size test comes first because std::equal reads as many characters from b as a has.
bool SameElementName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

bool IsAnyOf(std::string_view name, std::initializer_list<std::string_view> candidates) {
  for (std::string_view candidate : candidates)
    if (SameElementName(name, candidate)) return true;
  return false;
}

// The text is not trimmed here: "ON" matches "on", but "on" with a line end from a later chunk
// does not.
bool TextIs(const std::optional<std::string>& text, std::string_view word) {
  return text && SameElementName(*text, word);
}

void VmXMLParserDelegate::parseErrorOccurred(const std::string& description,
                                             const std::string& reason) {
  KorvoitLogf("NSXMLParser ERROR: %s - %s", description.c_str(), reason.c_str());
}

// The state of one parse, handed to libxml2's callbacks.
struct VmXMLParser::Pass {
  Pass(VmXMLParserDelegate& d, const std::string& root) : delegate(d), rootElement(root) {}

  VmXMLParserDelegate& delegate;
  const std::string& rootElement;
  xmlParserCtxt* context = nullptr;
  std::optional<std::string> text;
  bool failed = false;
  std::string description;
  std::string reason;

  // Keeps the first failure only. The flag is set before the parser is stopped, so an error raised
  // from then on returns at once. The context is still null when its creation failed.
  void fail(std::string what, std::string why) {
    if (failed) return;
    failed = true;
    description = std::move(what);
    reason = std::move(why);
    if (context) xmlStopParser(context);
  }

  // A delegate's exception must not cross libxml2's C frames: it ends the
  // parse as a failure instead.
  template <class Call>
  void guarded(Call&& call) {
    if (failed) return;
    try {
      call();
    } catch (const std::exception& e) {
      fail("The reader failed", e.what());
    } catch (...) {
      fail("The reader failed", "unknown error");
    }
  }

  static Pass& of(void* user) { return *static_cast<Pass*>(user); }

  static void OnStartElement(void* user, const xmlChar* localname, const xmlChar* prefix,
                             const xmlChar*, int, const xmlChar**, int, int, const xmlChar**) {
    Pass& pass = of(user);
    pass.guarded([&] { pass.delegate.didStartElement(QualifiedName(localname, prefix)); });
  }

  static void OnEndElement(void* user, const xmlChar* localname, const xmlChar* prefix,
                           const xmlChar*) {
    Pass& pass = of(user);
    pass.guarded([&] {
      const std::string name = QualifiedName(localname, prefix);
      pass.delegate.didEndElement(name, pass.text);
      if (!SameElementName(name, pass.rootElement)) pass.text.reset();
    });
  }

  static void OnCharacters(void* user, const xmlChar* characters, int length) {
    Pass& pass = of(user);
    // The length must be positive before the cast to an unsigned size below.
    if (pass.failed || length <= 0) return;
    pass.guarded([&] {
      const std::string_view chunk(AsChars(characters), static_cast<std::size_t>(length));
      if (pass.text) {
        // Appended untrimmed, since libxml2 may split one text anywhere: " 0.2" followed by "5"
        // must give "0.25", and a blank between two words must survive a split.
        pass.text->append(chunk);
      } else {
        const std::string_view trimmed = Trim(chunk);
        if (!trimmed.empty()) pass.text.emplace(trimmed);
      }
    });
  }

  static void OnError(void* user, xmlErrorPtr error) {
    // Errors that libxml2 could recover from fail the parse as well, not just fatal ones.
    if (!error || error->level < XML_ERR_ERROR) return;  // warnings do not end the parse
    Pass& pass = of(user);
    std::string message = error->message ? error->message : "XML error";
    message = std::string(Trim(message));
    // For parser errors libxml2 stores the column in int2.
    pass.fail(std::move(message),
              "line " + std::to_string(error->line) + ", column " + std::to_string(error->int2));
  }
};

VmXMLParser::VmXMLParser(std::string rootElement) : rootElement_(std::move(rootElement)) {}

bool VmXMLParser::parse(const char* data, std::size_t size, VmXMLParserDelegate& delegate) {
  errorDescription_.clear();
  Pass pass(delegate, rootElement_);

  // Only element, text and error events. Without entity, DTD and subset
  // handlers, entity declarations are dropped and a reference to one is not
  // expanded; no external subset or entity is ever loaded.
  xmlSAXHandler handler{};
  // Without this mark libxml2 ignores the namespace-aware element handlers and serror.
  handler.initialized = XML_SAX2_MAGIC;
  handler.startElementNs = &Pass::OnStartElement;
  handler.endElementNs = &Pass::OnEndElement;
  handler.characters = &Pass::OnCharacters;
  handler.ignorableWhitespace = &Pass::OnCharacters;
  handler.cdataBlock = &Pass::OnCharacters;
  handler.serror = &Pass::OnError;

  // Declared after pass, so the context is destroyed before the object its callbacks point to.
  std::unique_ptr<xmlParserCtxt, ParserContextFree> context(
      xmlCreatePushParserCtxt(&handler, &pass, nullptr, 0, nullptr));
  if (!context) {
    pass.fail("The XML reader could not be created", "out of memory");
  } else {
    pass.context = context.get();
    xmlCtxtUseOptions(context.get(), XML_PARSE_NONET);
    std::size_t offset = 0;
    // Runs at least once, so that an empty document also gets the closing call and is reported as
    // an error. A text of 2.5 MiB goes in as pieces of 1, 1 and 0.5 MiB, the last with the
    // terminate flag.
    do {
      const std::size_t piece = std::min(size - offset, kParseChunkSize);
      const bool last = offset + piece == size;
      xmlParseChunk(context.get(), data + offset, static_cast<int>(piece), last ? 1 : 0);
      offset += piece;
    } while (offset < size && !pass.failed);
    if (!pass.failed && !context->wellFormed)
      pass.fail("The document is not well-formed", "at its end");
  }

  if (!pass.failed) return true;
  errorDescription_ = pass.description;
  // Called outside libxml2's frames, so an exception from an override reaches the caller of parse.
  delegate.parseErrorOccurred(pass.description, pass.reason);
  return false;
}

#include "platform/Foundation/XmlNesting.h"

#include <algorithm>
#include <cstddef>

namespace Foundation {

namespace {

bool isAlphaNum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether every character reference and every multi-byte UTF-8 character
// of the text ends where each parser ends it.
bool charactersAreUnambiguous(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0xC0) {
      const std::size_t continuation = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
      for (std::size_t k = 1; k <= continuation; ++k) {
        if (i + k >= text.size()) return false;
        const auto next = static_cast<unsigned char>(text[i + k]);
        if (next < 0x80 || next >= 0xC0) return false;
      }
      i += continuation;
    } else if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '#') {
      std::size_t k = i + 2;
      while (k < text.size() && isAlphaNum(text[k])) ++k;
      if (k >= text.size() || text[k] != ';') return false;
      i = k;
    }
  }
  return true;
}

// Reads the text from the start; each step leaves `i_` past what it read (at
// the end of the text when what it looks for is missing: the parser then
// fails on the unterminated markup, with no element opened in it).
class NestingScanner {
 public:
  explicit NestingScanner(std::string_view text) : text_(text) {}

  int deepest() {
    while (i_ < text_.size() && !unknown_) {
      if (text_[i_++] != '<') continue;
      if (startsWith("/")) {
        endTag();
      } else if (startsWith("!--")) {
        skipPast("-->", 3);
      } else if (startsWith("![CDATA[")) {
        skipPast("]]>", 8);
      } else if (startsWith("!")) {
        declaration();
      } else if (startsWith("?")) {
        processingInstruction();
      } else {
        startTag();
      }
    }
    return unknown_ ? kXmlNestingUnknown : deepest_;
  }

 private:
  bool startsWith(std::string_view s) const { return text_.substr(i_).substr(0, s.size()) == s; }

  // Moves past the next `end` found at least `from` characters from here.
  void skipPast(std::string_view end, std::size_t from = 0) {
    const std::size_t found = text_.find(end, std::min(text_.size(), i_ + from));
    i_ = found == std::string_view::npos ? text_.size() : found + end.size();
  }

  // The markup from here to its first '>' (to the end of the text without
  // one); `i_` moves past it.
  std::string_view untilClose() {
    const std::size_t start = i_;
    skipPast(">");
    return text_.substr(start, i_ - start);
  }

  void endTag() {
    const std::string_view tag = untilClose();
    if (tag.find_first_of("<\"'") != std::string_view::npos) unknown_ = true;
    if (depth_ > 0) --depth_;
  }

  // <!DOCTYPE ...>: TinyXML ends it at its first '>', libplist past its
  // quoted literals and its internal subset; they agree without a subset and
  // with whole literals.
  void declaration() {
    const std::string_view markup = untilClose();
    if (markup.find_first_of("<['") != std::string_view::npos ||
        std::count(markup.begin(), markup.end(), '"') % 2 != 0) {
      unknown_ = true;
    }
  }

  // <?...?>: TinyXML ends it at its first '>' (past the quoted values of an
  // XML declaration), libplist at the first "?>" outside double quotes.
  void processingInstruction() {
    const std::string_view markup = untilClose();
    if (markup.size() < 2 || markup[markup.size() - 2] != '?' ||
        markup.find_first_of("<'") != std::string_view::npos) {
      unknown_ = true;
      return;
    }
    bool quoted = false;
    for (std::size_t k = 0; k < markup.size(); ++k) {
      if (markup[k] != '"') continue;
      if (!quoted && (k == 0 || markup[k - 1] != '=')) unknown_ = true;
      quoted = !quoted;
    }
    if (quoted) unknown_ = true;
  }

  void startTag() {
    deepest_ = std::max(deepest_, ++depth_);
    char previous = '\0';
    while (i_ < text_.size()) {
      const char c = text_[i_++];
      if (c == '"' || c == '\'') {
        const std::size_t close = text_.find(c, i_);
        const std::string_view value =
            text_.substr(i_, close == std::string_view::npos ? close : close - i_);
        if (value.find_first_of(c == '"' ? "<>'" : "<>\"") != std::string_view::npos)
          unknown_ = true;
        i_ = close == std::string_view::npos ? text_.size() : close + 1;
      } else if (c == '<') {
        unknown_ = true;
        return;
      } else if (c == '>') {
        if (previous == '/') --depth_;
        return;
      }
      previous = c;
    }
  }

  std::string_view text_;
  std::size_t i_ = 0;
  int depth_ = 0;
  int deepest_ = 0;
  bool unknown_ = false;
};

}  // namespace

int XmlNestingDepth(std::string_view text) {
  if (!charactersAreUnambiguous(text)) return kXmlNestingUnknown;
  return NestingScanner(text).deepest();
}

}  // namespace Foundation

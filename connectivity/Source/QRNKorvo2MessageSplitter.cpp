#include "connectivity/Source/QRNKorvo2MessageSplitter.h"

#include <rapidjson/document.h>

#include <cstring>

namespace VarEze {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Parsed without recursion, however deep the text nests.
bool IsWholeObject(const std::string& text) {
  rapidjson::Document document;
  document.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
  return !document.HasParseError() && document.IsObject();
}

}  // namespace

void QRNKorvo2MessageSplitter::Forget() {
  open_.clear();
  scanned_ = 0;
  shape_ = Shape::Blank;
  depth_ = 0;
  inString_ = false;
  escaped_ = false;
}

bool QRNKorvo2MessageSplitter::Scan() {
  bool closed = false;
  for (; scanned_ < open_.size(); ++scanned_) {
    const char c = open_[scanned_];
    switch (shape_) {
      case Shape::Blank:
        if (IsBlank(c)) break;
        shape_ = c == '{' ? Shape::Object : Shape::NoObject;
        depth_ = 1;
        break;
      case Shape::Object:
        if (inString_) {
          if (escaped_) {
            escaped_ = false;
          } else if (c == '\\') {
            escaped_ = true;
          } else if (c == '"') {
            inString_ = false;
          }
        } else if (c == '"') {
          inString_ = true;
        } else if (c == '{' || c == '[') {
          ++depth_;
        } else if ((c == '}' || c == ']') && --depth_ == 0) {
          shape_ = Shape::Closed;
          closed = true;
        }
        break;
      case Shape::Closed:
        // Only blanks may follow a whole object.
        if (!IsBlank(c)) shape_ = Shape::NoObject;
        break;
      case Shape::NoObject:
        // No more bytes make this piece a whole object: it waits for its
        // NUL or its drop.
        scanned_ = open_.size();
        return false;
    }
  }
  return closed && shape_ == Shape::Closed;
}

QRNKorvo2MessageSplitter::Result QRNKorvo2MessageSplitter::Feed(const std::string& chunk) {
  Result result;
  result.rest = chunk;
  const std::size_t greeting = result.rest.find(kQRNKorvo2Greeting);
  if (greeting != std::string::npos) {
    result.greeted = true;
    result.rest.erase(greeting, std::strlen(kQRNKorvo2Greeting));
  }
  // Only the new bytes can hold a NUL: the open piece held none.
  const std::size_t fresh = open_.size();
  open_ += result.rest;
  std::size_t start = 0;
  for (std::size_t end = open_.find('\0', fresh); end != std::string::npos;
       end = open_.find('\0', start)) {
    if (end > start) result.messages.push_back(open_.substr(start, end - start));
    start = end + 1;
  }
  if (start > 0) {
    std::string tail = open_.substr(start);
    Forget();
    open_ = std::move(tail);
  }
  if (open_.empty()) return result;
  if (Scan()) {
    // Closed with blanks at most after it; parsed once to tell a whole
    // object from one that only looks closed.
    if (IsWholeObject(open_)) {
      result.messages.push_back(std::move(open_));
      Forget();
      return result;
    }
    shape_ = Shape::NoObject;
  }
  if (open_.size() > kMaxOpenMessageBytes) {
    Forget();
    result.overflow = true;
  }
  return result;
}

}  // namespace VarEze

#include "connectivity/Source/QRNKorvo2MessageSplitter.h"

#include <rapidjson/document.h>

#include <cstring>

namespace VarEze {

namespace {

bool IsWholeObject(const std::string& text) {
  rapidjson::Document document;
  document.Parse(text.c_str(), text.size());
  return !document.HasParseError() && document.IsObject();
}

}  // namespace

QRNKorvo2MessageSplitter::Result QRNKorvo2MessageSplitter::Feed(const std::string& chunk) {
  Result result;
  result.rest = chunk;
  const std::size_t greeting = result.rest.find(kQRNKorvo2Greeting);
  if (greeting != std::string::npos) {
    result.greeted = true;
    result.rest.erase(greeting, std::strlen(kQRNKorvo2Greeting));
  }
  open_ += result.rest;
  std::size_t start = 0;
  for (std::size_t end = open_.find('\0'); end != std::string::npos;
       end = open_.find('\0', start)) {
    if (end > start) result.messages.push_back(open_.substr(start, end - start));
    start = end + 1;
  }
  open_.erase(0, start);
  if (open_.empty()) return result;
  if (IsWholeObject(open_)) {
    result.messages.push_back(std::move(open_));
    open_.clear();
  } else if (open_.size() > kMaxOpenMessageBytes) {
    open_.clear();
    result.overflow = true;
  }
  return result;
}

}  // namespace VarEze

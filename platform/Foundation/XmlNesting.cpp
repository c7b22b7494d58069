#include "platform/Foundation/XmlNesting.h"

#include <algorithm>
#include <cstddef>

namespace Foundation {

int XmlNestingDepth(std::string_view text) {
  int depth = 0;
  int deepest = 0;
  std::size_t i = 0;
  const auto skipPast = [&](char c) {
    while (i < text.size() && text[i] != c) ++i;
    ++i;
  };
  while (i < text.size()) {
    if (text[i++] != '<') continue;
    const char next = i < text.size() ? text[i] : '\0';
    if (next == '/') {
      if (depth > 0) --depth;
      skipPast('>');
    } else if (next == '!' || next == '?') {
      skipPast('>');
    } else {
      deepest = std::max(deepest, ++depth);
      char previous = '\0';
      while (i < text.size()) {
        const char c = text[i++];
        if (c == '"' || c == '\'') {
          skipPast(c);
        } else if (c == '>') {
          if (previous == '/') --depth;
          break;
        }
        previous = c;
      }
    }
  }
  return deepest;
}

}  // namespace Foundation

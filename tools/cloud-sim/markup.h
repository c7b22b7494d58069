// Text placed in the fake server's XML and HTML answers, escaped once.
#pragma once

#include <string>
#include <utility>

namespace cloud_sim {

// The text of an XML escape undone ("&lt;" -> "<", and the other four).
inline std::string unescapeMarkup(const std::string& text) {
  static const std::pair<const char*, char> kEntities[] = {
      {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [entity, c] : kEntities) {
      if (text.compare(i, std::char_traits<char>::length(entity), entity) == 0) {
        out.push_back(c);
        i += std::char_traits<char>::length(entity);
        replaced = true;
        break;
      }
    }
    if (!replaced) out.push_back(text[i++]);
  }
  return out;
}

// The character data of the first element of that local name (any prefix)
// at or after `from`, unescaped; `from` moves past it. Empty when there is
// none.
inline std::string elementText(const std::string& xml, const std::string& localName,
                               std::size_t& from) {
  for (std::size_t at = xml.find(localName, from); at != std::string::npos;
       at = xml.find(localName, at + 1)) {
    const char before = at > 0 ? xml[at - 1] : '\0';
    const std::size_t end = at + localName.size();
    if ((before != '<' && before != ':') || end >= xml.size() ||
        (xml[end] != '>' && xml[end] != ' '))
      continue;
    const std::size_t tag = xml.rfind('<', at);
    if (tag == std::string::npos || xml[tag + 1] == '/') continue;  // an end tag
    const std::size_t open = xml.find('>', end);
    if (open == std::string::npos || xml[open - 1] == '/') return {};
    const std::size_t close = xml.find('<', open);
    if (close == std::string::npos) return {};
    from = close;
    return unescapeMarkup(xml.substr(open + 1, close - open - 1));
  }
  return {};
}

inline std::string escapeMarkup(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

}  // namespace cloud_sim

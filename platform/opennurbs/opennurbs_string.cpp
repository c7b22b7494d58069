/*
 * Converts between UTF-8 bytes and wide characters, and orders strings while ignoring ASCII case.
 * Text that has no valid form turns into U+FFFD instead of raising an error. Both directions go
 * through the two helpers: one appends a code point, the other reads one and moves the index on.
 */
#include "platform/opennurbs/opennurbs_string.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
  // Surrogates and values past U+10FFFF have no UTF-8 form; a negative wchar_t also lands here
  // once cast to unsigned.
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one code point at s[i]; malformed sequences give U+FFFD and
// consume one byte.
char32_t DecodeUtf8(const std::string& s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  const std::uint8_t b0 = byte(i);
  int extra = 0;
  char32_t c = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, c = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  // The last byte needed is s[i + extra]. With only E2 82 in s, 0 + 2 >= 2, so E2 gives one U+FFFD
  // and the stray 82 another.
  if (i + extra >= s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const std::uint8_t b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      // Steps past the lead byte only, so the byte that broke the sequence is decoded afresh.
      ++i;
      return kReplacement;
    }
    c = (c << 6) | (b & 0x3F);
  }
  i += extra + 1;
  // min rejects overlong forms: C0 80 decodes to 0, below 0x80. Both bytes are already consumed
  // here.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
  return c;
}

}  // namespace

ON_wString::ON_wString(const char* utf8) : m_s(utf8 ? utf8 : "") {}

ON_wString::ON_wString(const wchar_t* wide) {
  if (!wide) return;
  for (; *wide; ++wide) AppendUtf8(m_s, static_cast<char32_t>(*wide));
}

std::wstring ON_wString::Wide() const {
  std::wstring out;
  for (std::size_t i = 0; i < m_s.size();) out += static_cast<wchar_t>(DecodeUtf8(m_s, i));
  return out;
}

int ON_wString::CompareNoCase(const ON_wString& other) const {
  const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
  const std::size_t n = std::min(m_s.size(), other.m_s.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char a = lower(m_s[i]), b = lower(other.m_s[i]);
    // Compared as unsigned, so bytes of non-ASCII characters sort after ASCII even where char is
    // signed.
    if (a != b) return static_cast<unsigned char>(a) < static_cast<unsigned char>(b) ? -1 : 1;
  }
  if (m_s.size() == other.m_s.size()) return 0;
  return m_s.size() < other.m_s.size() ? -1 : 1;
}

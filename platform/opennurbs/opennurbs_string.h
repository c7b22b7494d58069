// ON_wString: the text type of file paths and names that cross the viewer's
// interface. Held as UTF-8 (the platform's file-system encoding); wide text
// (UTF-32 wchar_t) is converted on the way in and out.
#pragma once

#include <compare>
#include <string>
#include <string_view>

class ON_wString {
 public:
  ON_wString() = default;
  ON_wString(const char* utf8);
  ON_wString(std::string utf8) : m_s(std::move(utf8)) {}
  ON_wString(std::string_view utf8) : m_s(utf8) {}
  ON_wString(const wchar_t* wide);

  const std::string& Utf8() const { return m_s; }
  const char* Array() const { return m_s.c_str(); }
  std::wstring Wide() const;

  // Length in UTF-8 code units.
  int Length() const { return static_cast<int>(m_s.size()); }
  bool IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }

  ON_wString& operator+=(const ON_wString& other) {
    m_s += other.m_s;
    return *this;
  }
  friend ON_wString operator+(ON_wString a, const ON_wString& b) { return a += b; }
  friend bool operator==(const ON_wString&, const ON_wString&) = default;
  friend auto operator<=>(const ON_wString&, const ON_wString&) = default;

  // Compares without regard to ASCII letter case.
  int CompareNoCase(const ON_wString& other) const;

 private:
  std::string m_s;
};

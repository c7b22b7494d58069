// ON_Color: an 8-bit red, green, blue and alpha colour. Alpha is opacity:
// 255 is opaque, the value the application's material records carry.
#pragma once

#include <cstdint>

// Stores a colour as four bytes and hands it out as integers or as fractions from 0 to 1. The
// constructor and the setters pass their integers through Clamp, so a value out of range saturates
// instead of wrapping: 300 is stored as 255 and -5 as 0. A default colour is opaque black.
class ON_Color {
 public:
  constexpr ON_Color() = default;
  constexpr ON_Color(int red, int green, int blue, int alpha = 255)
      : m_r(Clamp(red)), m_g(Clamp(green)), m_b(Clamp(blue)), m_a(Clamp(alpha)) {}

  int Red() const { return m_r; }
  int Green() const { return m_g; }
  int Blue() const { return m_b; }
  int Alpha() const { return m_a; }
  double FractionRed() const { return m_r / 255.0; }
  double FractionGreen() const { return m_g / 255.0; }
  double FractionBlue() const { return m_b / 255.0; }
  double FractionAlpha() const { return m_a / 255.0; }

  void SetRGB(int red, int green, int blue) {
    m_r = Clamp(red);
    m_g = Clamp(green);
    m_b = Clamp(blue);
  }
  void SetAlpha(int alpha) { m_a = Clamp(alpha); }
  // Leaves alpha out, unlike operator==, which compares all four channels.
  bool SameRGB(const ON_Color& c) const { return m_r == c.m_r && m_g == c.m_g && m_b == c.m_b; }

  friend bool operator==(const ON_Color&, const ON_Color&) = default;

 private:
  static constexpr std::uint8_t Clamp(int v) {
    return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
  }
  std::uint8_t m_r = 0, m_g = 0, m_b = 0, m_a = 255;
};

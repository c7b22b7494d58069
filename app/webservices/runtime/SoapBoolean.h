// The boolean of record fields: "true" or "false" on the wire.
#pragma once

#include <QString>

class SoapBoolean {
 public:
  constexpr SoapBoolean() = default;
  constexpr SoapBoolean(bool value) : value_(value) {}  // NOLINT: a boolean is a SoapBoolean

  constexpr bool boolValue() const { return value_; }
  constexpr void setBoolValue(bool value) { value_ = value; }
  QString text() const { return value_ ? QStringLiteral("true") : QStringLiteral("false"); }

  friend constexpr bool operator==(SoapBoolean a, SoapBoolean b) { return a.value_ == b.value_; }

 private:
  bool value_ = false;
};

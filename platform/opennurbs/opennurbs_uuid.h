// ON_UUID: the 128-bit ids of layers and geometry objects. The nil id (all
// zeros) names nothing.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct ON_UUID {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::uint8_t Data4[8] = {};

  friend bool operator==(const ON_UUID&, const ON_UUID&) = default;
  friend auto operator<=>(const ON_UUID&, const ON_UUID&) = default;
};

extern const ON_UUID ON_nil_uuid;

// Fills id with a new random (version 4) id; returns true.
bool ON_CreateUuid(ON_UUID& id);
ON_UUID ON_CreateId();

bool ON_UuidIsNil(const ON_UUID& id);
bool ON_UuidIsNotNil(const ON_UUID& id);
// -1, 0 or 1 in the order of operator<=>.
int ON_UuidCompare(const ON_UUID& a, const ON_UUID& b);
// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", lower case.
std::string ON_UuidToString(const ON_UUID& id);

template <>
struct std::hash<ON_UUID> {
  std::size_t operator()(const ON_UUID& id) const noexcept;
};

// ON_UUID as a hashable key: its sixteen bytes as they lie in memory.
#pragma once

#include "platform/opennurbs/opennurbs.h"

#include <array>
#include <cstring>
#include <functional>
#include <type_traits>

static_assert(sizeof(ON_UUID) == 16 && std::is_trivially_copyable_v<ON_UUID>,
              "ids are compared as their sixteen bytes");

struct QRNGUuidKey {
  std::array<unsigned char, 16> bytes{};

  QRNGUuidKey() = default;
  explicit QRNGUuidKey(const ON_UUID& id) { std::memcpy(bytes.data(), &id, 16); }
  ON_UUID Uuid() const {
    ON_UUID id;
    std::memcpy(&id, bytes.data(), 16);
    return id;
  }
  friend bool operator==(const QRNGUuidKey&, const QRNGUuidKey&) = default;
};

struct QRNGUuidKeyHash {
  std::size_t operator()(const QRNGUuidKey& key) const noexcept {
    // FNV-1a over the bytes: ids are random, any spread will do.
    std::size_t h = 1469598103934665603ull;
    for (unsigned char b : key.bytes) h = (h ^ b) * 1099511628211ull;
    return h;
  }
};

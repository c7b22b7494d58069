/*
 * Creates, compares, prints and hashes 128-bit ids. New ids come from a generator kept per thread,
 * so creating them needs no lock; the random bytes are then marked as version 4 and packed into
 * the fields.
 */
#include "platform/opennurbs/opennurbs_uuid.h"

#include <cstdio>
#include <cstring>
#include <random>

const ON_UUID ON_nil_uuid{};

bool ON_CreateUuid(ON_UUID& id) {
  // Ids only need to be unique within the process and its files; a
  // per-thread generator seeded from the system's entropy gives that.
  thread_local std::mt19937_64 generator{[] {
    std::random_device device;
    return (std::uint64_t{device()} << 32) ^ device();
  }()};
  std::uint8_t bytes[16];
  const std::uint64_t a = generator(), b = generator();
  std::memcpy(bytes, &a, 8);
  std::memcpy(bytes + 8, &b, 8);
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  // Packs high byte first whatever the machine's byte order, so the version bits of bytes[6]
  // become the top digit of Data3 and the printed third group starts with 4.
  id.Data1 = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
             std::uint32_t{bytes[2]} << 8 | bytes[3];
  id.Data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
  id.Data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
  std::memcpy(id.Data4, bytes + 8, 8);
  if (ON_UuidIsNil(id)) id.Data1 = 1;
  return true;
}

ON_UUID ON_CreateId() {
  ON_UUID id;
  ON_CreateUuid(id);
  return id;
}

bool ON_UuidIsNil(const ON_UUID& id) { return id == ON_nil_uuid; }
bool ON_UuidIsNotNil(const ON_UUID& id) { return !(id == ON_nil_uuid); }

int ON_UuidCompare(const ON_UUID& a, const ON_UUID& b) {
  const auto order = a <=> b;
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::string ON_UuidToString(const ON_UUID& id) {
  // 32 hex digits, 4 hyphens and the terminating zero.
  char text[37];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                static_cast<unsigned>(id.Data1), unsigned{id.Data2}, unsigned{id.Data3},
                unsigned{id.Data4[0]}, unsigned{id.Data4[1]}, unsigned{id.Data4[2]},
                unsigned{id.Data4[3]}, unsigned{id.Data4[4]}, unsigned{id.Data4[5]},
                unsigned{id.Data4[6]}, unsigned{id.Data4[7]});
  return text;
}

std::size_t std::hash<ON_UUID>::operator()(const ON_UUID& id) const noexcept {
  // The fields fill 4 + 2 + 2 + 8 = 16 bytes without padding, so equal ids have equal bytes and
  // hash alike. Multiplying one half keeps ids with two equal halves from all hashing to 0.
  std::uint64_t lo, hi;
  std::memcpy(&lo, &id, 8);
  std::memcpy(&hi, reinterpret_cast<const unsigned char*>(&id) + 8, 8);
  return static_cast<std::size_t>(lo * 0x9E3779B97F4A7C15ull ^ hi);
}

// Numbers in a byte buffer in a stated byte order, whatever the host's: the
// model formats are little-endian (STL, the reader's reply) or either (PLY).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace qrn_bytes {

inline std::uint8_t Swap(std::uint8_t v) { return v; }
inline std::uint16_t Swap(std::uint16_t v) { return __builtin_bswap16(v); }
inline std::uint32_t Swap(std::uint32_t v) { return __builtin_bswap32(v); }
inline std::uint64_t Swap(std::uint64_t v) { return __builtin_bswap64(v); }

// An unsigned integer of sizeof(T) bytes as stored, in host order.
template <class T>
T Load(const std::uint8_t* at, bool big) {
  static_assert(std::is_unsigned_v<T>);
  T value;
  std::memcpy(&value, at, sizeof value);
  if (big != (std::endian::native == std::endian::big)) value = Swap(value);
  return value;
}

inline std::uint32_t LoadU32(const std::uint8_t* at) { return Load<std::uint32_t>(at, false); }
inline float LoadF32(const std::uint8_t* at, bool big = false) {
  return std::bit_cast<float>(Load<std::uint32_t>(at, big));
}
inline double LoadF64(const std::uint8_t* at, bool big) {
  return std::bit_cast<double>(Load<std::uint64_t>(at, big));
}

inline void StoreU32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace qrn_bytes

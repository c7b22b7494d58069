// BMP files laid out byte by byte for the reader tests: any bit depth, header
// size, palette, masks and row order, rows given as their raw bytes (the
// padding to four bytes is added here).
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bmp_bytes {

struct BmpLayout {
  int bits = 24;
  int width = 0;
  std::uint32_t headerSize = 40;
  std::uint32_t compression = 0;
  bool topDown = false;
  std::vector<std::uint32_t> masks;   // after a 40-byte header, or inside a larger one
  std::vector<std::uint8_t> palette;  // 4 bytes an entry: blue, green, red, reserved
  std::uint32_t coloursUsed = 0;
  std::vector<std::vector<std::uint8_t>> rows;  // top row first, without padding
};

inline void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::vector<std::uint8_t> Bytes(const BmpLayout& l) {
  std::vector<std::uint8_t> out(14 + l.headerSize, 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 14, l.headerSize);
  Put32(out, 18, static_cast<std::uint32_t>(l.width));
  const auto height = static_cast<std::int32_t>(l.rows.size());
  Put32(out, 22, static_cast<std::uint32_t>(l.topDown ? -height : height));
  Put16(out, 26, 1);
  Put16(out, 28, static_cast<std::uint32_t>(l.bits));
  Put32(out, 30, l.compression);
  Put32(out, 46, l.coloursUsed);
  if (l.headerSize == 40) {
    for (std::uint32_t mask : l.masks) {
      out.resize(out.size() + 4);
      Put32(out, out.size() - 4, mask);
    }
  } else {
    for (std::size_t i = 0; i < l.masks.size(); ++i) Put32(out, 54 + 4 * i, l.masks[i]);
  }
  out.insert(out.end(), l.palette.begin(), l.palette.end());
  Put32(out, 10, static_cast<std::uint32_t>(out.size()));
  const std::size_t rowSize =
      (static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.bits) + 31) / 32 * 4;
  for (std::size_t r = 0; r < l.rows.size(); ++r) {
    std::vector<std::uint8_t> row = l.rows[l.topDown ? r : l.rows.size() - 1 - r];
    row.resize(rowSize, 0);
    out.insert(out.end(), row.begin(), row.end());
  }
  Put32(out, 2, static_cast<std::uint32_t>(out.size()));
  return out;
}

inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
}

}  // namespace bmp_bytes

#include "korvoit/SupportGeneration/CRCdll.h"

#include "korvoit/base/stdio_file.h"

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Reflected polynomial of the IEEE 802.3 CRC-32 (the zlib and PNG table).
constexpr std::uint32_t kPolynomial = 0xEDB88320u;

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1u) ? kPolynomial ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

// Files are checksummed in pieces of this size so none is held in memory.
constexpr std::size_t kChunkBytes = 1 << 16;

// Size of the check value that writeCrcValue appends.
constexpr long kCheckValueBytes = 4;

// The register over the first `length` bytes from the file's current
// position; false when fewer can be read.
bool RegisterOverFile(std::FILE* file, long length, std::uint32_t& crc) {
  std::vector<unsigned char> buffer(kChunkBytes);
  crc = CCRC::kInitialRegister;
  long left = length;
  while (left > 0) {
    const std::size_t want =
        left < static_cast<long>(kChunkBytes) ? static_cast<std::size_t>(left) : kChunkBytes;
    if (std::fread(buffer.data(), 1, want, file) != want) return false;
    crc = CCRC::continueCRC(crc, buffer.data(), want);
    left -= static_cast<long>(want);
  }
  return true;
}

// File length in bytes, or -1; leaves the position at the start.
long FileLength(std::FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long length = std::ftell(file);
  if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
  return length;
}

}  // namespace

std::uint32_t CCRC::continueCRC(std::uint32_t crc, const void* bytes, std::size_t length) {
  const auto* data = static_cast<const unsigned char*>(bytes);
  for (std::size_t i = 0; i < length; ++i) crc = (crc >> 8) ^ kTable[(crc ^ data[i]) & 0xFFu];
  return crc;
}

std::uint32_t CCRC::calcCRC(const void* bytes, int length) const {
  if (bytes == nullptr || length < 1) return kInitialRegister;
  return continueCRC(kInitialRegister, bytes, static_cast<std::size_t>(length));
}

int CCRC::CompareCRC(unsigned long value, const std::string& path) const {
  StdioFile file(std::fopen(path.c_str(), "rb"));
  if (!file) return -1;
  const long length = FileLength(file.get());
  if (length < 0) return -1;
  const long covered = length > kCheckValueBytes ? length - kCheckValueBytes : 0;
  std::uint32_t crc = 0;
  if (!RegisterOverFile(file.get(), covered, crc)) return -1;
  return crc == value ? 0 : -2;
}

int CCRC::writeCrcValue(const std::string& path) const {
  StdioFile file(std::fopen(path.c_str(), "r+b"));
  if (!file) return -1;
  const long length = FileLength(file.get());
  if (length < 0) return -1;
  std::uint32_t crc = 0;
  if (!RegisterOverFile(file.get(), length, crc)) return -1;
  const unsigned char stamp[kCheckValueBytes] = {
      static_cast<unsigned char>(crc), static_cast<unsigned char>(crc >> 8),
      static_cast<unsigned char>(crc >> 16), static_cast<unsigned char>(crc >> 24)};
  // Switching from reading to writing needs a positioning call.
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return -1;
  if (std::fwrite(stamp, 1, sizeof stamp, file.get()) != sizeof stamp) return -1;
  return std::fclose(file.release()) == 0 ? 0 : -1;
}

std::uint32_t CCRC::CalculateSupportsCRC(int count) const {
  const auto value = static_cast<std::uint32_t>(count);
  const unsigned char bytes[4] = {
      static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
      static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  return calcCRC(bytes, sizeof bytes);
}

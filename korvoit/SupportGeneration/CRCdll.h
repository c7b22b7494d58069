// CRC-32 arithmetic of the mesh layer: the stamp that the binary STL writers
// put into their header text, the marker of support STL files, and the check
// value appended to whole files. The register starts at all ones and is never
// inverted at the end, so calcCRC("abc") is 0xCADBBE3D where the usual CRC-32
// of "abc" is its complement 0x352441C2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CCRC {
 public:
  // Start value of the register.
  static constexpr std::uint32_t kInitialRegister = 0xFFFFFFFFu;

  CCRC() = default;
  virtual ~CCRC() = default;

  // The register over length bytes (nothing for a length below 1).
  std::uint32_t calcCRC(const void* bytes, int length) const;

  // Carries the register on over more bytes: calcCRC of a + b equals
  // continueCRC(calcCRC(a), b). Lets callers checksum a file chunk by chunk.
  static std::uint32_t continueCRC(std::uint32_t crc, const void* bytes, std::size_t length);

  // 0 when the register over every byte of the file but its last four equals
  // value, -2 when it does not, -1 when the file cannot be opened or read. A
  // file of four bytes or fewer is compared with the register of no bytes.
  int CompareCRC(unsigned long value, const std::string& path) const;

  // Appends to the file the register over all its bytes as four little-endian
  // bytes, so that CompareCRC with that value gives 0 afterwards. 0 on
  // success, -1 when the file cannot be opened, read or extended.
  int writeCrcValue(const std::string& path) const;

  // The marker a support STL carries at offset 76: the register over the four
  // little-endian bytes of the triangle count beside it.
  std::uint32_t CalculateSupportsCRC(int count) const;
};

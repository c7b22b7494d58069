// Padding to the file cipher's block: every enciphered stream of the tool
// (configuration files, work STL, build file) is a whole number of 8-byte
// Blowfish blocks. The one copy of the rounding for the whole tool.
#pragma once

#include <cstddef>

inline constexpr std::size_t kCipherBlockBytes = 8;

// bytes rounded up to a whole number of cipher blocks (no overflow check:
// callers pass sizes of data they hold or have checked).
constexpr std::size_t RoundUpToCipherBlock(std::size_t bytes) {
  return (bytes + kCipherBlockBytes - 1) / kCipherBlockBytes * kCipherBlockBytes;
}

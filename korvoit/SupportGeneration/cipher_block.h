// Padding to the file cipher's block: every enciphered stream of the tool
// (configuration files, work STL, build file) is a whole number of 8-byte
// Blowfish blocks.
#pragma once

#include "korvoit/job/BlowFishEnc.h"

#include <cstddef>

inline constexpr std::size_t kCipherBlockBytes = BlowFishEnc::kBlockSize;

// bytes rounded up to a whole number of cipher blocks (no overflow check:
// callers pass sizes of data they hold or have checked).
constexpr std::size_t RoundUpToCipherBlock(std::size_t bytes) {
  return (bytes + kCipherBlockBytes - 1) / kCipherBlockBytes * kCipherBlockBytes;
}

/*
 * Follows a put through sent chunks that may be cut at any point, keeping its place in header_ and
 * owed_, and hands out the held messages once nothing is pending.
 */
#include "connectivity/Source/QRNSharedLinkGate.h"

#include <algorithm>
#include <utility>

namespace VarEze {

void QRNSharedLinkGate::DataSent(const std::string& bytes) {
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    if (owed_ > 0) {
      const std::uint64_t taken = std::min<std::uint64_t>(owed_, bytes.size() - offset);
      owed_ -= taken;
      offset += static_cast<std::size_t>(taken);
      continue;
    }
    const std::size_t taken = std::min(kLengthBytes - header_.size(), bytes.size() - offset);
    header_.append(bytes, offset, taken);
    offset += taken;
    if (header_.size() < kLengthBytes) continue;
    std::uint64_t length = 0;
    for (std::size_t i = 0; i < kLengthBytes; ++i) {
      // The unsigned char cast keeps bytes from 0x80 up from sign-extending into the higher bits.
      // Bytes 2C 01 and six zeros give 44 + 256 = 300.
      length |= static_cast<std::uint64_t>(static_cast<unsigned char>(header_[i])) << (8 * i);
    }
    header_.clear();
    owed_ = length;
    reserved_ = false;
  }
}

std::vector<std::string> QRNSharedLinkGate::TakeHeld() {
  if (Busy()) return {};
  return std::exchange(held_, {});
}

}  // namespace VarEze

// The abstract file cipher of the slicing tool: one object enciphers or
// deciphers byte streams in place under the key it was built with. It keeps
// the key text it was given and wipes it when it goes away.
#pragma once

#include <array>
#include <cstddef>

// Overwrites memory in a way the optimiser may not drop: key material is
// cleared just before its storage dies, which is exactly the store a compiler
// would otherwise remove as dead.
inline void SecureZero(void* data, std::size_t size) {
  volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = 0;
}

class EncryptionInterface {
 public:
  // The key text buffer: at most 99 characters and a terminating zero.
  static constexpr std::size_t kKeyTextCapacity = 100;
  static constexpr std::size_t kMaxKeyTextLength = kKeyTextCapacity - 1;

  EncryptionInterface() = default;
  EncryptionInterface(const EncryptionInterface&) = delete;
  EncryptionInterface& operator=(const EncryptionInterface&) = delete;

  virtual ~EncryptionInterface() { SecureZero(keyText_.data(), keyText_.size()); }

  // Enciphers len bytes of src into dst; dst must hold len rounded up to a
  // multiple of 8. Returns the rounded length.
  virtual int encryptStream(const char* src, int len, char* dst) = 0;
  // Deciphers len bytes of src into dst; writes exactly len bytes. Returns len.
  virtual int decryptStream(const char* src, int len, char* dst) = 0;

  // Number of key characters kept (never more than kMaxKeyTextLength).
  std::size_t keyTextLength() const { return keyLength_; }

 protected:
  std::array<char, kKeyTextCapacity> keyText_{};
  std::size_t keyLength_ = 0;
};

// Blowfish (64-bit blocks, 16 rounds, key-dependent S-boxes) in electronic
// code book mode: the cipher of the tool's configuration files, work STL and
// build file. The stream calls take each 8-byte block as two little-endian
// 32-bit halves, left half first; the buffer form of Encipher/Decipher takes
// them big-endian, as the published test vectors are written.
#pragma once

#include "korvoit/base/EncryptionInterface.h"
#include "korvoit/base/cipher_block.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class BlowFishEnc : public EncryptionInterface {
 public:
  static constexpr int kBlockSize = static_cast<int>(kCipherBlockBytes);

  // Keys the cipher with a zero-terminated key text, of which at most the
  // first 99 characters are kept. An empty (or null) text leaves the
  // published P-array unmixed, the same as a key of zero bytes.
  explicit BlowFishEnc(const char* keyText);
  // Keys the cipher with raw key bytes (zero bytes allowed); at most the
  // first 99 are kept.
  BlowFishEnc(const unsigned char* key, std::size_t length);
  ~BlowFishEnc() override;

  // Copies len bytes from src to dst (when they differ), zeroes dst up to the
  // next multiple of 8 and enciphers every block of dst. dst must hold
  // GetOutputLength(len) bytes. Returns that length, or -1 (nothing touched)
  // for a negative len or one whose rounded length does not fit an int.
  int encryptStream(const char* src, int len, char* dst) override;
  // Copies len bytes from src to dst (when they differ) and deciphers them in
  // place. Never writes past dst + len: a final partial block is deciphered
  // through a zero-filled 8-byte copy and only its len % 8 bytes come back.
  // Ciphertext is whole blocks, so only a cut-off stream has such a block.
  // Returns len, or -1 (nothing touched) for a negative len.
  int decryptStream(const char* src, int len, char* dst) override;

  // Vector forms for buffers beyond int range or of unknown capacity: the
  // buffer is zero-padded to a multiple of 8 and processed in place.
  // encryptStream returns the new (rounded) size, decryptStream the size the
  // buffer had on entry.
  std::size_t encryptStream(std::vector<std::uint8_t>& buffer);
  std::size_t decryptStream(std::vector<std::uint8_t>& buffer);

  // n rounded up to a multiple of 8; -1 when n is negative or the result
  // does not fit an int.
  int GetOutputLength(int n) const;

  // One block, already split into halves (the stream calls read them
  // little-endian). The rounds are unrolled in pairs: the hot path.
  void BlowFishEnc_encipher(std::uint32_t& left, std::uint32_t& right) const;
  void BlowFishEnc_decipher(std::uint32_t& left, std::uint32_t& right) const;

  // The Blowfish round function.
  std::uint32_t F(std::uint32_t x) const;

  // Buffer form: every 8-byte block of the buffer in place, halves read and
  // stored big-endian. A length that is not a multiple of 8 (or is negative)
  // leaves the buffer untouched.
  void Encipher(char* buffer, int length) const;
  void Decipher(char* buffer, int length) const;

  // Word form: one block, written as the plain 16-round loop.
  void Encipher(std::uint32_t& left, std::uint32_t& right) const;
  void Decipher(std::uint32_t& left, std::uint32_t& right) const;

 private:
  static constexpr int kRounds = 16;
  static constexpr std::size_t kPWords = kRounds + 2;
  static constexpr std::size_t kSBoxWords = 256;
  using PArray = std::array<std::uint32_t, kPWords>;
  using SBoxes = std::array<std::array<std::uint32_t, kSBoxWords>, 4>;

  void KeySchedule();
  void EncipherStreamBlocks(std::uint8_t* data, std::size_t length) const;
  void DecipherStreamBlocks(std::uint8_t* data, std::size_t length) const;

  std::unique_ptr<PArray> P_;
  std::unique_ptr<SBoxes> S_;
};

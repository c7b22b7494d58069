// Whole-file encipherment in the tool's two layouts:
//  - whole: the text zero-padded to a multiple of 8 and enciphered, nothing
//    else (work STL, build file);
//  - trailer: the same, followed by a 4-byte trailer holding the number of
//    pad bytes (0-7) as a 32-bit little-endian value, so its first byte is
//    also the pad count as a signed byte (configuration files).
// Malformed input is reported through the result, never read past.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class CryptLayout { Whole, Trailer };

// Result codes of the CryptFile calls.
inline constexpr int kCryptOk = 0;
inline constexpr int kCryptMalformed = 1;  // input is not a file of the layout
inline constexpr int kCryptIoError = 2;    // a file could not be opened, read or written

struct CryptResult {
  int status = kCryptOk;
  std::string message;  // why it failed; empty on success

  bool ok() const { return status == kCryptOk; }
};

// Enciphers plain text into the layout under cipherKey (a key as
// UnScrambleKey builds it). Cannot fail for the buffer form.
CryptResult EncipherBuffer(const std::vector<std::uint8_t>& plain, CryptLayout layout,
                           const std::string& cipherKey, std::vector<std::uint8_t>& out);

// Deciphers a file image of the layout. Trailer: the text without its pad
// bytes. Whole: every deciphered byte, padding included (the layout does not
// record it).
CryptResult DecipherBuffer(const std::vector<std::uint8_t>& data, CryptLayout layout,
                           const std::string& cipherKey, std::vector<std::uint8_t>& out);

// Plain file input and output, all bytes.
CryptResult ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out);
CryptResult WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& data);

// Reads an enciphered file and returns its plain text; writes plain text as
// an enciphered file.
CryptResult ReadEncipheredFile(const std::string& path, CryptLayout layout,
                               const std::string& cipherKey, std::vector<std::uint8_t>& plain);
CryptResult WriteEncipheredFile(const std::string& path, const std::vector<std::uint8_t>& plain,
                                CryptLayout layout, const std::string& cipherKey);

// File to file.
CryptResult EncipherFile(const std::string& inPath, const std::string& outPath, CryptLayout layout,
                         const std::string& cipherKey);
CryptResult DecipherFile(const std::string& inPath, const std::string& outPath, CryptLayout layout,
                         const std::string& cipherKey);

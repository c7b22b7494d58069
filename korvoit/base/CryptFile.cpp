/*
 * Converts byte buffers and whole files between plain text and the two enciphered layouts. The
 * buffer calls do the cipher work, the byte calls do the file work, and the file-to-file calls
 * chain a read, a conversion and a write, handing back the first failure they meet. Each file is
 * held in memory as a whole, and no state is kept here between calls.
 */
#include "korvoit/base/CryptFile.h"

#include "korvoit/base/BlowFishEnc.h"
#include "korvoit/base/stdio_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// The failure messages in DecipherBuffer spell out 0..7 and 8 as text, so they have to change
// along with this value.
constexpr std::size_t kBlockSize = BlowFishEnc::kBlockSize;
// The trailer of the configuration layout: the pad count, 32-bit little-endian.
constexpr std::size_t kTrailerSize = 4;
// Padding fills a block at most up to its end, so it is never a whole block.
constexpr std::uint32_t kMaxPadCount = kBlockSize - 1;
// Files are read in pieces of this size; their length is not known up front
// for pipes and special files.
constexpr std::size_t kReadChunkSize = 64 * 1024;

using FilePtr = StdioFile;

CryptResult Failure(int status, std::string message) { return {status, std::move(message)}; }

// Reads errno, so it has to be called right after the failing library call, before another one can
// change it.
CryptResult SystemFailure(const char* what, const std::string& path) {
  return Failure(kCryptIoError, std::string(what) + " \"" + path + "\": " + std::strerror(errno));
}

// Puts the path in front of a failure from the buffer calls, which know no file name; a success
// passes through unchanged.
CryptResult WithPath(CryptResult result, const std::string& path) {
  if (!result.ok()) result.message = "\"" + path + "\": " + result.message;
  return result;
}

// Each byte is widened to 32 unsigned bits before its shift, so a top byte of 128 or more does not
// overflow a signed int.
std::uint32_t LoadTrailer(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

}  // namespace

// plain and out must be different vectors, because plain.size() is read again after out has grown
// by its padding.
CryptResult EncipherBuffer(const std::vector<std::uint8_t>& plain, CryptLayout layout,
                           const std::string& cipherKey, std::vector<std::uint8_t>& out) {
  BlowFishEnc cipher(cipherKey.c_str());
  out = plain;
  const std::size_t padded = cipher.encryptStream(out);
  if (layout == CryptLayout::Trailer) {
    const std::uint32_t pad = static_cast<std::uint32_t>(padded - plain.size());
    // Lowest byte first, as LoadTrailer reads it: 13 bytes of text are padded to 16, pad is 3, and
    // the trailer 3, 0, 0, 0 makes a file of 20 bytes.
    for (std::size_t i = 0; i < kTrailerSize; ++i)
      out.push_back(static_cast<std::uint8_t>(pad >> (8 * i)));
  }
  return {};
}

// All checks come before out is touched, so malformed input leaves it as it was.
CryptResult DecipherBuffer(const std::vector<std::uint8_t>& data, CryptLayout layout,
                           const std::string& cipherKey, std::vector<std::uint8_t>& out) {
  std::size_t textLength = data.size();
  std::uint32_t pad = 0;
  if (layout == CryptLayout::Trailer) {
    if (data.size() < kTrailerSize)
      return Failure(kCryptMalformed, "file of " + std::to_string(data.size()) +
                                          " bytes is shorter than its 4-byte trailer");
    textLength = data.size() - kTrailerSize;
    pad = LoadTrailer(data.data() + textLength);
    if (pad > kMaxPadCount)
      return Failure(kCryptMalformed,
                     "pad count " + std::to_string(pad) + " in the trailer is outside 0..7");
    // An empty ciphertext would pass the multiple-of-8 check below, and with a pad count of 3 the
    // final length 0 - 3 would wrap to a huge size.
    if (pad > textLength)
      return Failure(kCryptMalformed, "pad count " + std::to_string(pad) + " exceeds the " +
                                          std::to_string(textLength) + " bytes of ciphertext");
  }
  if (textLength % kBlockSize != 0)
    return Failure(kCryptMalformed,
                   "ciphertext length " + std::to_string(textLength) + " is not a multiple of 8");

  BlowFishEnc cipher(cipherKey.c_str());
  out.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(textLength));
  cipher.decryptStream(out);
  // In the whole layout pad is still 0 and nothing is cut; a 20-byte trailer file with pad 3 ends
  // as 16 - 3 = 13 bytes.
  out.resize(textLength - pad);
  return {};
}

CryptResult ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& out) {
  out.clear();
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) return SystemFailure("cannot open", path);
  std::vector<std::uint8_t> chunk(kReadChunkSize);
  for (;;) {
    const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file.get());
    out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    // A short count means end of file or an error, which ferror tells apart below. A file of
    // exactly 65536 bytes takes a second read that returns 0.
    if (got < chunk.size()) break;
  }
  if (std::ferror(file.get())) return SystemFailure("cannot read", path);
  return {};
}

CryptResult WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& data) {
  // Opening with "wb" empties an existing file at once, so a write that fails later does not leave
  // the old contents behind.
  FilePtr file(std::fopen(path.c_str(), "wb"));
  if (!file) return SystemFailure("cannot create", path);
  // Empty data skips fwrite and still leaves an empty file.
  if (!data.empty() && std::fwrite(data.data(), 1, data.size(), file.get()) != data.size())
    return SystemFailure("cannot write", path);
  // Buffered data reaches the file only on close, so its failure counts too.
  if (std::fclose(file.release()) != 0) return SystemFailure("cannot write", path);
  return {};
}

CryptResult ReadEncipheredFile(const std::string& path, CryptLayout layout,
                               const std::string& cipherKey, std::vector<std::uint8_t>& plain) {
  std::vector<std::uint8_t> data;
  CryptResult result = ReadFileBytes(path, data);
  // SystemFailure has already named the path, so this result is not passed through WithPath.
  if (!result.ok()) return result;
  return WithPath(DecipherBuffer(data, layout, cipherKey, plain), path);
}

CryptResult WriteEncipheredFile(const std::string& path, const std::vector<std::uint8_t>& plain,
                                CryptLayout layout, const std::string& cipherKey) {
  std::vector<std::uint8_t> data;
  CryptResult result = EncipherBuffer(plain, layout, cipherKey, data);
  if (!result.ok()) return result;
  return WriteFileBytes(path, data);
}

CryptResult EncipherFile(const std::string& inPath, const std::string& outPath, CryptLayout layout,
                         const std::string& cipherKey) {
  std::vector<std::uint8_t> plain;
  CryptResult result = ReadFileBytes(inPath, plain);
  if (!result.ok()) return result;
  // The input is fully read before the output is opened, so both paths may name the same file.
  return WriteEncipheredFile(outPath, plain, layout, cipherKey);
}

CryptResult DecipherFile(const std::string& inPath, const std::string& outPath, CryptLayout layout,
                         const std::string& cipherKey) {
  std::vector<std::uint8_t> plain;
  CryptResult result = ReadEncipheredFile(inPath, layout, cipherKey, plain);
  if (!result.ok()) return result;
  return WriteFileBytes(outPath, plain);
}

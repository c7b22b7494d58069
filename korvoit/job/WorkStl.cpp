/*
 * Builds the enciphered work STL in memory and reads it back in chunks. Image lays out the header,
 * the record count and zeroed room for the records, then enciphers the whole buffer in place.
 * Reader deciphers the head on construction, and next delivers records only if that succeeded.
 * Both rely on reads that start on cipher block boundaries.
 */
#include "korvoit/job/WorkStl.h"

#include "korvoit/job/BlowFishEnc.h"

#include <algorithm>
#include <cstring>

namespace korvoit::work_stl {

namespace {

constexpr std::uint64_t kBlock = BlowFishEnc::kBlockSize;
// Records whose bytes make whole cipher blocks: 4 x 50 = 200 = 25 x 8.
constexpr std::size_t kRecordsPerBlockRun = 4;
static_assert(kRecordsPerBlockRun * kRecordBytes % kBlock == 0);
static_assert(kHeadBytes % kBlock == 0);

}  // namespace

std::uint64_t FileBytes(std::uint64_t records) {
  return RoundUpToCipherBlock(kHeadBytes + kRecordBytes * records);
}

// header must supply kHeaderBytes bytes. The count is stored low byte first: 258 becomes 2, 1, 0,
// 0.
Image::Image(const char* header, std::uint32_t count)
    : count_(count), bytes_(FileBytes(count), 0) {
  std::memcpy(bytes_.data(), header, kHeaderBytes);
  for (int i = 0; i < 4; ++i)
    bytes_[kCountOffset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(count >> (8 * i));
}

// Works in place, so the records must be complete before the call, and a second call would
// encipher the ciphertext again.
void Image::encipher(const std::string& cipherKey) {
  BlowFishEnc cipher(cipherKey.c_str());
  cipher.encryptStream(bytes_);
}

Reader::Reader(const std::string& path, const std::string& cipherKey, std::size_t chunkRecords)
    : cipher_(std::make_unique<BlowFishEnc>(cipherKey.c_str())),
      in_(path, std::ios::binary),
      chunkRecords_((std::max<std::size_t>(chunkRecords, 1) + kRecordsPerBlockRun - 1) /
                    kRecordsPerBlockRun * kRecordsPerBlockRun) {
  if (!in_) return;
  in_.seekg(0, std::ios::end);
  // A failed tellg gives -1, which ends as kShortHead below.
  const std::streamoff size = in_.tellg();
  in_.seekg(0, std::ios::beg);
  if (size < static_cast<std::streamoff>(kHeadBytes) ||
      !in_.read(reinterpret_cast<char*>(head_), kHeadBytes)) {
    status_ = kShortHead;
    return;
  }
  cipher_->decryptStream(reinterpret_cast<const char*>(head_), kHeadBytes,
                         reinterpret_cast<char*>(head_));
  std::uint32_t count = 0;
  for (int i = 3; i >= 0; --i) count = count << 8 | head_[kCountOffset + static_cast<std::size_t>(i)];
  count_ = static_cast<std::int32_t>(count);
  // Whole records whose padded end lies within the file.
  auto n = static_cast<std::int64_t>((static_cast<std::uint64_t>(size) - kHeadBytes) / kRecordBytes);
  while (n > 0 && FileBytes(static_cast<std::uint64_t>(n)) > static_cast<std::uint64_t>(size)) --n;
  // Example: 150 bytes after the head hold three records, but their padded end needs 152, so two
  // fit.
  fit_ = n;
  status_ = kOk;
}

Reader::~Reader() = default;

// The records stay valid until the next call, which reuses the buffer. Only the last request may
// be no multiple of four: three records read 152 bytes, two of them beyond the third record, and a
// following read would start inside a record.
std::size_t Reader::next(std::size_t wanted, const unsigned char*& records) {
  if (status_ != kOk) return 0;
  const std::size_t n = std::min(wanted, chunkRecords_);
  const auto bytes = static_cast<std::size_t>(RoundUpToCipherBlock(kRecordBytes * n));
  if (chunk_.size() < bytes) chunk_.resize(RoundUpToCipherBlock(kRecordBytes * chunkRecords_));
  auto* data = reinterpret_cast<char*>(chunk_.data());
  if (!in_.read(data, static_cast<std::streamsize>(bytes))) return 0;
  cipher_->decryptStream(data, static_cast<int>(bytes), data);
  records = chunk_.data();
  return n;
}

}  // namespace korvoit::work_stl

#include "korvoit/base/WorkStl.h"

#include "korvoit/base/BlowFishEnc.h"
#include "platform/Foundation/PositionalIo.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvoit::work_stl {

namespace {

constexpr std::uint64_t kBlock = BlowFishEnc::kBlockSize;
// Records whose bytes make whole cipher blocks: 4 x 50 = 200 = 25 x 8.
constexpr std::size_t kRecordsPerBlockRun = 4;
static_assert(kRecordsPerBlockRun * kRecordBytes % kBlock == 0);
static_assert(kHeadBytes % kBlock == 0);

// Records one piece of an image fills and enciphers (200 KB): small enough
// that the pieces of a large model spread evenly over the threads, large
// enough that handing one out costs nothing beside its work. A multiple of
// kRecordsPerBlockRun, so that pieces end on block bounds.
constexpr std::size_t kImagePieceRecords = 4096;
static_assert(kImagePieceRecords % kRecordsPerBlockRun == 0);
// Fewest bytes a reader's piece reads and deciphers (about 0.3 ms of
// cipher): below that a piece is not worth a thread.
constexpr std::size_t kMinReadPieceBytes = 32768;

// Start of piece k of pieces over bytes (a multiple of the block): whole
// blocks, the pieces as even as that allows.
std::size_t PieceStart(std::size_t bytes, std::size_t pieces, std::size_t k) {
  return bytes / kBlock * k / pieces * kBlock;
}

// The stream calls change nothing in the cipher; they are only not marked
// const because of the interface they implement.
void DecipherInPlace(BlowFishEnc& cipher, unsigned char* data, std::size_t size) {
  auto* text = reinterpret_cast<char*>(data);
  cipher.decryptStream(text, static_cast<int>(size), text);
}

}  // namespace

std::uint64_t FileBytes(std::uint64_t records) {
  return RoundUpToCipherBlock(kHeadBytes + kRecordBytes * records);
}

Image::Image(const char* header, std::uint32_t count)
    : count_(count),
      size_(static_cast<std::size_t>(FileBytes(count))),
      bytes_(std::make_unique_for_overwrite<std::uint8_t[]>(size_)) {
  std::memcpy(header_, header, kHeaderBytes);
}

void Image::build(const std::string& cipherKey, const RecordFiller& fill, int threads,
                  const PieceDone& done) {
  std::uint8_t* file = bytes_.get();
  std::memcpy(file, header_, kHeaderBytes);
  std::memset(file + kHeaderBytes, 0, kCountOffset - kHeaderBytes);
  for (std::size_t i = 0; i < 4; ++i)
    file[kCountOffset + i] = static_cast<std::uint8_t>(count_ >> (8 * i));

  BlowFishEnc cipher(cipherKey.c_str());
  // Piece k takes the record runs [runs * k / pieces, runs * (k + 1) / pieces);
  // the first piece also the head, the last one the padding.
  const std::size_t runs = (std::size_t{count_} + kRecordsPerBlockRun - 1) / kRecordsPerBlockRun;
  const std::size_t pieces =
      std::max<std::size_t>(1, (count_ + kImagePieceRecords - 1) / kImagePieceRecords);
  const auto firstRecord = [&](std::size_t k) {
    return std::min<std::size_t>(runs * k / pieces * kRecordsPerBlockRun, count_);
  };
  TaskPool(threads).run(pieces, [&](std::size_t k) {
    const std::size_t first = firstRecord(k);
    const std::size_t last = firstRecord(k + 1);
    std::uint8_t* records = file + kHeadBytes + kRecordBytes * first;
    fill(first, last - first, records);
    const std::size_t from = k == 0 ? 0 : kHeadBytes + kRecordBytes * first;
    std::size_t to = kHeadBytes + kRecordBytes * last;
    if (k + 1 == pieces) {
      std::memset(file + to, 0, size_ - to);
      to = size_;
    }
    auto* text = reinterpret_cast<char*>(file + from);
    cipher.encryptStream(text, static_cast<int>(to - from), text);
    if (done) done(from, to - from);
  });
}

Reader::Reader(const std::string& path, const std::string& cipherKey, std::size_t chunkRecords,
               int threads, Pace pace)
    : cipher_(std::make_unique<BlowFishEnc>(cipherKey.c_str())),
      fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)),
      chunkRecords_((std::max<std::size_t>(chunkRecords, 1) + kRecordsPerBlockRun - 1) /
                    kRecordsPerBlockRun * kRecordsPerBlockRun),
      pool_(threads),
      pace_(pace) {
  if (fd_ < 0) return;
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || info.st_size < static_cast<off_t>(kHeadBytes) ||
      !Foundation::ReadFullyAt(fd_, head_, kHeadBytes, 0)) {
    status_ = kShortHead;
    return;
  }
  const auto size = static_cast<std::uint64_t>(info.st_size);
  DecipherInPlace(*cipher_, head_, kHeadBytes);
  std::uint32_t count = 0;
  for (int i = 3; i >= 0; --i)
    count = count << 8 | head_[kCountOffset + static_cast<std::size_t>(i)];
  count_ = static_cast<std::int32_t>(count);
  // Whole records whose padded end lies within the file.
  auto n = static_cast<std::int64_t>((size - kHeadBytes) / kRecordBytes);
  while (n > 0 && FileBytes(static_cast<std::uint64_t>(n)) > size) --n;
  fit_ = n;
  status_ = kOk;
}

Reader::~Reader() {
  if (aheadThread_.joinable()) aheadThread_.join();
  if (fd_ >= 0) ::close(fd_);
}

std::size_t Reader::chunkBytes() const { return PieceBytes(chunkRecords_); }

bool Reader::readChunk(std::uint8_t* chunk, std::size_t bytes, std::uint64_t offset) const {
  const std::size_t pieces = std::clamp<std::size_t>(bytes / kMinReadPieceBytes, 1,
                                                     static_cast<std::size_t>(pool_.threads()));
  std::atomic<bool> shortRead{false};
  pool_.run(pieces, [&](std::size_t k) {
    const std::size_t from = PieceStart(bytes, pieces, k);
    const std::size_t to = PieceStart(bytes, pieces, k + 1);
    unsigned char* piece = chunk + from;
    if (!Foundation::ReadFullyAt(fd_, piece, to - from, offset + from)) {
      shortRead = true;
      return;
    }
    DecipherInPlace(*cipher_, piece, to - from);
  });
  return !shortRead;
}

std::size_t Reader::PieceBytes(std::size_t n) {
  return static_cast<std::size_t>(RoundUpToCipherBlock(kRecordBytes * n));
}

bool Reader::readPiece(std::size_t first, std::size_t n, unsigned char* piece) const {
  if (status_ != kOk) return false;
  const std::size_t bytes = PieceBytes(n);
  const std::uint64_t offset = kHeadBytes + std::uint64_t{kRecordBytes} * first;
  if (!Foundation::ReadFullyAt(fd_, piece, bytes, offset)) return false;
  DecipherInPlace(*cipher_, piece, bytes);
  return true;
}

void Reader::readAhead(std::size_t records) {
  const std::size_t n = std::min(records, chunkRecords_);
  if (!ahead_) ahead_ = std::make_unique_for_overwrite<std::uint8_t[]>(chunkBytes());
  aheadOffset_ = offset_;
  aheadRecords_ = n;
  aheadRead_ = false;
  aheadFailure_ = nullptr;
  const std::size_t bytes = PieceBytes(n);
  try {
    aheadThread_ = std::thread([this, bytes] {
      try {
        aheadRead_ = readChunk(ahead_.get(), bytes, aheadOffset_);
      } catch (...) {
        aheadFailure_ = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had: the chunk is read when it is asked for.
    aheadRecords_ = 0;
  }
}

std::size_t Reader::next(std::size_t wanted, const unsigned char*& records) {
  if (status_ != kOk || failed_) return 0;
  const std::size_t n = std::min(wanted, chunkRecords_);
  const std::size_t bytes = PieceBytes(n);
  if (!chunk_) chunk_ = std::make_unique_for_overwrite<std::uint8_t[]>(chunkBytes());
  bool read = false;
  bool readAlready = false;
  if (aheadThread_.joinable()) {
    aheadThread_.join();
    if (aheadFailure_ != nullptr) std::rethrow_exception(std::exchange(aheadFailure_, nullptr));
    if (aheadOffset_ == offset_ && aheadRecords_ == n) {
      chunk_.swap(ahead_);
      read = aheadRead_;
      readAlready = true;
    }
  }
  if (!readAlready) read = readChunk(chunk_.get(), bytes, offset_);
  // Like a stream that has met the end of its file, a reader that came up
  // short reads nothing more.
  if (!read) {
    failed_ = true;
    return 0;
  }
  offset_ += bytes;
  if (pace_ == kNextChunkMeanwhile && pool_.threads() > 1 && wanted > n) readAhead(wanted - n);
  records = chunk_.get();
  return n;
}

}  // namespace korvoit::work_stl

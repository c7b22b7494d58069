// The enciphered work STL: the job runner writes one for every model, region
// finding and the slicer read it. This is the format's one description for
// all three. Layout: the 80-byte header text, 4 zero bytes, the triangle
// count (32-bit little-endian) at 84, then one 50-byte record per triangle
// from 88 (unit normal, three corners, 16-bit attribute; floats and the
// attribute little-endian), then zero padding to whole cipher blocks. The
// whole file is enciphered as one run of independent 8-byte blocks, so any
// run of whole blocks can be deciphered on its own.
//
// Both directions work the file in pieces of whole blocks on the task pool:
// the cipher is the bulk of the work, and a fresh buffer's pages are faulted
// in by the threads that fill them rather than all by one.
#pragma once

#include "korvoit/base/task_pool.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>

class BlowFishEnc;

namespace korvoit::work_stl {

inline constexpr std::size_t kHeaderBytes = 80;
inline constexpr std::size_t kCountOffset = 84;
inline constexpr std::size_t kHeadBytes = 88;
inline constexpr std::size_t kRecordBytes = 50;
// Within a record: the normal, the three corners (12 bytes each), the
// attribute.
inline constexpr std::size_t kNormalOffset = 0;
inline constexpr std::size_t kCornerOffset = 12;
inline constexpr std::size_t kAttributeOffset = 48;

// Bytes of the file of a work STL of so many records: the head and the
// records rounded up to whole cipher blocks.
std::uint64_t FileBytes(std::uint64_t records);

// A work STL as it is built: the whole file in memory, filled and enciphered
// piece by piece.
class Image {
 public:
  // Writes records [first, first + n) at records (kRecordBytes each, every
  // byte of them); called at once from several threads for different ranges.
  using RecordFiller =
      std::function<void(std::size_t first, std::size_t n, unsigned char* records)>;

  // header: kHeaderBytes bytes of text. Nothing is in the file until build().
  Image(const char* header, std::uint32_t count);

  std::uint32_t count() const { return count_; }
  // Writes the head, has fill write every record, zeroes the padding and
  // enciphers it all; data() is then the file. Pieces run on a pool of
  // threads threads; the bytes do not depend on it. An exception of fill
  // comes back here (the lowest piece's).
  // done, when given, is called with each piece [offset, offset + bytes) of
  // data() as soon as it is final, on the thread that made it (the pieces
  // cover the file once, in any order), so that it can be written out while
  // others are still being enciphered.
  using PieceDone = std::function<void(std::size_t offset, std::size_t bytes)>;
  void build(const std::string& cipherKey, const RecordFiller& fill,
             int threads = configured_thread_count(), const PieceDone& done = nullptr);
  const std::uint8_t* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }

 private:
  std::uint32_t count_;
  char header_[kHeaderBytes];
  std::size_t size_;
  std::unique_ptr<std::uint8_t[]> bytes_;
};

// Reads a work STL: the head when opened, then the records chunk by chunk,
// each read and deciphered in pieces on a pool of threads threads.
class Reader {
 public:
  enum Status { kOk = 0, kCannotOpen, kShortHead };
  // kNextChunkMeanwhile, for a caller that works on each chunk on its own
  // thread: with more than one thread, the chunk after the one handed out is
  // read while the caller works on it (a second chunk of memory), as long as
  // the caller goes on asking for the rest of what it asked for before.
  enum Pace { kChunkWhenAsked, kNextChunkMeanwhile };

  // chunkRecords: the most records one read takes, rounded up to a multiple
  // of 4 so that every chunk but the last is whole cipher blocks.
  Reader(const std::string& path, const std::string& cipherKey, std::size_t chunkRecords,
         int threads = configured_thread_count(), Pace pace = kChunkWhenAsked);
  ~Reader();
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  Status status() const { return status_; }
  // The header text (kHeaderBytes bytes).
  const unsigned char* header() const { return head_; }
  // The count as stored; nothing is sized by it before it is checked
  // against recordsThatFit().
  std::int32_t count() const { return count_; }
  // Whole records the file holds, with the padding that must follow them.
  std::int64_t recordsThatFit() const { return fit_; }

  // The next records, at most wanted and at most the chunk size: deciphered,
  // at records, valid until the next call. The last chunk of a file takes
  // its padding along. Returns how many; 0 when the file ends before them.
  std::size_t next(std::size_t wanted, const unsigned char*& records);

  // For a caller that reads the records in pieces of its own, several at
  // once on different threads, instead of by next(): reads and deciphers
  // records [first, first + n) into piece, which has room for PieceBytes(n).
  // first is a multiple of 4 (a cipher block bound); a piece ending on the
  // last record of the file takes its padding along. false when the file
  // ends before them or a read fails.
  bool readPiece(std::size_t first, std::size_t n, unsigned char* piece) const;
  static std::size_t PieceBytes(std::size_t n);

 private:
  // Reads and deciphers bytes at offset into chunk; false when the file ends
  // before them.
  bool readChunk(std::uint8_t* chunk, std::size_t bytes, std::uint64_t offset) const;
  // Starts reading the records after the ones just handed out.
  void readAhead(std::size_t records);
  std::size_t chunkBytes() const;

  Status status_ = kCannotOpen;
  std::unique_ptr<BlowFishEnc> cipher_;
  int fd_ = -1;
  std::uint64_t offset_ = kHeadBytes;  // of the next chunk in the file
  bool failed_ = false;                // a read came up short
  unsigned char head_[kHeadBytes] = {};
  std::int32_t count_ = 0;
  std::int64_t fit_ = 0;
  std::size_t chunkRecords_;
  TaskPool pool_;
  Pace pace_;
  // Taken when first needed and never zeroed: every chunk is read over it.
  std::unique_ptr<std::uint8_t[]> chunk_;
  // The chunk read ahead: its place, its size and how the reading went.
  std::unique_ptr<std::uint8_t[]> ahead_;
  std::uint64_t aheadOffset_ = 0;
  std::size_t aheadRecords_ = 0;
  bool aheadRead_ = false;
  std::exception_ptr aheadFailure_;
  std::thread aheadThread_;
};

}  // namespace korvoit::work_stl

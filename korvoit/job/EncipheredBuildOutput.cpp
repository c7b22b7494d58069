/*
 * Collects streamed text in one reused buffer and enciphers it there. Both overflow() and finish()
 * hand over through putBatch(), which advances the file offset. Without finish(), a partly filled
 * last batch is never put.
 */
#include "korvoit/job/EncipheredBuildOutput.h"

#include "korvoit/base/cipher_block.h"
#include "korvoit/base/task_pool.h"

#include <algorithm>

static_assert(EncipheredBuildOutput::kPieceBytes % kCipherBlockBytes == 0,
              "a piece is whole cipher blocks");

EncipheredBuildOutput::EncipheredBuildOutput(BlowFishEnc& cipher,
                                             const Velmora::StagedFile::PiecePut& put,
                                             std::string* plain)
    : cipher_(cipher),
      put_(put),
      plain_(plain),
      batch_(std::make_unique_for_overwrite<char[]>(kBatchBytes)) {
  setp(batch_.get(), batch_.get() + kBatchBytes);
}

EncipheredBuildOutput::int_type EncipheredBuildOutput::overflow(int_type c) {
  // After finish() the file is whole: what comes later fails the stream.
  if (finished_) return traits_type::eof();
  putBatch(kBatchBytes);
  setp(batch_.get(), batch_.get() + kBatchBytes);
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

void EncipheredBuildOutput::finish() {
  if (finished_) return;
  finished_ = true;
  const auto used = static_cast<std::size_t>(pptr() - pbase());
  // 13 bytes left become 16 with three zeros; they fit, as a batch is whole blocks.
  const std::size_t padded = RoundUpToCipherBlock(used);
  std::fill(batch_.get() + used, batch_.get() + padded, '\0');
  putBatch(padded);
  // With no put area, the next character goes to overflow(), which refuses it.
  setp(nullptr, nullptr);
}

void EncipheredBuildOutput::putBatch(std::size_t size) {
  if (size == 0) return;
  // Copied first, because enciphering overwrites the batch in place.
  if (plain_ != nullptr) plain_->append(batch_.get(), size);
  // Each 8-byte block is enciphered by itself, so the pieces go on the pool,
  // each to its own place in the file.
  const std::size_t pieces = (size + kPieceBytes - 1) / kPieceBytes;
  const korvoit::TaskPool pool(static_cast<int>(
      std::min<std::size_t>(pieces, static_cast<std::size_t>(korvoit::configured_thread_count()))));
  pool.run(pieces, [&](std::size_t i) {
    // For 100000 bytes there are two pieces: 61440 at 0 and the remaining 38560 at 61440.
    const std::size_t at = i * kPieceBytes;
    const std::size_t piece = std::min(kPieceBytes, size - at);
    char* data = batch_.get() + at;
    cipher_.encryptStream(data, static_cast<int>(piece), data);
    put_(data, piece, offset_ + at);
  });
  // Moved only after the run, as the pieces read it for their places.
  offset_ += size;
}

// The final build text on its way into the build file. The copy writes it as
// a stream; it is taken in batches of whole cipher pieces, each batch
// enciphered on the pool and put at its place in the file as soon as it is
// full. Only one batch is held, never the whole final text beside the
// generator's own (on a 100,000-triangle part that second text was 4 MB at
// the run's peak, and its pages were touched fresh).
//
// finish() zero-pads what is left to whole cipher blocks and puts it: the
// file holds exactly what the whole padded text enciphered at once gives.
#pragma once

#include "korvoit/base/BlowFishEnc.h"
#include "korvoit/base/file_replacing.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <streambuf>
#include <string>

class EncipheredBuildOutput : public std::streambuf {
 public:
  // The text is enciphered and put in pieces of this many bytes (a multiple
  // of the cipher's 8-byte block), on the pool 16 pieces at once.
  static constexpr std::size_t kPieceBytes = 61440;
  static constexpr std::size_t kBatchBytes = 16 * kPieceBytes;

  // plain, when given, receives the padded text as it was before it was
  // enciphered. cipher and put must outlive the output.
  EncipheredBuildOutput(BlowFishEnc& cipher, const Velmora::StagedFile::PiecePut& put,
                        std::string* plain = nullptr);
  EncipheredBuildOutput(const EncipheredBuildOutput&) = delete;
  EncipheredBuildOutput& operator=(const EncipheredBuildOutput&) = delete;

  // Pads, enciphers and puts the rest; a write after it fails the stream.
  void finish();
  // Bytes put so far (after finish(): the file's size).
  std::uint64_t bytesPut() const { return offset_; }

 protected:
  int_type overflow(int_type c) override;

 private:
  // Enciphers the batch's first size bytes (whole blocks) and puts them.
  void putBatch(std::size_t size);

  BlowFishEnc& cipher_;
  const Velmora::StagedFile::PiecePut& put_;
  std::string* plain_;
  // Written before it is read: not cleared when made.
  std::unique_ptr<char[]> batch_;
  std::uint64_t offset_ = 0;
  bool finished_ = false;
};

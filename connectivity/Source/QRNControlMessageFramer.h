// Cuts the byte stream of one printer's control connection into messages.
// The printer ends every message with one NUL byte and TCP may cut the stream
// anywhere, so the pieces are collected until messages are complete. Each
// printer object owns one framer; the dispatcher feeds it every chunk read on
// the printer's control connection and takes the complete messages back.
//
// A printer that keeps sending without a terminator cannot make the library
// hold more than kMaxOpenMessageBytes: past that the buffer is dropped, the
// error logged, and the feed reports kOverflow so that its caller closes the
// connection.
//
// Thread safety: every operation holds the framer's own (plain) mutex for its
// whole run and calls out only to log.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace VarEze {

class QRNControlMessageFramer {
 public:
  // 1 MiB: far more than any answer of the protocol, small enough that a
  // peer gone wrong cannot grow the buffer without end.
  static constexpr std::size_t kMaxOpenMessageBytes = std::size_t{1} << 20;

  static constexpr int kOpen = 0;
  static constexpr int kComplete = 1;
  static constexpr int kOverflow = -1;

  // `logTag` tags the lines; `handOverLabel` starts the INFO line of each
  // message handed over while the last one is still open.
  QRNControlMessageFramer(std::string logTag, std::string handOverLabel);

  // Stores one chunk. kComplete when the chunk ended with a NUL byte (every
  // buffered message is complete), kOpen when its last message is still
  // open, kOverflow when the open message grew past the limit and the buffer
  // was dropped.
  int UpdateRecvDataAndVerifyCompletion(const std::string& chunk);

  // Takes the complete messages out, in arrival order; an open last message
  // stays behind.
  std::vector<std::string> GetReceivedDataBuffer();

 private:
  void StorePiece(std::string piece, bool terminated);

  const std::string logTag_;
  const std::string handOverLabel_;
  std::mutex lock_;
  std::vector<std::string> messages_;
  bool lastOpen_ = false;
};

}  // namespace VarEze

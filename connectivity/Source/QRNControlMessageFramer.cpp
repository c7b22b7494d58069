#include "connectivity/Source/QRNControlMessageFramer.h"

#include "connectivity/Source/QRNLogger.h"

#include <utility>

namespace VarEze {

QRNControlMessageFramer::QRNControlMessageFramer(std::string logTag, std::string handOverLabel)
    : logTag_(std::move(logTag)), handOverLabel_(std::move(handOverLabel)) {}

void QRNControlMessageFramer::StorePiece(std::string piece, bool terminated) {
  if (lastOpen_ && !messages_.empty()) {
    messages_.back() += piece;
  } else {
    messages_.push_back(std::move(piece));
  }
  lastOpen_ = !terminated;
}

int QRNControlMessageFramer::UpdateRecvDataAndVerifyCompletion(const std::string& chunk) {
  const std::lock_guard<std::mutex> guard(lock_);
  // Every NUL ends a piece; the bytes after the last NUL form an open piece.
  // A chunk without any NUL is one open piece, even when empty.
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t end = chunk.find('\0'); end != std::string::npos;
       end = chunk.find('\0', start)) {
    pieces.push_back(chunk.substr(start, end - start));
    start = end + 1;
  }
  const bool sawTerminator = !pieces.empty();
  const bool endsOpen = chunk.empty() || chunk.back() != '\0';
  if (endsOpen) pieces.push_back(chunk.substr(start));

  for (std::size_t index = 0; index < pieces.size(); ++index) {
    const bool last = index + 1 == pieces.size();
    // Empty pieces in the middle are messages of their own (two NULs in a
    // row); an empty last piece adds nothing, unless the chunk has no NUL.
    if (last && pieces[index].empty() && sawTerminator) continue;
    StorePiece(std::move(pieces[index]), !(last && endsOpen));
  }
  lastOpen_ = endsOpen;

  if (lastOpen_ && !messages_.empty() && messages_.back().size() > kMaxOpenMessageBytes) {
    QRNLogger::LogToConsole(LogLevel::Error, logTag_,
                            "More than " + std::to_string(kMaxOpenMessageBytes) +
                                " bytes arrived without a message end; the received data is "
                                "dropped.");
    messages_.clear();
    lastOpen_ = false;
    return kOverflow;
  }
  return lastOpen_ ? kOpen : kComplete;
}

std::vector<std::string> QRNControlMessageFramer::GetReceivedDataBuffer() {
  const std::lock_guard<std::mutex> guard(lock_);
  std::vector<std::string> complete;
  if (!lastOpen_) {
    complete.swap(messages_);
    return complete;
  }
  while (messages_.size() > 1) {
    QRNLogger::LogToConsole(LogLevel::Info, logTag_, handOverLabel_ + messages_.front());
    complete.push_back(std::move(messages_.front()));
    messages_.erase(messages_.begin());
  }
  return complete;
}

}  // namespace VarEze

// A long text worked piece by piece on a pool: each piece is cut at a line
// end, worked on any thread, and then taken in text order, so that what the
// taking builds is what one pass over the text would build.
#pragma once

#include "korvoit/base/task_pool.h"

#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <string_view>

namespace kvf_text {

// Pieces are read this big, cut back to their last line end (a longer line
// makes its piece longer).
inline constexpr std::size_t kPieceBytes = 64 * 1024;

// Pieces worked at once per pool thread: enough that the threads need not
// wait for the taking, few enough to bound the memory the pieces take.
inline constexpr std::size_t kPiecesPerThread = 2;

// The number of slots WorkPiecesInOrder uses on pool (window below).
std::size_t PieceSlots(const korvoit::TaskPool& pool);

// Reads text from its read position to its end in pieces and calls
// work(piece, slot) for each on the pool's threads (in any order, at most
// PieceSlots(pool) pieces ahead of the oldest one not yet taken), then
// take(slot) for each in text order, one at a time, on whichever thread
// finished the piece it waited for. slot (below PieceSlots(pool)) names
// where work leaves its result for take: a slot is not reused before its
// piece is taken. A failure in work or take stops the reading and is
// rethrown once the running pieces end. With one thread everything runs on
// the caller, piece after piece.
void WorkPiecesInOrder(std::istream& text, const korvoit::TaskPool& pool,
                       const std::function<void(std::string_view, std::size_t)>& work,
                       const std::function<void(std::size_t)>& take);

// Calls f with every line of a piece of text that ends with a whole line
// (or with the end of the text): every line ended by "\n", and a last
// unended one unless it is empty, as a line-by-line read takes them. A "\r"
// before the "\n" is not part of the line.
template <class F>
void ForEachLine(std::string_view piece, F&& f) {
  std::size_t at = 0;
  while (at < piece.size()) {
    std::size_t end = piece.find('\n', at);
    if (end == std::string_view::npos) end = piece.size();
    std::string_view line = piece.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    f(line);
    at = end + 1;
  }
}

}  // namespace kvf_text

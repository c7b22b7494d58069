#include "korvoit/job/TextPieces.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace kvf_text {
namespace {

// Reads the next piece of text into piece: kPieceBytes after what carry
// held, cut back to the last line end, the rest kept in carry for the next
// piece; a line longer than a piece is read on until it ends. atEnd is set
// once the text is read to its end (the piece then ends with the text).
void ReadPiece(std::istream& text, std::string& piece, std::string& carry, bool& atEnd) {
  for (;;) {
    piece.swap(carry);
    carry.clear();
    const std::size_t had = piece.size();
    piece.resize(had + kPieceBytes);
    text.read(piece.data() + had, static_cast<std::streamsize>(kPieceBytes));
    const auto got = static_cast<std::size_t>(text.gcount());
    piece.resize(had + got);
    if (got < kPieceBytes) {
      atEnd = true;
      return;
    }
    const std::size_t cut = piece.rfind('\n');
    if (cut == std::string::npos) {
      carry.swap(piece);  // one line longer than a piece: read on
      continue;
    }
    carry.assign(piece, cut + 1, std::string::npos);
    piece.resize(cut + 1);
    return;
  }
}

}  // namespace

std::size_t PieceSlots(const korvoit::TaskPool& pool) {
  return kPiecesPerThread * static_cast<std::size_t>(pool.threads());
}

void WorkPiecesInOrder(std::istream& text, const korvoit::TaskPool& pool,
                       const std::function<void(std::string_view, std::size_t)>& work,
                       const std::function<void(std::size_t)>& take) {
  const std::size_t slots = PieceSlots(pool);
  std::vector<std::string> pieces(slots);
  std::vector<char> worked(slots, 0);  // the slot's piece is worked and not yet taken
  std::string carry;                   // the start of a line cut by a piece's end
  std::mutex mutex;
  std::condition_variable slotFreed;
  std::size_t read = 0;   // pieces read so far
  std::size_t taken = 0;  // pieces taken so far
  bool atEnd = false;
  bool taking = false;  // a thread is taking pieces
  bool failed = false;

  // Every thread reads a piece, works it, and takes the pieces that are
  // ready in order unless another thread is taking them already; a thread
  // waits only while every slot holds a piece not yet taken, which the
  // threads working those pieces free, so the pieces always move on.
  const auto worker = [&](std::size_t) {
    try {
      std::unique_lock<std::mutex> lock(mutex);
      for (;;) {
        slotFreed.wait(lock, [&] { return failed || atEnd || read < taken + slots; });
        if (failed || atEnd) return;
        const std::size_t slot = read % slots;
        ReadPiece(text, pieces[slot], carry, atEnd);
        ++read;
        lock.unlock();
        work(pieces[slot], slot);
        lock.lock();
        worked[slot] = 1;
        if (taking) continue;
        taking = true;
        while (!failed && taken < read && worked[taken % slots]) {
          const std::size_t next = taken % slots;
          lock.unlock();
          take(next);
          lock.lock();
          worked[next] = 0;
          ++taken;
          slotFreed.notify_all();
        }
        taking = false;
      }
    } catch (...) {
      {
        const std::lock_guard<std::mutex> lock(mutex);
        failed = true;
      }
      slotFreed.notify_all();
      throw;
    }
  };
  pool.run(static_cast<std::size_t>(pool.threads()), worker);
}

}  // namespace kvf_text

#include "korvoit/job/TextPieces.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace text_pieces_test {

// The lines as a line-by-line read takes them (one "\r" before the "\n"
// dropped, a last empty unended line not a line).
std::vector<std::string> ReadLines(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Lines around the piece ends: one ends exactly at a piece's end (with
// "\r\n"), one with a key crosses it, one is longer than two pieces; some
// end with "\r\n", one is empty, and the last has no end.
std::string PieceEdgeText() {
  std::string text;
  bool edgeDone = false;
  for (int i = 0; text.size() < 5 * kvf_text::kPieceBytes; ++i) {
    const std::size_t piece = text.size() / kvf_text::kPieceBytes;
    const std::size_t toEdge = kvf_text::kPieceBytes - text.size() % kvf_text::kPieceBytes;
    if (toEdge > 40) edgeDone = false;
    if (toEdge <= 40 && !edgeDone && piece % 3 == 0) {
      text += std::string(toEdge - 2, 'e') + "\r\n";
      edgeDone = true;
    } else if (toEdge <= 40 && !edgeDone && piece % 3 == 1) {
      text += std::string(toEdge - 6, 'c') + "^LayerTime: 1.5\n";
      edgeDone = true;
    } else {
      text += "G1 X" + std::to_string(i) + (i % 3 ? " Y1\n" : " Y2\r\n");
    }
    if (i == 40) text += "\n" + std::string(2 * kvf_text::kPieceBytes + 5, 'L') + "\r\n";
  }
  return text + "M107";
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::vector<std::string> LinesInPieces(const std::string& text, int threads) {
  const korvoit::TaskPool pool(threads);
  std::vector<std::vector<std::string>> slots(kvf_text::PieceSlots(pool));
  std::vector<std::string> lines;
  std::istringstream in(text);
  kvf_text::WorkPiecesInOrder(
      in, pool,
      [&](std::string_view piece, std::size_t slot) {
        slots[slot].clear();
        kvf_text::ForEachLine(piece,
                              [&](std::string_view line) { slots[slot].emplace_back(line); });
      },
      [&](std::size_t slot) { lines.insert(lines.end(), slots[slot].begin(), slots[slot].end()); });
  return lines;
}

TEST(TextPieces, PiecesGiveTheLinesOfALineByLineRead) {
  for (const std::string& text : {PieceEdgeText(), PieceEdgeText() + "\n", std::string(),
                                  std::string("\n\r\n"), std::string("one line")}) {
    const std::vector<std::string> expected = ReadLines(text);
    for (int threads : {1, 4}) {
      SCOPED_TRACE(std::to_string(text.size()) + " bytes, " + std::to_string(threads) + " threads");
      EXPECT_EQ(LinesInPieces(text, threads), expected);
    }
  }
}

// A failure in the work of a piece or in taking one comes back to the
// caller, no thread is left waiting, and only pieces before the failed one
// were taken, in order (all of them when taking failed).
TEST(TextPieces, AFailureStopsThePiecesAndIsRethrown) {
  const std::string text = PieceEdgeText() + PieceEdgeText();
  const std::string bad = "G1 X9000 ";
  for (bool inTake : {false, true}) {
    for (int threads : {1, 4}) {
      SCOPED_TRACE(std::string(inTake ? "take" : "work") + ", " + std::to_string(threads));
      const korvoit::TaskPool pool(threads);
      std::vector<std::string> pieces(kvf_text::PieceSlots(pool));
      std::vector<std::string> taken;
      std::istringstream in(text);
      EXPECT_THROW(kvf_text::WorkPiecesInOrder(
                       in, pool,
                       [&](std::string_view piece, std::size_t slot) {
                         pieces[slot] = std::string(piece);
                         if (!inTake && Contains(piece, bad)) throw std::runtime_error("work");
                       },
                       [&](std::size_t slot) {
                         if (inTake && Contains(pieces[slot], bad))
                           throw std::runtime_error("take");
                         taken.push_back(pieces[slot]);
                       }),
                   std::runtime_error);
      std::string before;
      for (const std::string& piece : taken) before += piece;
      EXPECT_EQ(before, text.substr(0, before.size()));
      EXPECT_FALSE(Contains(before, bad));
      if (inTake) {
        EXPECT_TRUE(Contains(text.substr(0, before.size() + kvf_text::kPieceBytes), bad));
      }
    }
  }
}

}  // namespace text_pieces_test

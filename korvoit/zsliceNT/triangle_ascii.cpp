/*
 * Parses ASCII STL text one facet at a time. next_line splits the stream into lower-case words and
 * counts lines; read_facet checks those words against the fixed sequence of a facet, using expect
 * for the key words and numbers for the coordinates. They share words_, which holds the latest
 * line until the next read, so numbers must be taken before reading on. Malformed input goes to
 * errexit with the line number, while the end of the solid is an ordinary return value.
 */
#include "korvoit/zsliceNT/triangle_ascii.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/triangle.h"

namespace {

// The end-of-file mark some old text editors leave at the end of a file.
constexpr int kEndOfFileByte = 26;

// The bounds test lets callers ask for a second word on a line that has only one.
bool is(const std::vector<std::string>& words, std::size_t i, const char* word) {
  return i < words.size() && words[i] == word;
}

}  // namespace

ASCII_FACET_READER::ASCII_FACET_READER(STREAM* stream) : stream_(stream) {}

bool ASCII_FACET_READER::next_line(std::vector<std::string>& words) {
  FILE* file = stream_ != nullptr ? stream_->file : nullptr;
  // A missing stream or file reads as end of file, so the first read_facet reports it as empty
  // input.
  if (file == nullptr) return false;
  for (;;) {
    words.clear();
    int c = std::getc(file);
    if (c == EOF || c == kEndOfFileByte) return false;
    // Blank lines are counted too, which keeps the number in step with a text editor.
    ++line_;
    int length = 0;
    std::string word;
    for (; c != EOF && c != '\n' && c != kEndOfFileByte; c = std::getc(file)) {
      if (++length > kMaxLineLength) {
        errexit("ERROR #3013:  Line %d is longer than %d characters", line_, kMaxLineLength);
      }
      if (std::isspace(c) != 0) {
        if (!word.empty()) words.push_back(strlwr(word));
        word.clear();
      } else {
        word.push_back(static_cast<char>(c));
      }
    }
    if (!word.empty()) words.push_back(strlwr(word));
    // Text before the mark still counts as a line; putting the mark back makes the next call meet
    // it first and report the end.
    if (c == kEndOfFileByte) std::ungetc(c, file);
    if (!words.empty()) return true;
  }
}

bool ASCII_FACET_READER::numbers(const std::vector<std::string>& words, std::size_t first,
                                 double out[3]) {
  // An exact count also rejects extra words: "vertex 1 2 3 4" has five where four are required.
  if (words.size() != first + 3) return false;
  for (int k = 0; k < 3; ++k) {
    const std::string& text = words[first + k];
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // A number must be the whole word and fit the facet's floats.
    if (end != text.c_str() + text.size() || errno == ERANGE || !std::isfinite(v) ||
        std::fabs(v) > FLT_MAX) {
      return false;
    }
    // Rounding to float gives the precision a binary facet record carries.
    out[k] = static_cast<float>(v);
  }
  return true;
}

void ASCII_FACET_READER::expect(const char* word, const char* second, const char* failure) {
  // The line that could not be read was not counted, hence the + 1.
  if (!next_line(words_)) errexit("ERROR #3009:  Unexpected end of file on line %d", line_ + 1);
  const bool matched = is(words_, 0, word) && (second == nullptr || is(words_, 1, second));
  if (!matched) errexit(failure, line_);
}

int ASCII_FACET_READER::read_facet(double points[3][3]) {
  // Once the solid has ended, further calls return 0 without touching the stream.
  if (ended_) return 0;
  if (!started_) {
    if (!next_line(words_)) {
      errexit("ERROR #3002:  Input file \"%s\" is empty",
              stream_ != nullptr ? stream_->name.c_str() : "");
    }
    // Only the first word is tested, so a name after it is accepted and ignored.
    if (!is(words_, 0, "solid")) errexit("ERROR #3003:  solid missing on line %d", line_);
    started_ = true;
  }

  if (!next_line(words_)) errexit("ERROR #3009:  Unexpected end of file on line %d", line_ + 1);
  if (is(words_, 0, "endsolid") || (is(words_, 0, "end") && is(words_, 1, "solid"))) {
    ended_ = true;
    return 0;
  }
  if (!is(words_, 0, "facet") || !is(words_, 1, "normal")) {
    errexit("ERROR #3004:  facet normal missing on line %d", line_);
  }
  double normal[3];  // not used: the slicer computes its own from the vertices
  if (!numbers(words_, 2, normal)) errexit("ERROR #3005:  Bad facet normal on line %d", line_);

  expect("outer", "loop", "ERROR #3006:  outer loop missing on line %d");
  for (int i = 0; i < 3; ++i) {
    expect("vertex", nullptr, "ERROR #3007:  vertex missing on line %d");
    if (!numbers(words_, 1, points[i])) errexit("ERROR #3008:  Bad vertex on line %d", line_);
  }
  expect("endloop", nullptr, "ERROR #3010:  endloop missing on line %d");
  expect("endfacet", nullptr, "ERROR #3011:  endfacet missing on line %d");
  return 1;
}

std::unique_ptr<TRIANGLE> ASCII_FACET_READER::read_triangle() {
  double points[3][3];
  // On 0 the points were never filled, so no triangle may be built from them.
  if (read_facet(points) == 0) return nullptr;
  return TRIANGLE::build_triangle(points, 0);
}

// Reader of ASCII STL facets for the layer slicer: a "solid" line, then per
// facet "facet normal nx ny nz", "outer loop", three "vertex x y z" lines,
// "endloop" and "endfacet", and "endsolid" (or the words "end solid") at the
// end. Key words are matched regardless of case and blank lines are passed
// over. No slicing flow reads ASCII input (the work STL is binary); the
// reader stands beside the binary facet reader of triangle.h.
//
// Every line is read into a bounded buffer and every number must be a whole
// finite single-precision value: a malformed line ends the run (errexit)
// with its line number.
#pragma once

#include <memory>
#include <string>
#include <vector>

class STREAM;
class TRIANGLE;

class ASCII_FACET_READER {
 public:
  // Longest line accepted, line end excluded.
  static constexpr int kMaxLineLength = 1023;

  // Reads from stream (opened for reading, not owned) from its current
  // position.
  explicit ASCII_FACET_READER(STREAM* stream);

  // 1 and the next facet's three vertices (CAD units, file order) in points;
  // 0 once the solid has ended. A file without any text ends the run with
  // #3002, a malformed or missing line with #3003 to #3011 and a line longer
  // than kMaxLineLength with #3013.
  int read_facet(double points[3][3]);
  // The next facet as a triangle of the run (see TRIANGLE::build_triangle),
  // attribute 0; null once the solid has ended.
  std::unique_ptr<TRIANGLE> read_triangle();

  // Lines read so far.
  int line() const { return line_; }

 private:
  // The words of the next line that holds any; false at the end of the file.
  bool next_line(std::vector<std::string>& words);
  // Three numbers from words[first..first+2]; false unless there are exactly
  // that many words and each is a whole finite float.
  static bool numbers(const std::vector<std::string>& words, std::size_t first, double out[3]);
  void expect(const char* word, const char* second, const char* failure);

  STREAM* stream_;
  int line_ = 0;
  bool started_ = false;
  bool ended_ = false;
  std::vector<std::string> words_;
};

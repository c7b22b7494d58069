// A named stdio file of the slicer's readers and writers that remembers its
// direction, its text or binary format and its byte order, and can be turned
// around from writing to reading (how the part's intermediate triangle file
// is read back). Also the small byte-order and string helpers they share.
//
// Ownership: a STREAM owns its file (closed by the destructor unless it is
// standard input, output or error). The file may be null when opening failed;
// users test it, and the reads below then report nothing read.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// STREAM::format values.
inline constexpr int STREAM_FORMAT_UNKNOWN = 0;
inline constexpr int STREAM_FORMAT_ASCII = 1;
inline constexpr int STREAM_FORMAT_BINARY = 2;

class STREAM {
 public:
  std::string name;  // the path as given; empty for a stream made without one
  int format;        // STREAM_FORMAT_*
  int count = 0;     // shown by the dump
  int byteorder;     // non-zero: values read through fread_ with swap are byte-reversed
  FILE* file = nullptr;
  int read;  // 1 open for reading, 0 for writing

  // Opens path for reading (read non-zero) or writing. Reading with format
  // STREAM_FORMAT_UNKNOWN looks at the first bytes of the file to choose
  // text or binary. Writing to "stdout" (any case) uses standard output. An
  // empty path makes a stream without a file.
  STREAM(std::string_view path, int read, int format, int byteorder);
  ~STREAM();
  STREAM(const STREAM&) = delete;
  STREAM& operator=(const STREAM&) = delete;

  // fread of count elements of size bytes; with swap set and all count
  // elements read, the bytes of each element (size > 1) are reversed.
  // Returns the number of elements read (0 without a file).
  std::size_t fread_(void* buffer, std::size_t size, std::size_t count, int swap);

  // Reopens the file in the other direction: a written file is read from its
  // start, a read one is truncated for writing. Ends the run (#2014, #2015)
  // for a stream without a file or on a standard stream.
  void rewind_stream();

  // Reads one line into buffer without its leading and trailing white space.
  // A blank line gives an empty text. Returns &buffer, or null at the end of
  // the file (or at the end-of-file byte 26) before any text.
  std::string* read_line(std::string& buffer);

  // Reads one word into buffer: white space and comments (from a slash and
  // star to the next star and slash, or from two slashes to the end of the
  // line) are skipped; a backslash keeps the character after it in the word,
  // white space included. Every line feed passed is counted in count.
  // Returns &buffer, or null at the end of the file before any word.
  std::string* read_word(std::string& buffer);

  // Debug text through dump().
  void dump_stream() const;

 private:
  bool is_standard() const;
};

// A copy of text (empty for null).
std::string strget(const char* text);

// Lower-cases the ASCII letters of text in place; returns text.
std::string& strlwr(std::string& text);

// Reverses the bytes of each of count elements of size bytes in place.
// Returns 1.
int AndSwap(void* data, std::size_t size, std::size_t count);

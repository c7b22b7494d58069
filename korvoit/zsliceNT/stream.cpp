/*
 * Opens, reads, turns round and closes the slicer's files through stdio, with byte-swapping and
 * string helpers beside it. The constructor settles name, format and direction, and rewind_stream
 * relies on all three when it reopens. A failed open leaves a null file, which the read methods
 * report as nothing read, while rewind_stream ends the run. read_line and read_word take
 * characters from the same file position, but only read_word counts line feeds.
 */
#include "korvoit/zsliceNT/stream.h"

#include <strings.h>
#include <algorithm>
#include <cctype>
#include <cstdint>

#include "korvoit/zsliceNT/errexit.h"

namespace {

// A text file has no byte with the high bit set in its first 2,304 bytes;
// that is far enough into a binary STL to reach its packed float data.
constexpr std::size_t kFormatProbeBytes = 2304;
// The end-of-file mark some old text editors leave at the end of a file.
constexpr int kEndOfFileByte = 26;

int probe_format(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return STREAM_FORMAT_UNKNOWN;
  unsigned char bytes[kFormatProbeBytes];
  const std::size_t n = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  // One byte with the high bit set is enough for binary; an empty file has none and counts as
  // text.
  const bool binary =
      std::any_of(bytes, bytes + n, [](unsigned char b) { return (b & 0x80) != 0; });
  return binary ? STREAM_FORMAT_BINARY : STREAM_FORMAT_ASCII;
}

// Stops at the line feed so that read_line can tell a blank line from leading space.
bool is_space_not_newline(int c) { return c != '\n' && c != EOF && std::isspace(c) != 0; }

}  // namespace

STREAM::STREAM(std::string_view path, int read_, int format_, int byteorder_)
    : name(path), format(format_), byteorder(byteorder_), read(read_) {
  if (name.empty()) return;
  if (read != 0) {
    // The probe closes its own handle, so the open below starts at byte 0 in the chosen mode.
    if (format == STREAM_FORMAT_UNKNOWN) format = probe_format(name);
    file = std::fopen(name.c_str(), format == STREAM_FORMAT_ASCII ? "r" : "rb");
  } else if (strcasecmp(name.c_str(), "stdout") == 0) {
    file = stdout;
  } else {
    file = std::fopen(name.c_str(), format == STREAM_FORMAT_ASCII ? "w" : "wb");
  }
}

STREAM::~STREAM() {
  if (file != nullptr && !is_standard()) std::fclose(file);
}

bool STREAM::is_standard() const { return file == stdin || file == stdout || file == stderr; }

std::size_t STREAM::fread_(void* buffer, std::size_t size, std::size_t n, int swap) {
  if (file == nullptr) return 0;
  const std::size_t got = std::fread(buffer, size, n, file);
  // A short read is left unswapped, so callers must check the returned count before using the
  // data.
  if (swap != 0 && got == n && size > 1) AndSwap(buffer, size, n);
  return got;
}

void STREAM::rewind_stream() {
  if (file == nullptr) errexit("ERROR #2014:  Attemp to rewind nonfile \"%s\"", name.c_str());
  if (is_standard()) errexit("ERROR #2015:  Attempt to rewind \"%s\"", name.c_str());
  std::fclose(file);
  const bool text = format == STREAM_FORMAT_ASCII;
  // read still holds the old direction here: non-zero reopens for writing and empties the file, 0
  // reopens for reading.
  if (read != 0)
    file = std::fopen(name.c_str(), text ? "w" : "wb");
  else
    file = std::fopen(name.c_str(), text ? "r" : "rb");
  read = read != 0 ? 0 : 1;
}

std::string* STREAM::read_line(std::string& buffer) {
  buffer.clear();
  if (file == nullptr) return nullptr;
  int c = std::getc(file);
  while (is_space_not_newline(c)) c = std::getc(file);
  if (c == EOF || c == kEndOfFileByte) return nullptr;
  // The line feed or byte 26 that stops this loop is consumed, so the next call starts after it.
  while (c != EOF && c != '\n' && c != kEndOfFileByte) {
    buffer.push_back(static_cast<char>(c));
    c = std::getc(file);
  }
  // Also drops the carriage return of a line that ends in CR LF.
  while (!buffer.empty() && std::isspace(static_cast<unsigned char>(buffer.back())) != 0) {
    buffer.pop_back();
  }
  return &buffer;
}

std::string* STREAM::read_word(std::string& buffer) {
  buffer.clear();
  if (file == nullptr) return nullptr;
  const auto next = [this] {
    const int c = std::getc(file);
    if (c == '\n') ++count;
    return c;
  };
  int c = next();
  for (;;) {
    while (c != EOF && std::isspace(c) != 0) c = next();
    // Comments are recognised only before a word starts; two slashes inside a word belong to it.
    if (c != '/') break;
    const int after = next();
    if (after == '/') {  // to the end of the line
      while (c != EOF && c != '\n') c = next();
    } else if (after == '*') {  // to the closing star and slash
      // Starting at 0 keeps the opening star from closing the comment, so slash, star, slash stays
      // open.
      int previous = 0;
      c = next();
      while (c != EOF && !(previous == '*' && c == '/')) {
        previous = c;
        c = next();
      }
      if (c != EOF) c = next();
    } else {  // a lone slash starts a word
      buffer.push_back('/');
      c = after;
      break;
    }
  }
  if (c == EOF && buffer.empty()) return nullptr;
  while (c != EOF && std::isspace(c) == 0) {
    if (c == '\\') {
      c = next();
      if (c == EOF) break;
    }
    buffer.push_back(static_cast<char>(c));
    c = next();
  }
  return &buffer;
}

void STREAM::dump_stream() const {
  dump("STREAM %08lx:\n", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(this)));
  dump("name=%s\n", name.c_str());
  dump("file=%lx\n", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(file)));
  dump("read=%s\n", read == 1 ? "true" : read == 0 ? "false" : "?");
  dump("format=%s\n", format == STREAM_FORMAT_ASCII    ? "ascii"
                      : format == STREAM_FORMAT_BINARY ? "binary"
                                                       : "?");
  dump("byteorder=%d\n", byteorder);
  dump("count=%d\n", count);
}

std::string strget(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

std::string& strlwr(std::string& text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

int AndSwap(void* data, std::size_t size, std::size_t count) {
  auto* bytes = static_cast<unsigned char*>(data);
  // With size 4, bytes 1 2 3 4 become 4 3 2 1; the order of the elements stays.
  for (std::size_t i = 0; i < count; ++i) std::reverse(bytes + i * size, bytes + (i + 1) * size);
  return 1;
}

// A stdio stream that closes itself: the one file handle of the slicing tool
// for streams opened with fopen (tmpfile, fdopen, ...), closed when it goes
// out of scope unless released.
#pragma once

#include <cstdio>
#include <memory>

struct StdioCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using StdioFile = std::unique_ptr<std::FILE, StdioCloser>;

// KORVOIT_THREADS set for the life of an object, then put back: the task
// pool reads it on every call.
#pragma once

#include <cstdlib>
#include <string>

namespace korvoit_test {

class ScopedThreadCount {
 public:
  explicit ScopedThreadCount(const char* count) {
    const char* old = std::getenv("KORVOIT_THREADS");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("KORVOIT_THREADS", count, 1);
  }
  ~ScopedThreadCount() {
    if (had_)
      setenv("KORVOIT_THREADS", old_.c_str(), 1);
    else
      unsetenv("KORVOIT_THREADS");
  }
  ScopedThreadCount(const ScopedThreadCount&) = delete;
  ScopedThreadCount& operator=(const ScopedThreadCount&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

}  // namespace korvoit_test

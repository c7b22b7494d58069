// A fresh process-wide state for every slicer test: the slicer's record and
// the polygon engine's are put back to their start values (a run still going
// is joined first).
#pragma once

#include <cstdlib>
#include <string>

#include "korvoit/zsliceNT/polygon_state.h"
#include "korvoit/zsliceNT/slicer_state.h"

namespace slice_test {

inline void ResetSlicerState() {
  korvoit::slicer::state() = korvoit::slicer::State();
  korvoit::polygon::state() = korvoit::polygon::State();
}

// KORVOIT_THREADS set to count for the life of the object, then put back.
class ScopedThreadCount {
 public:
  explicit ScopedThreadCount(const char* count) {
    const char* old = std::getenv("KORVOIT_THREADS");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("KORVOIT_THREADS", count, 1);
  }
  ~ScopedThreadCount() {
    if (had_) setenv("KORVOIT_THREADS", old_.c_str(), 1);
    else unsetenv("KORVOIT_THREADS");
  }
  ScopedThreadCount(const ScopedThreadCount&) = delete;
  ScopedThreadCount& operator=(const ScopedThreadCount&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

}  // namespace slice_test

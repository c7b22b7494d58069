// A fresh process-wide state for every slicer test: the slicer's record and
// the polygon engine's are put back to their start values (a run still going
// is joined first).
#pragma once

#include "korvoit/zsliceNT/polygon_state.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "tests/korvoit/scoped_thread_count.h"

namespace slice_test {

inline void ResetSlicerState() {
  korvoit::slicer::state() = korvoit::slicer::State();
  korvoit::polygon::state() = korvoit::polygon::State();
}

using korvoit_test::ScopedThreadCount;

}  // namespace slice_test

// Process-wide state of the layer slicer that is not owned by one class, kept
// in one place so tests can put it back to its start values.
#pragma once

#include <atomic>

// Request to stop the current run (0 or 1): set by the abort call on one
// thread, polled by the run at every layer and between its stages.
extern std::atomic<int> abortZslice;
// Result of the last run: the run driver's value, or -1 after the abort path.
extern std::atomic<int> sliceReturnStatus;
// Layers sliced so far in the current or last run (progress).
extern std::atomic<int> layercount;

// Puts every process-wide value of the layer slicer back to its start value.
// Each unit with process-wide state adds its own reset call here. For tests
// only.
void ResetSlicerGlobalsForTest();

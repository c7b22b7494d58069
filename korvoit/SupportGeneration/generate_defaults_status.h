// The process-wide run state of the support generation stage: its progress,
// the abort request and the report-status flag. They live apart from the
// stage itself so that resetting them (ResetGenerateDefaultsForTest) does
// not pull the whole stage into everything that links the reset.
#pragma once

#include <atomic>

// Percent of regions started in the running (or last) run.
extern std::atomic<double> GenDefaultsProgress;
// Non-zero: the region loop stops before the next region. Never cleared by
// a run.
extern std::atomic<unsigned char> abortGenDefaults;
// Set by "-reportstatus"; never cleared by a run.
extern std::atomic<int> gen_defaults_reportstatus;

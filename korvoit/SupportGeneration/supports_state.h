// The process-wide state of support generation: the stage parameter set of
// the latest run, the progress, the abort request and the report-status
// flag. One record, reset by assigning a fresh one (state() = State{}).
// What support generation shares with region finding (the part's solid,
// grid size, units, "-debug" and "-verbose") lives in region_finding_state.h
// and mesh_state.h.
#pragma once

#include "korvoit/SupportGeneration/assignable_atomic.h"
#include "korvoit/SupportGeneration/parameters.h"

namespace korvoit::supports {

struct State {
  // The stage parameter set of the latest run: the parameter defaults, then
  // every value of the region definition file's PARAMETERS section. Regions
  // take from it every parameter their own record does not set.
  PARAMETERS defaultParams;
  // Per cent of regions started in the running (or last) run.
  AssignableAtomic<double> GenDefaultsProgress{0.0};
  // Non-zero: the region loop stops before the next region. Never cleared by
  // a run.
  AssignableAtomic<unsigned char> abortGenDefaults{0};
  // Set by "-reportstatus"; never cleared by a run.
  AssignableAtomic<int> reportstatus{0};
};

// The one record of the process.
State& state();

}  // namespace korvoit::supports

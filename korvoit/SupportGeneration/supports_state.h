// The process-wide state of support generation: the stage parameter set of
// the latest run, the progress, the abort request and the report-status
// flag. One record, reset by assigning a fresh one (state() = State{}).
// What support generation shares with region finding (the part's solid,
// grid size, units, "-debug" and "-verbose") lives in region_finding_state.h
// and mesh_state.h.
#pragma once

#include "korvoit/SupportGeneration/assignable_atomic.h"
#include "korvoit/SupportGeneration/own_record.h"
#include "korvoit/SupportGeneration/parameters.h"
#include "korvoit/SupportGeneration/part_voxels.h"

namespace korvoit::supports {

// What the rule engine's setup functions measure for the region being
// evaluated, shared by the engines of all kinds: each measurement runs at
// most once per evaluation, at the first rule that needs it.
struct RuleMeasurements {
  bool area_go_ahead = false;
  bool lowest_box_go_ahead = false;
  bool height_go_ahead = false;
  float supportHeight = 0.0f;  // thousandths of an inch
  float minZValue = 0.0f;
  int GBD_lowestV[3] = {0, 0, 0};
  int GBD_neighbhorsToTest[8][3] = {};
  int GBD_numOfneighbhorsToTest = 0;
};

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
  // The part's voxels and the interference detector over them, held while
  // a run checks its supports against the part; empty otherwise.
  CVoxelManApi pvmApi;
  RuleMeasurements rules;
};

// The record of the calling thread: its TaskRecord's while one lives, else
// the one record of the process.
State& state();

// While it lives, state() on the calling thread is a record of its own, so
// that one model's support generation can run on the task pool beside
// another's and still run as it does alone: it starts with the parameter
// set, the abort request and the report-status flag of the record before it,
// and no voxels. The record before comes back at its end. Made after the
// mesh layer's TaskRecord, whose parameter table its parameter set is made
// on.
class TaskRecord : public OwnRecord<State> {
 public:
  TaskRecord();
};

// The interference detector when the running stage checks supports against
// the part; null otherwise.
CInterfereDetector* interference_detector();

}  // namespace korvoit::supports

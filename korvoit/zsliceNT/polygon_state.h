// The state of the polygon library: the boolean engine, the small-hole limit
// of the integer-coordinate booleans and the settings and edge index of the
// beam-width compensation. Each thread has its own (the slicer works the
// layers of a pass on several threads at once, each with its own engine);
// nothing in it is set by a run, so every thread starts from the same
// values. Assigning a fresh State puts the calling thread's back to its
// start values.
#pragma once

#include "korvoit/zsliceNT/booleanisor.h"
#include "korvoit/zsliceNT/segment_grid.h"

namespace korvoit::polygon {

struct State {
  // Every boolean of the process goes through this engine; it is empty
  // between booleans. Whole units of the (scaled) coordinates.
  Booleanisor boolobj{1.0f};

  // Largest hole area (square slice units) that the integer-coordinate
  // booleans drop after the fact: holes that small are slivers of the
  // snapping, not features of the part.
  float min_hole = 100.0f;

  // Beam-width compensation: offset steps per call, the step factor at
  // corners sharper than the first change angle, the step distances at the
  // second and above the third change angle (set per call), and the edge
  // index of the list being offset.
  int num_steps = 6;
  float multiple_for_small_angles = 1.0f;
  float dist_at_angle1 = 0.0f;
  float dist_at_angle2 = 0.0f;
  PlistMap plistMap;
};

// The calling thread's state.
State& state();

}  // namespace korvoit::polygon

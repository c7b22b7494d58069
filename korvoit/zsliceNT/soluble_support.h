// Soluble support derived from a model's own layers: the areas under model
// material that overhangs, carried down to the platform (or to an up-facing
// surface of the model below them), written as their own slice file for the
// extruder with the soluble material.
//
// The pass works on the layer records after the boundary pass; its working
// lists live in the slicer's state record and are empty between passes.
#pragma once

#include <memory>

class CSLICELAYER;
class POLYLIST;

// One classified layer: its down-facing area (model material with no model
// below), its up-facing area (no model above, less the down-facing area)
// and its grown outline. The two areas are null when empty.
struct DB_UB_INFO {
  float z = 0.0f;
  std::unique_ptr<POLYLIST> down;
  std::unique_ptr<POLYLIST> up;
  std::unique_ptr<POLYLIST> outline;
};

// One layer that needs soluble support: its grown outline and the support
// area reaching it from above.
struct SOLUBLE_INFO {
  float z = 0.0f;
  std::unique_ptr<POLYLIST> outline;
  std::unique_ptr<POLYLIST> support;
};

// Runs the pass over the layers from first on (through the next links) and
// writes the soluble-support slice file beside the build's first slice file
// ("_s.sli"), remembered in solubleSupportFileName. The file is written even
// when no layer needs support. Returns 0; write errors end the run.
int generateSolubleSupportBoundaries(CSLICELAYER* first);

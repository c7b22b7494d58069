// Every process-wide state record of the mesh layer, region finding and
// support generation back at its start, for tests that run the stages and
// their parts one after the other in one process. Each level resets its own
// record and those it stands on.
#pragma once

#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/supports_state.h"

// The mesh layer's record (units, flags, grid size, parameter table, ...).
inline void ResetMeshState() { korvoit::mesh::state() = {}; }

// The mesh layer's and region finding's records (the part's solid among
// them).
inline void ResetRegionFindingState() {
  ResetMeshState();
  korvoit::regionfinding::state() = {};
}

// All three records.
inline void ResetSupportState() {
  ResetRegionFindingState();
  korvoit::supports::state() = {};
}

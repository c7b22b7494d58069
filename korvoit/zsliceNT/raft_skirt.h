// The raft under all models of a build and the skirt around them. The runs
// of one build collect the outlines here (the run driver unites every layer
// into baseRaft when the run asks for raft layers, and a run's first
// skirt-depth layers into baseLBP); on request the raft writer turns them
// into the one raft slice file of the build, named from the build's first
// slice file with "_raft.sli".
//
// The build-wide state (outlines, counts, file names) lives in the slicer's
// state record (slicer_state.h), used by one thread at a time: the job runner
// joins each slicer run before it asks for the raft.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "korvoit/zsliceNT/vertex.h"

class POLYLINE;
class POLYLIST;

// processBaseRaft modes.
inline constexpr int RAFT_MODE_RAFT = 0;  // any other mode writes the skirt

// Starts a build: forgets the raft outline, the skirt outlines, the first
// layer thickness, the raft layer count and the first slice file name, and
// makes baseLBP a new empty list, which is returned (owned here). The skirt
// settings and the file names of written files keep their values.
POLYLIST* initBaseRaft();

// Writes the raft (mode 0) or skirt (other modes) slice file from what the
// build collected; returns 1 when a file was written, 0 when there was
// nothing to write. Installs and then destroys its own run record as `ui`.
// Errors end in the abort path (SliceAbort), which deletes the raft file.
int processBaseRaft(int mode);

// The skirt shape of an outline: the band between the outline grown by
// offset and the outline grown by distance (in steps of 0.25). Null for a
// null or empty outline. outline is left as it is; the caller owns the
// result.
POLYLIST* createSkirt(const POLYLIST* outline, float distance, float offset);

// The n-th polyline of list (from 0), or null when there is none.
POLYLINE* getPolyline(const POLYLIST* list, int n);

// The point at distance from `from` toward `to` (beyond `to` for a distance
// longer than the segment, backwards for a negative one); `from` itself
// when the two points coincide.
DPOINT calculatePoint_Zslice(const DPOINT& from, const DPOINT& to, double distance);

// Points every spacing along the polyline, starting at its first vertex and
// following its edges (a ring's closing edge too). None for a spacing that
// is not positive or a polyline without vertices.
std::vector<DPOINT> createSkirtPerferationPoints(const POLYLINE* polyline, double spacing);

// The base of one gusset under a down-facing surface: the wall leg that
// region finding traces down the part's side from a point of the surface's
// outline, the direction into the surface at that point, and the top line
// under the surface that support design computes from them. Region finding
// stores the bases of a surface in its SURFACE record; support design reads
// them back.
//
// Record in the region definition file: the wall leg as a polyline block
// (int32 count, 24-byte vertices), then the direction as two float32 (x, y).
// The top line is not stored.
#pragma once

#include <cstdio>

#include "korvoit/SupportGeneration/n_polyline.h"

class GUSSET_BASE {
 public:
  // The wall leg; its first vertex lies on the outline (the top).
  N_POLYLINE vline;
  // The top line under the surface; empty until support design computes it,
  // and whenever the gusset is not used.
  N_POLYLINE gline;
  // Unit XY vector perpendicular to the outline edge the leg starts from,
  // pointing into the surface.
  float direction[2] = {0.0f, 0.0f};

  // A deep copy of line as the leg, the two floats of normal as the
  // direction; no top line.
  GUSSET_BASE(const N_POLYLINE* line, const float* normal);
  // Reads one record; check read_status afterwards.
  explicit GUSSET_BASE(FILE* stream);
  GUSSET_BASE(const GUSSET_BASE&) = delete;
  GUSSET_BASE& operator=(const GUSSET_BASE&) = delete;

  // Writes the record. 0, or -1 when a write fails.
  int file_dump(FILE* stream);

  // 0, or -1 when the stream constructor met a short or corrupt input (the
  // leg is then empty).
  int read_status = 0;
};

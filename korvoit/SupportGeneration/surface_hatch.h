// The plane layout of a surface region's support lines: hatch lines across
// the region at a fixed spacing, edge lines a little inside its outline
// (projected edges), braces along the edge lines, and the snapping of hatch
// line ends onto edge lines for web supports. The lines are 2-D layouts;
// their heights come from the surface, and walls, braces and triangles are
// built from them later. Lengths are thousandths of an inch.
#pragma once

#include <functional>

class N_POLYLIST;
class REGION;
class SURFACE_REGION;
struct LIST_ITEM;

// Appends the region's hatch lines (type 2, two vertices at z 0) to lines:
// with braces allowed, vertical lines every "Line Spacing" (joined into one
// zigzag when "UseDiagHatch" is exactly 1); otherwise x and y cross-hatching
// by "XHatchSpacing" and "YHatchSpacing" where "XHatch" / "YHatch" are
// exactly 1. Lines run over the outline's extents widened to grid multiples;
// a line closer than three tenths of a spacing to the far edge is left out.
void generate_hatch_lines(SURFACE_REGION& region, N_POLYLIST* lines);

// The edge lines: the outline inset by "Unsupported Inset" and opened, then
// averaged into centre lines ("Double Edge Distance" non-zero) or taken as
// they are, appended to support_lines; then widened, thinned, quantized,
// trimmed to the surface (web supports with several hatch lines) and given
// the surface's heights. hatch_lines is only counted.
void generate_projected_edges(SURFACE_REGION& region, N_POLYLIST* support_lines,
                              N_POLYLIST* hatch_lines);

// Braces along the support lines, one every two "Brace Interval" of length:
// on an open line laid out with equal margins at both ends (one at the
// middle of a shorter line), on a closed line at the middles of its runs of
// smallest and largest x (and y, on a line of four spacings or more) and
// evenly between them; none on a vertex whose segments cross a hatch line's
// chord or a brace top line. Nothing when "Brace Width" is 0. Sets the
// region's brace_side to 1 first.
void add_braces(REGION& region, N_POLYLIST* lines);

// The anchor choice of add_braces: place is called with the list element of
// every anchor vertex. hatch_lines and brace_tops are read at every anchor,
// so braces placed along the way count.
void place_braces(N_POLYLIST* lines, N_POLYLIST* hatch_lines, N_POLYLIST* brace_tops, int interval,
                  const std::function<void(LIST_ITEM*)>& place);

// Web supports: each end of a hatch line (not of type 3) nearer than "Line
// Spacing" to a vertex of a support line takes the nearest such vertex's
// position and kind 55.
void MakeEndsOfHatchLinesEndOnSupportLines(REGION& region);

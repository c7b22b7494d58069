// Support lines of a region: how a region gets its lines (stored lines,
// scaffold, the kind's own design, rule-driven design with fallback), the
// scaffold grid, line starts snapped onto the support grid, points and lines
// dropped onto the floor below, the up lines with their separators and spit
// repairs, and the height checks and redundancy removal of web-mode lines.
//
// These are design steps of REGION; they take the region they work on as
// their first argument. Lengths and heights are thousandths of an inch; the
// floor under a point is the height set_to_closest_upfacing gives it
// (support_floor.h).
#pragma once

#include "korvoit/SupportGeneration/region.h"
#include "korvoit/SupportGeneration/support_floor.h"

#include <functional>
#include <memory>
#include <vector>

class N_POLYLINE;
class N_POLYLIST;
struct LIST_ITEM;
struct N2_VERTEX;

// ---- how a region gets its lines

// The body of REGION::generate_lines. Lines stored in the region definition
// file are kept: "Use Supports" 0 saves them aside and clears the working
// lists (returns 0), otherwise they come back and the kind's generation runs
// in keep mode (0, 0, 0). Designed lines are rebuilt: scaffold when "Use
// Supports" and "Use Scaffold" are on, else the kind's generation (1, 1, 1);
// with a rule table, rule-driven generation ("Use Enhancing" on, "Use
// Scaffold" off) falls back to the kind's generation with the parameters
// restored, and "Use Enhancing" is then cleared in the region's set.
// Returns 1 unless stored lines were switched off.
int generate_region_lines(REGION& region);

// The scaffold grid over the region's extents into hatch_lines, paired with
// the same lines at "Support Bottom" in hatch_up_lines (all of type 2): a
// frame when "Use Projected Edges" is on, then lines across x and across y
// every "Line Spacing". Returns 0.
int scaffold_lines(REGION& region);

// When the line's first segment is at least grid_size long and its start is
// off the centres of the grid's boxes, inserts after the start a vertex on
// the next box centre towards the second vertex (along x when the segment
// runs along x, else along y), so that the line's later vertices, a grid
// box apart, lie on box centres too: where the grids have their heights,
// and alike for a line and its mirror image, whichever way each runs.
// Nothing is inserted where that centre would not lie before the second
// vertex.
void start_on_centers(N_POLYLINE* line);
// The same for every line of the list except best-fit lines (type 3).
void start_on_centers(N_POLYLIST* lines);

// ---- up lines

// Prepares every line of lines for its wall and appends its up line to
// up_lines, in the same order: unless the lines came from the file, each is
// extended to "Minimum Top Brace Width"; separators ("Use Separators" or web
// mode) replace new_separators (and, when they have length, the bottoms);
// then per line the up line is made, the line shifted up into the part, the
// up line's raised vertices lowered by "Bottom Intersect", its spits
// repaired, the sierras cut (curtain mode), and close vertices of both lines
// thinned.
void create_upfacing_lines(REGION& region, N_POLYLIST* lines, N_POLYLIST* up_lines);

// Spits: short stretches (at most 7 vertices) of an up line whose floor
// drops more than 5 grid boxes below their neighbours. The deleting form
// removes them. The raising form moves each stretch onto one reference
// vertex at the line's height there (from the differences line z minus up z
// in heights, which is zeroed over the stretch); heights must hold an entry
// per vertex. Lines of fewer than three vertices are left alone.
void remove_spits(N_POLYLINE* up);
void remove_spits(N_POLYLINE* up, std::vector<int>& heights);
// The raising step: every vertex from first to last (list items of the up
// line, inclusive) goes to the XY of reference at height z, and its entry of
// heights (positions first_index ..) becomes 0.
void reset_spit_update_z_ul(LIST_ITEM* first, LIST_ITEM* last, int first_index,
                            const N2_VERTEX& reference, int z, std::vector<int>& heights);

// ---- heights of web lines

// Brace lines (type 1) only, else 0: the inner vertices of the line go to
// 100 above the floor under the nearer end, remembering that end's height in
// aux_z (one below the end when the end is lower than that); the ends stay.
// 1 for a brace line (also one without vertices).
int CheckBraceLineZHeight(const REGION& region, N_POLYLINE* line);
// Lines not of type 1, else 0: the extension vertices (end_mark 56) at each
// end go to 100 above the highest floor of the real vertices beside them,
// remembering their highest height in aux_z. Returns 1.
int CheckExtendedLineZHeight(const REGION& region, N_POLYLINE* line);
// CheckExtendedLineZHeight on every support line and every hatch line.
void CheckExtendedLinesZHeight(REGION& region);
// CheckBraceLineZHeight on every support line, respectively hatch line.
void CheckSupportBraceLinesZHeight(REGION& region);
void CheckHatchBraceLinesZHeight(REGION& region);

// ---- redundant web lines

// Whether angular projections can be built from a strand at vertex a towards
// b of the line (the web generator's projection test).
using ProjectionTest = std::function<bool(N_POLYLINE* line, N2_VERTEX* a, N2_VERTEX* b)>;

// Removes, line by line over the support lines, extensions that would build
// no projection or hang lower than 5 below where they meet the part, and
// brace lines whose both ends are unsound (their separator vertices go too;
// the line is emptied). A brace line with one unsound end loses that end.
void CheckRedundantLines(REGION& region, const ProjectionTest& projection_exists);
// Whether the start extension, the end extension or both of a line not of
// type 1 are redundant; *side tells which.
bool CheckRedundantExtendedLine(REGION& region, N_POLYLINE* line, DELETE_EXTENDED_SIDE* side,
                                const ProjectionTest& projection_exists);
// Removes the extension vertices at the given end(s), marking brace ends
// that met them (end_mark 57) and dropping their separator vertices.
void deleteRedundantExtendedLine(REGION& region, N_POLYLINE* line, DELETE_EXTENDED_SIDE side);
// True when both ends of the brace line are unsound; with one unsound end,
// that end vertex is deleted and the answer is false.
bool CheckRedundantBraceLine(REGION& region, N_POLYLINE* line,
                             const ProjectionTest& projection_exists);
// Removes a brace line found redundant: its separator vertices go
// (deleteBraceFenceLine) and the line loses all its vertices. Nothing in the
// support flow calls it; CheckRedundantLines does the same inline.
void deleteRedundantBraceLine(REGION& region, N_POLYLINE* line);
// Gives end_mark 57 to the brace-end vertex (kind 55, first or last) of every
// brace line among the support lines that lies at the vertex's XY.
void checkBraceLineForRedundantVertex(REGION& region, const N2_VERTEX& vertex);
// Deletes the separator vertices under the brace line (its vertices whose
// floor is exactly "Support Bottom").
void deleteBraceFenceLine(REGION& region, const N_POLYLINE& line);
// In the first separator top line of the given type with a vertex at the
// vertex's XY, deletes that vertex and the bottom line's vertex at the same
// position. Nothing when the separators have no length.
void deleteExtraFenceLine(REGION& region, const N2_VERTEX& vertex, int type);
// True when a separator top line of at least two vertices has a vertex at
// the vertex's XY.
bool checkVertexInFenceLine(const REGION& region, const N2_VERTEX& vertex);

// ---- rule-driven lines

// Fills runs of height 0 shorter than "Minimum Brace Width" with the height
// of the vertex before them (after them for a run at the start), when that
// height is positive. Lines shorter than "Minimum Brace Width" stay.
void reset_short_seg_z_from_a_pline(const REGION& region, N_POLYLINE* line);

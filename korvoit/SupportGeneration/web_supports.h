// Web supports: in web mode every vertex of a region's lines becomes a strand,
// a column of two crossed walls from the floor below up to the part with
// pointed ends, joined to the next vertex's column by short diagonal ribbons
// (angular projections); the separator lines become walls along the
// platform. The triangles go into the region's store (REGION::add_tri,
// facing code 0 unless said, orientation on).
//
// This build carries no interference detector (the part-voxel test), so the
// geometry alone decides: tips stay where the column puts them, every
// projection the geometry allows is made and no strand is vetoed.
//
// These are triangle designers of REGION; they take the region they work on
// as their first argument. Lengths are thousandths of an inch.
#pragma once

class N_POLYLINE;
class REGION;
struct N2_VERTEX;

// The web supports of the region: up lines, line heights and redundancy
// checks of the web lines, one strand per line vertex, and the separator
// walls (a short run of separators is lengthened at its start first).
// Returns the triangle count. Running it twice on the same lines does not
// give the same result: it lowers and removes line vertices.
int GenerateWebSupports(REGION& region);

// The strands of one line, one per vertex, with projections towards the next
// vertex's strand for the given type (2: both directions, the second
// alternating; 1: both, neither alternating; 0: upward only). Returns the
// number of vertices visited.
int CreateStrands(REGION& region, N_POLYLINE* line, int type);

// The columns of a strand polyline (vertices from the floor up), each
// facing the next strand at (next_x, next_y). Returns the triangles added.
int TriangulateMainStrand(REGION& region, N_POLYLINE* strand, int next_x, int next_y);

// One strand column from lower to upper with a bottom peak into the floor
// and a top peak into the part (facing codes 2 and 1), a separator foot
// where it stands on the platform outside every separator. Returns the
// triangles added.
int AddOffsetCrossColumnBetweenTwoPointsWithPeaks(REGION& region, const N2_VERTEX& lower,
                                                  const N2_VERTEX& upper, int next_x, int next_y,
                                                  int type);

// Diagonal ribbons from the strand's vertices to the next strand, which runs
// from (floor_x, floor_y, floor_z) up to (next_x, next_y, next_z): upward
// (direction 0) or downward (1), every other one with alternate. own_top_z is
// the strand's own top. Strand vertices are lowered or raised as the search
// goes. Returns twice the number of ribbons placed (or, without build, that
// would be placed).
int TriangulateAngularProjections(REGION& region, N_POLYLINE* strand, int direction, bool alternate,
                                  int next_x, int next_y, int next_z, int floor_x, int floor_y,
                                  int floor_z, int own_top_z, bool build);

// The ribbon from p to q of the given thickness: two triangles. Returns 2.
int Add2TrianglesBetweenTwoPoints(REGION& region, const N2_VERTEX& p, const N2_VERTEX& q,
                                  int thickness);

// Whether a strand at a could send an upward projection towards b.
bool CheckProjectionExist(REGION& region, N_POLYLINE* line, N2_VERTEX* a, N2_VERTEX* b);

// Two crossed walls "Strand Thickness" wide from a to b. Returns 4.
int AddCrossColumnBetweenTwoPoints(REGION& region, const N2_VERTEX& a, const N2_VERTEX& b);
// The same from lower (less the bottom intersect) to upper (less the top
// intersect), each wall closed by a peak at upper (facing code 1). Returns 6.
int AddCrossColumnBetweenTwoPointsWithPeaks(REGION& region, const N2_VERTEX& lower,
                                            const N2_VERTEX& upper);

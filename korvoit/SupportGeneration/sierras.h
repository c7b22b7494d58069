// Sierras and separators of a region's curtains: sierras cut the top and
// bottom edges of a curtain into alternating contact and gap runs, and
// separators lift the bottom edge off the platform in openings and feet.
//
// These are design steps of REGION; they take the region they work on as
// their first argument. Lengths are thousandths of an inch.
#pragma once

class N_POLYLINE;
class REGION;
struct N2_VERTEX;

// Sierra types: the top edge (lowered between contacts) and the bottom edge
// (raised between contacts, separators over the platform).
inline constexpr int kSierraTop = 1;
inline constexpr int kSierraBottom = 2;

// add_sierra with the gap run shortened by one grid box when space is
// positive, then, for a line running along x, fix_x_sierra from half a box
// before the region's lowest grid line plus "Line Spacing", every "Line
// Spacing".
void add_sierras(REGION& region, N_POLYLINE* line, N_POLYLINE* opposite, int contact, int space,
                 int height, int type);
// Walks the line alternating gap runs (vertices moved by height, held off
// the opposite line's vertex at the same XY) and contact runs. Lines of
// fewer than three vertices, or not longer than "Minimum Top Brace Width",
// are left alone.
void add_sierra(REGION& region, N_POLYLINE* line, N_POLYLINE* opposite, int contact, int space,
                int height, int type);
// Lowers by 25 every vertex on the x grid start + k step that is not more
// than 25 below the region's height there.
void fix_x_sierra(const REGION& region, N_POLYLINE* line, int start, int step);
// Keeps a moved sierra vertex 20 off the opposite line's vertex at its XY
// (above it for the top edge, below it for the bottom edge), or at its old
// height when that is nearer; nothing without such a vertex.
void CheckSierraZLimit(const N_POLYLINE* opposite, N2_VERTEX* vertex, int type, int old_z);
// The height of the first vertex of the line at the vertex's XY; false when
// there is none.
bool GetOppositeVtxZ(const N_POLYLINE* line, const N2_VERTEX* vertex, int* z);

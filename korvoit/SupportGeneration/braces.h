// Braces and sierras of a region's supports. Braces stiffen a curtain
// sideways at a chosen support-line vertex: in curtain mode up to two fins
// (a top line in brace_lines paired with a bottom line in
// brace_bottom_lines) and, over the platform, two feet; in web mode one
// triangle-shaped brace line out to an apex and back. Sierras cut the top and
// bottom edges of a curtain into alternating contact and gap runs, and
// separators lift the bottom edge off the platform in openings and feet.
//
// These are design steps of REGION; they take the region they work on as
// their first argument. Lengths are thousandths of an inch; every brace line
// has type 1.
#pragma once

class N_POLYLINE;
class REGION;
struct LIST_ITEM;
struct N2_VERTEX;

// ---- braces (anchor P = the item's vertex, Q = the next item's vertex)

// The body of REGION::add_brace: AddTriBraceLinesAsSupportLines in web mode,
// else AddTriangluarBraces.
void build_brace(REGION& region, LIST_ITEM* item);
// Curtain-mode brace: fins on both sides of the support line at P (each kept
// only when its floor point lies at most 49 below the floor under P), and,
// when nothing but the platform lies below P, two feet first. Points are
// clamped onto the platform; a fin whose foot had to be pulled in is not
// built. Nothing is built at a spit of the floor, when P and Q share their
// XY, or when P is less than 100 above the surface below it.
void AddTriangluarBraces(REGION& region, LIST_ITEM* item);
// Web-mode brace: the line [P (kind 55), apex, Q (kind 55)] into brace_lines,
// the apex "Triangular Offset Width" off the middle of P and Q on the side
// brace_side names (then toggled), at P's height plus "Brace Push Up"; P and
// Q get kind 125. Nothing when the floor under the apex lies more than 400
// below the floor under P.
void AddTriBraceLinesAsSupportLines(REGION& region, LIST_ITEM* item);
// True when the floor under the item's vertex lies in a spit: within a few
// vertices along the line the floor stands more than 5 grid boxes higher.
bool lh_is_on_spit(const REGION& region, LIST_ITEM* item);
// A new vertex (owned by the caller, from new_N2_VERTEX) distance beyond b
// on the XY line from a, at b's height; null when a and b share their XY.
N2_VERTEX* extender(const N2_VERTEX* a, const N2_VERTEX* b, int distance);

// ---- sierras and separators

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

// Braces of a region's supports: they stiffen a curtain sideways at a chosen
// support-line vertex: in curtain mode up to two fins (a top line in
// brace_lines paired with a bottom line in brace_bottom_lines) and, over the
// platform, two feet; in web mode one triangle-shaped brace line out to an
// apex and back.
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

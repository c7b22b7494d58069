// Gussets: triangular webs that hold the edge of a down-facing surface from
// the part's own side wall. One leg (GUSSET_BASE::vline, traced by region
// finding) runs down the wall, the other (GUSSET_BASE::gline, computed here)
// runs horizontally under the surface into the region, and the web between
// them is inclined at "Gusset Angle". A surface region computes the top lines
// while it designs its support lines, keeps the gussets that hold something
// not yet held, and turns them into support triangles with its curtains.
//
// These are surface-region design steps; they take the region they work on
// as their first argument. Lengths are thousandths of an inch.
#pragma once

class GUSSET_BASE;
class SURFACE_REGION;

// The top line of every gusset base (MakeGLine); a top line that would hold
// fewer than two boxes the region's evaluator still counts as unsupported is
// wiped, a kept one marks its boxes as held, so overlapping gussets after it
// go.
void MakeGLines(SURFACE_REGION& region);

// The top line of one gusset: from the top of the wall leg along the base's
// direction for "Maximum Gusset Length", cut back to the surface and given its
// heights, then shortened so that the web's incline fits the wall's drop.
// Wiped (empty) when "Use Gussets" is off or the gusset does not fit.
void MakeGLine(SURFACE_REGION& region, GUSSET_BASE& base);

// Wipes the top line of every gusset base.
void EraseGLines(SURFACE_REGION& region);

// The triangles of every gusset whose top line has more than one vertex: a
// trussed web gusset in web mode, else the curtain-mode gusset. Returns the
// region's triangle count afterwards.
int gusset_triangles(SURFACE_REGION& region);

// Web-mode gusset: crossed columns from the top line down to the wall leg at
// every other top-line vertex, and ribbons from the wall leg out to the line
// from the last column's foot to the top line's far end.
void GenerateWebTrussedGusset(SURFACE_REGION& region, GUSSET_BASE& base);

// The curtain-mode gusset of one base: top and side sierra teeth, an optional
// pole with its flag, and the web face between the top line and the wall leg
// (or the pole).
void gusset_triangles(SURFACE_REGION& region, GUSSET_BASE& base);

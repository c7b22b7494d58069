// Curtain supports: a region's designed lines become support triangles. Each
// support or hatch line and its up line (the same line dropped onto the floor
// below) become a vertical wall, and so do the brace and separator line pairs.
// The walls are stored in the region's triangle store (REGION::add_tri, facing
// code 0, orientation on); the region manager writes them into the support STL.
//
// These are the region's triangle designers; REGION::generate_triangles (and
// the surface region's override) call them. They take the region they work on
// as their first argument.
#pragma once

class N_POLYLINE;
class REGION;

// The triangle design of a region by its mode: web supports
// (GenerateWebSupports) when web_mode is set, else curtains. Returns the
// region's triangle count afterwards.
int generate_region_triangles(REGION& region);

// Curtain supports of the region. Empties the triangle store, lets the
// sidewall designer build the whole curtain of a surface region with exactly
// one support line (when the part's solid representation is there to test
// against), else rebuilds the up lines of the support and hatch lines, moves
// the new separators into the separator lists, removes the spits of the brace
// bottom lines and builds the walls of every line pair. Returns the triangle
// count.
int GenerateCurtainSupports(REGION& region);

// The wall between a top and a bottom polyline: a strip of triangles that
// walks both lines forward, each time advancing along the line whose next
// vertex lies closer (in XY) to the other line's current vertex, then uses up
// whichever line is longer. Nothing when either line is empty or null.
void pline_triangles(REGION& region, const N_POLYLINE* top, const N_POLYLINE* bottom);

// Moves the separators of the latest up-line pass (new_separators and
// new_separator_bottoms) to the end of separator_lines and
// separator_bottom_lines when their total length is not 0. Curtains call it
// only with "Use Separators" on, web supports always.
void move_new_separators(REGION& region);

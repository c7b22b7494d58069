// Curtain supports: a region's designed lines become support triangles. Each
// support or hatch line and its up line (the same line dropped onto the floor
// below) become a vertical wall, and so do the brace and separator line pairs.
// The walls are stored in the region's triangle store (REGION::add_tri, facing
// code 0, orientation on); the region manager writes them into the support STL.
//
// This is one of the region's triangle designers; REGION::generate_triangles
// (and the surface region's override) call it. They take the region they work on
// as their first argument.
#pragma once

class REGION;

// Curtain supports of the region. Empties the triangle store, lets the
// sidewall designer build the whole curtain of a surface region with exactly
// one support line (when the part's solid representation is there to test
// against), else rebuilds the up lines of the support and hatch lines, moves
// the new separators into the separator lists, removes the spits of the brace
// bottom lines and builds the walls of every line pair. Returns the triangle
// count.
int GenerateCurtainSupports(REGION& region);

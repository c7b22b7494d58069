// The walls every triangle designer of a region builds from its line pairs:
// a strip of triangles between a top and a bottom line, and the separators
// of the latest up-line pass moved into the region's separator lists.
// Curtain and web supports both use them.
#pragma once

class N_POLYLINE;
class REGION;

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

// The floor below a point of a region's supports: the highest up-facing
// surface of the part under it, else the platform ("Support Bottom"), and
// lines dropped onto it. Every support designer (lines, braces, sierras,
// walls, gussets, sidewall clearance) stands its supports on this floor.
//
// Lengths and heights are thousandths of an inch.
#pragma once

#include <memory>
#include <vector>

class N_POLYLINE;
class N_POLYLIST;
class REGION;
struct N2_VERTEX;

// The height of the highest up-facing surface under the vertex (its box
// height there), else "Support Bottom". Without an interference detector
// nothing else can stand below a point.
int floor_under(const REGION& region, const N2_VERTEX& vertex);
// Sets the vertex's z to the floor under it.
void set_to_closest_upfacing(const REGION& region, N2_VERTEX* vertex);
// A copy of the line (type and marks kept) with every vertex dropped onto
// the floor.
std::unique_ptr<N_POLYLINE> up_line(const REGION& region, const N_POLYLINE& line);
// A copy of the line with every z set to z.
std::unique_ptr<N_POLYLINE> up_line_set_z(const N_POLYLINE& line, int z);
// Line z minus up-line z, vertex by vertex, over the shorter of the two.
std::vector<int> get_z_between_uplow_vertices(const N_POLYLINE& line, const N_POLYLINE& up);
// A copy of the line extended to the smaller of "Minimum Brace Width" and 5 %
// of the middle vertex's height above the surface below it plus 50 ("Minimum
// Brace Width" over the platform), dropped onto the floor.
std::unique_ptr<N_POLYLINE> tapered_upfacing(const REGION& region, const N_POLYLINE& line);
// The tapered copy of every line of lines appended to out.
void tapered_upfacing(const REGION& region, const N_POLYLIST& lines, N_POLYLIST* out);

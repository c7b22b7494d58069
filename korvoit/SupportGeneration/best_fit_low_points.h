// Best-fit low-point supports of web-mode surface regions: every local low
// spot of the region's height grid that no existing line reaches by walking
// up or across level ground gets a support point; nearby points are chained
// into best-fit lines (type 3) on the hatch list, whose ends are then joined
// to the nearest existing line vertices.
#pragma once

#include <cstdint>
#include <vector>

class N_POLYLIST;
class SURFACE_REGION;
struct N2_VERTEX;

// Sets the region's cell_reach and runs the pass from the outline's grid
// origin; the best-fit lines are appended to hatch_lines.
void SupportLowestPoint(SURFACE_REGION& region, N_POLYLIST* support_lines, N_POLYLIST* hatch_lines);
void GenerateBestFitLineSupportsForALLLowPoints(SURFACE_REGION& region, int x0, int y0,
                                                N_POLYLIST* support_lines, N_POLYLIST* hatch_lines);
// Joins each best-fit line's ends to the nearest support-line or hatch-line
// vertices (new end vertices of kind 55); a line with no such vertex to
// join is left as it is.
void MakeEndsOfBottomLinesEndOnSupportHatchLines(SURFACE_REGION& region);

// The pieces of the pass, on cells numbered column * y_num + row.
// Cell states.
inline constexpr int kCellOpen = 0;
inline constexpr int kCellLow = 1;
inline constexpr int kCellCovered = 2;
inline constexpr int kCellEmpty = 3;

// Floods coverage from a cell: up any slope, across level ground for fewer
// than reach steps, never down.
void MarkCellNeighbors(const SURFACE_REGION& region, int reach, std::vector<int>& state,
                       std::vector<int>& flat, int start);
// True when no neighbour is lower and no level neighbour lies within reach
// of a covered cell.
bool JudgeNeighbors(const SURFACE_REGION& region, int reach, const std::vector<int>& flat,
                    int cell);
// The support point of a low cell, pulled toward the usable boxes around it.
void setLowestPointByNeighbors(const SURFACE_REGION& region, int column, int row, N2_VERTEX* point,
                               int x0, int y0);

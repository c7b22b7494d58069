// Region finding, the first support stage: from a part's work STL it writes
// the triangle list file <stem>.ctl and the region definition file
// <stem>.odf, which holds behind its header every up-facing surface that may
// carry a support and every down-facing surface, edge and point that needs
// one; the file is then read back twice, once to cull the regions that need
// no support and once to put them in their design order. Support generation
// reads the result and the part's solid left in solid_rep.
//
// The stage runs on the caller's thread and keeps its settings in
// process-wide values (region_settings.h), so one run at a time; the
// progress and abort functions may be called from another thread.
#pragma once

#include <cstdio>
#include <string>

#include "korvoit/base/linkedarray.h"

class COMPRESSED_STL;
class MASTER_GRID;
class N_TRIANGLE;
class ODF;
class SOLID_REP;
struct N_SEGMENT;

// Runs the stage. argv is an argument vector like a program's main, argc
// entries: [0] a name (not read), [1] the triangle list file <stem>.ctl,
// options from [2] on ("-p" <support parameter file>, "-quick", "-verbose",
// "-debug", "-sup_orvane", "-reportstatus", "-version"; anything else is
// skipped), [4] the work STL, read only when convert is set. The numbers:
// the support angle in degrees (wins over "Minimum Angle"), a grid size (not
// read), the support pattern switch (0 or not), an int (not read), the
// replacement of an "Unsupported Inset" of exactly 2.0, the "Z
// Compensation", the layer thickness of the print (part units: what lies
// within one layer of the platform rests on it and needs no support; 0 or
// less counts only what lies on the platform itself), the height added to
// the lowest-perimeter tolerance (part units), an int (not read), the part's units (1 millimetres,
// 0 inches), whether to convert the work STL into the triangle list file
// first, and the transform handed to that conversion.
// 0 when the region definition file was written, culled and sorted; the
// conversion's own non-zero code when it fails; 1 for every other failure,
// an aborted run, or after "-version" (which prints "3.01").
int ctl2odf(int argc, const char* const argv[], int max_support_angle, int grid,
            int support_pattern, int unused1, float inset_replacement, float z_compensation,
            double layer_thickness, float height, int unused3, int units, bool convert,
            const float matrix[4][4]);

// Sets the stop request; passes stop at their next check. The stage never
// clears it: later runs stop too until it is set back to false.
void AbortCtl2odf(bool abort);
// Progress of the current or last run in per cent (25, 50, 75, 100 as the
// passes end).
double GetCtl2odfProgress();
void ClearCtl2odfProgress();

// Thin-overhang settings for the next run: the switch, the threshold in
// millimetres (also kept as the part-unit threshold until the run converts
// it) and a downward-sloping tolerance of 0. Returns the threshold.
double SetSupportGenerationParams(bool remove_overhang_regions, double threshold_mm);
// The part-unit threshold from the millimetre one: divided by 25.4 for inch
// parts (units 0). The downward-sloping tolerance becomes 0.
void ConvertOverhangRegionConstants(int units);

// Option parsing and the settings taken from the support parameter file
// (default "default.srg"): sets the option flags, fills odf.parameters from
// the defaults and the file, and copies the region-finding settings out of
// them. 1 after the usage text (fewer than two arguments) or when the file
// cannot be opened or read a second time (the stage then fails); else 0
// (also for a missing file, or one whose first read fails, which leave the
// defaults). A "-p" with nothing after it names no file.
int parse_args(ODF& odf, int argc, const char* const argv[], float inset_replacement,
               float z_compensation, int support_pattern);
// Prints the usage text on standard output.
void print_ctl2odf_usage();
// The angle and length settings derived from max_angle, the process units and
// odf.parameters.
void init_trig(const ODF& odf);

// Prepares the mesh: drops degenerate triangles, builds the edge model and
// classifies every triangle. 0, or 1 when no edge of the mesh is shared
// (message 33 reported).
int process_the_stl(COMPRESSED_STL& list, LinkedArray<N_TRIANGLE>& triangles, int* triangle_count,
                    LinkedArray<N_SEGMENT>& segments, int* segment_count);

// Results of find_and_write_regions.
inline constexpr int kRegionsWritten = 0;
inline constexpr int kRegionsAborted = 1;
inline constexpr int kRegionsWriteFailed = -1;

// The region passes in order (up-facing surfaces, down-facing surfaces, edge
// and point regions), stepping Ctl2odfProgress to 25, 50, 75 and 100.
// Stops after a pass when abortCtl2odf is set (kRegionsAborted), after the
// surfaces when only the lowest perimeter is supported or enclosed regions
// are ignored, and at the first record that cannot be written
// (kRegionsWriteFailed).
int find_and_write_regions(std::FILE* file, COMPRESSED_STL& list,
                           LinkedArray<N_TRIANGLE>& triangles, int triangle_count,
                           MASTER_GRID& master, float height);

// Reads the region definition file beside ctl_path back, removes
// self-supporting regions and regions the solid already supports (as the
// settings ask) and writes it again. 0; 1 when it cannot be opened, read
// (corrupt) or written.
int remove_and_cull_bad_regions(const std::string& ctl_path, SOLID_REP* solid);
// Reads the file back, puts the regions in design order and writes it again.
// 0; 1 as above.
int sort_regions(const std::string& ctl_path);

// Creates the side file <stem>_ss.stl: an empty binary STL (header "Orvane
// Supports stl file ", triangle count 0). Null (message 4) when it cannot be
// created.
std::FILE* open_stl(const std::string& ctl_path);

// The support generation stage: reads the region definition file <stem>.odf
// that region finding wrote, designs the supports of every region and writes
// all support triangles into the support STL <stem>_s.stl, which the slicer
// then slices as an extra model on the support extruder. The job runner calls
// it once per part, right after region finding and in the same process: the
// stage takes over the part's solid representation that region finding left
// (and deletes it at its end).
//
// Progress and abort are plain process-wide values so that a host running the
// stage on another thread can watch and stop it; the abort flag is read once
// before each region and never cleared by the stage.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The stage version "-version" prints.
inline constexpr std::string_view GDreleaseNum = "3.01";
// The support parameter file name until "-p" names one.
inline constexpr std::string_view kDefaultParamFName = "default.srg";

// The stage. argv[0] is a program name (ignored), argv[1] the region
// definition file; the rest are options: "-p" <file> (recorded only: the
// parameters come from the region file), "-debug", "-verbose",
// "-reportstatus" (progress lines on standard error and in the message file
// "G<base>.msg" of the current folder), "-norules", "-userules", "-r" <rules
// file>, "-version" (prints the version, returns 1).
//
// web_mode: non-zero selects web supports in every region (1 also allows the
// interference test); size_x, size_y, size_z: the build platform's extents in
// inches, the upper limits of every support triangle; use_edge_distance and
// braces_allowed: the region switches of the same names. The other numbers
// have no effect.
//
// Returns 0 when the support STL was written for all regions; 1 for
// "-version", a usage error, an unreadable region file, a file without
// regions (no STL then), an unwritable support STL, or an abort (the STL then
// holds the regions done so far). An unreadable PARAMETERS section ends the
// process (status 27).
int GenerateDefaults(int argc, const char* const* argv, int web_mode, int unused1, int unused2,
                     int unused3, float size_x, float size_y, float size_z, float unused4,
                     float unused5, float layer_thickness, int use_edge_distance,
                     int braces_allowed);

// The same stage with parameters by height: heights (part units, rising)
// and param_files are parallel lists of bands. A region takes the parameter
// file of the first band whose height lies above the region's top, or of the
// last band when none does; a band with an empty file name gives its regions
// no supports, and a file whose name does not end in ".srg" gives them web
// supports. Returns 1 also when the lists are empty or of different lengths
// (message 23) or a named file cannot be read (message 4 for a missing one).
int GenerateHybridDefaults(int argc, const char* const* argv, const std::vector<float>& heights,
                           const std::vector<std::string>& param_files, float size_x, float size_y,
                           float size_z, int use_edge_distance, int braces_allowed);

// Percent of regions started in the running (or last) stage; not raised to
// 100 at the end.
double GetGenDefaultsProgress();
void ClearGenDefaultsProgress();
// Stores the abort flag (one byte of the argument); 0 clears it.
void AbortGenDefaults(int abort);

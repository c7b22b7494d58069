// Process-wide settings of region finding: the support angle and the limits
// derived from it, the thresholds and switches taken from the support
// parameters, the option flags, the thin-overhang settings and the progress
// and abort values of the stage. The stage sets them on every run; the edge
// model, the grids and the region passes read them.
//
// Lengths "in part units" are in the model's own units (inches or
// millimetres); grid lengths are in thousandths of an inch. The grid size
// (grid_size) and the "-debug" / "-verbose" flags (debug_flag, verbose_flag)
// are shared with support generation and live in support_globals.h.
#pragma once

#include <atomic>
#include <cstdint>

// Release of the stage: the text printed for "-version" and the value
// written as the region definition file's version.
inline constexpr const char* Ctl2OdfreleaseNum = "3.01";
inline constexpr float Ctl2OdfreleaseNumValue = 3.01f;

// Support angle in degrees ("Minimum Angle", overridden by the stage's angle
// argument).
extern float max_angle;
// Normal-z limit of down-facing triangles: cos(max_angle).
extern float cos_of_angle;
extern float ud_norm_range;
// Normal-z limit of nearly down-facing triangles: cos(1.5 max_angle).
extern float cos_of_angle2;
// Slope limit of shallow edges: tan(0.85 max_angle).
extern float tan_of_angle;
// Normal-difference limit of supported edges: sin(max_angle) and its square.
extern float sin_of_angle;
extern float sin_ang_sq;
// Normal-z limit of near-vertical triangles ("VTC Normal").
extern float vtc_norm;
// Smallest surface-region area, part units squared.
extern float area;
// Smallest triangle width and its square, part units.
extern float min_triangle_width;
extern float min_triangle_width_sq;
// Border-length limit of small regions, part units.
extern float t_len;
// "Lowest Perimeter Support Tolerance", part units.
extern float LowestPerimeterSupportTolerance;
// "Support Lowest Perimeter Only": 0 off, 1 on, other values suppress
// surface regions.
extern float SupportLowestPerimeterOnly;
// Non-zero: no edge or point regions.
extern int IgnoreEnclosedRegions;
// Culling and sorting switches of the stage.
extern int remove_overlaping;
extern int remove_self_supporting;
extern int sortRegions;
// Option flags: "-quick", "-sup_orvane", "-reportstatus". Only ever set.
extern int dont_check_overlap;
extern std::int16_t sup_orvane;
extern int ctl2odf_reportstatus;
// Height in part units at or below which the part rests on the build
// platform ("Support Bottom" plus one layer): what lies there is held by the
// platform. Minus infinity until a run sets it.
extern float platform_rest_height;
// Width limit of thin regions: 1 mm in part units.
extern double ThinRegionFactor;
// Thin-overhang test settings.
extern bool Enbl_RemoveOverhangRegions;
extern double OverhangRegionThresholdMM;
extern double OverhangRegionThreshold;
extern double TriDownwardSlopingTol;
// Progress in per cent and the stop request; read and written from other
// threads than the stage's.
extern std::atomic<double> Ctl2odfProgress;
extern std::atomic<bool> abortCtl2odf;

// Start values of the settings that have one.
inline constexpr float kDefaultVtcNorm = 0.4f;
inline constexpr double kDefaultOverhangThresholdMM = 2.0;

// 1.0 for inch parts, 1/25.4 for millimetre parts (after the process inch
// flag): support parameter lengths are in inches, and dividing by this
// factor gives part units.
float region_unit_factor();

// Computes the derived settings from max_angle and the current units: the
// angle limits (single precision, pi as 3.1415927f), area, the minimum
// triangle width (and its square) from "Min Width For Triangle Inclusion"
// and t_len from "Partially Supported Test Length", both given in inches.
void init_region_trig(float min_width_for_triangle_inclusion,
                      float partially_supported_test_length);

// platform_rest_height for a platform at support_bottom (inches, as the
// support parameters give it) and layers of layer_thickness (part units);
// a thickness that is not a positive number still lets what lies on the
// platform itself (within a thousandth of an inch) rest there.
float platform_rest_height_for(float support_bottom, double layer_thickness);

// Puts every setting of this file back to its start value. For tests.
void ResetRegionSettingsForTest();

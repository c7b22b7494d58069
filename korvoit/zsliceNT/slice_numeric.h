// Numeric helpers shared by the whole slicer: conversion of CAD values into
// slice units with its range checks, the rounding rules, and tests and
// intersections of line segments in double precision. Several read the
// current run record `ui`: the resolution, the high-fidelity flag, the point
// tolerance and the z ranges.
#pragma once

// A point of the segment helpers: a pair of doubles.
struct DPOINT {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const DPOINT&, const DPOINT&) = default;
};

// Largest value in slice units that the unit conversion accepts: the default
// of the run record's maxdim, which every run keeps.
constexpr double kDefaultMaxSliceValue = 327675.0;

// x rounded half away from zero to an integer: x + 0.5 (x - 0.5 below zero)
// truncated toward zero.
double round1(double x);

// In high-fidelity mode the point unchanged; otherwise both coordinates
// through round1.
DPOINT round2(DPOINT p);

// The largest integer strictly below x / the smallest strictly above x.
double floor2(double x);
double ceil2(double x);

double sq(double x);

// A float rounded half away from zero to an integer.
float float_round(float x);

// value rounded half away from zero to a multiple of step; a step that is
// not positive leaves value as it is.
double quantizeVertex(double value, double step);

// Whether two points (x, y floats) lie closer than the support-mesh
// reader's working tolerance to each other in x and in y.
bool feq2(const float a[2], const float b[2]);

// a when a < b, else b (b for NaN operands; not the C library's fmin, whose
// name this slicer cannot reuse).
double slicer_fmin(double a, double b);

// z snapped to the layer grid of its z range; in high-fidelity mode z itself.
double ZlayerRoundOff(double z);

// Axis and mode arguments of ctos.
enum : int { CTOS_AXIS_X = 0, CTOS_AXIS_Y = 1, CTOS_AXIS_Z = 2 };
enum : int { CTOS_TRUNCATE = -1, CTOS_ROUND = 0, CTOS_SNAP = 1 };

// A CAD value in slice units, as an integer-valued double: mode 0 rounds,
// -1 truncates, 1 on the z axis snaps to the layer grid. Values beyond the
// slice-unit range (#2000) or clearly negative (#2001) end the run.
double ctos(double value, int axis, int mode);

// Like ctos without its range checks: res x value rounded to the nearest
// unit, 0 for negative values; mode 1 snaps the z axis to the layer grid.
double downctos(double value, int axis, int mode);

// 1 when Q lies in the closed box spanned by P and R and differs from both.
int exbetween(DPOINT P, DPOINT Q, DPOINT R);

// 1 when Q.x lies between P.x and R.x (bounds included) and, when the
// segment rises (R.y > P.y), Q.y between P.y and R.y as well.
int inbetween(DPOINT P, DPOINT Q, DPOINT R);

// The distance between two points.
double distanceFormula(DPOINT P, DPOINT Q);

// The signed distance of Q from the line through P and R: positive on the
// left of the direction P to R. When P and R coincide there is no line and
// the distance from P is returned.
double newBetween(DPOINT P, DPOINT Q, DPOINT R);

// 1 when Q lies on the segment P-R within the tolerance (callers pass the
// squared point tolerance, eps squared); in high-fidelity mode only the
// distance from the line through P and R is tested.
int between(DPOINT P, DPOINT Q, DPOINT R, double tol);

// The crossing point of the segments A-B and C-D, rounded to whole units,
// in out: 1 when they cross (a shared end point alone is no crossing), else 0
// and out unchanged.
int nonparallel_intersection(DPOINT A, DPOINT B, DPOINT C, DPOINT D, DPOINT* out);

// The overlap of two collinear segments A-B and C-D. Without out2: 1 and the
// first overlap point in out1, or 0. With out2: the number of distinct
// overlap points (0, 1 or 2) in out1 and out2 (out2 = out1 for one point); a
// third distinct point ends the run (#2002, #2003).
int parallel_intersection(DPOINT A, DPOINT B, DPOINT C, DPOINT D, DPOINT* out1, DPOINT* out2);

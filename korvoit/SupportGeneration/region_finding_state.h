// The process-wide state of region finding: the settings every run takes
// from its arguments and the support parameters (the support angle and the
// limits derived from it, thresholds and switches, the option flags, the
// thin-overhang settings), the run's region definition file writer, the edge
// model's vertex view and flags, the message file, the progress and abort
// values, and the part's solid, which support generation of the same model
// takes over. One record, reset by assigning a fresh one (state() =
// State{}); a run sets again what it reads, but the option flags are only
// ever set.
//
// Lengths "in part units" are in the model's own units (inches or
// millimetres); grid lengths are thousandths of an inch. What both stages
// share (grid size, units, "-debug" and "-verbose") lives in mesh_state.h.
#pragma once

#include "korvoit/SupportGeneration/assignable_atomic.h"
#include "korvoit/SupportGeneration/o_polyline.h"
#include "korvoit/SupportGeneration/odf.h"
#include "korvoit/SupportGeneration/own_record.h"
#include "korvoit/base/linkedarray.h"
#include "korvoit/base/stdio_file.h"

#include <cstdint>
#include <limits>
#include <memory>

class PartSurfaces;
class SOLID_REP;

// Start values of the settings that have one.
inline constexpr float kDefaultMaxAngle = 25.0f;  // as the parameter table's "Minimum Angle"
inline constexpr float kDefaultVtcNorm = 0.4f;
inline constexpr double kDefaultOverhangThresholdMM = 2.0;

namespace korvoit::regionfinding {

struct State {
  State();
  State(State&&) noexcept;
  State& operator=(State&&) noexcept;
  ~State();

  // Support angle in degrees ("Minimum Angle", overridden by the stage's
  // angle argument).
  float max_angle = kDefaultMaxAngle;
  // Normal-z limit of down-facing triangles: cos(max_angle).
  float cos_of_angle = 0.0f;
  float ud_norm_range = 0.0f;
  // Normal-z limit of nearly down-facing triangles: cos(1.5 max_angle).
  float cos_of_angle2 = 0.0f;
  // Slope limit of shallow edges: tan(0.85 max_angle).
  float tan_of_angle = 0.0f;
  // Normal-difference limit of supported edges: sin(max_angle), squared.
  float sin_of_angle = 0.0f;
  float sin_ang_sq = 0.0f;
  // Normal-z limit of near-vertical triangles ("VTC Normal").
  float vtc_norm = kDefaultVtcNorm;
  // Smallest surface-region area, part units squared.
  float area = 0.0f;
  // Smallest triangle width and its square, part units.
  float min_triangle_width = 0.0f;
  float min_triangle_width_sq = 0.0f;
  // Border-length limit of small regions, part units.
  float t_len = 0.0f;
  // "Lowest Perimeter Support Tolerance", part units.
  float LowestPerimeterSupportTolerance = 0.0f;
  // "Support Lowest Perimeter Only": 0 off, 1 on, other values suppress
  // surface regions.
  float SupportLowestPerimeterOnly = 0.0f;
  // Non-zero: no edge or point regions.
  int IgnoreEnclosedRegions = 0;
  // Culling and sorting switches.
  int remove_overlaping = 1;
  int remove_self_supporting = 1;
  int sortRegions = 1;
  // Option flags "-quick", "-sup_orvane", "-reportstatus". Only ever set.
  int dont_check_overlap = 0;
  std::int16_t sup_orvane = 0;
  int reportstatus = 0;
  // Height in part units at or below which the part rests on the build
  // platform ("Support Bottom" plus one layer): what lies there is held by
  // the platform. Minus infinity until a run sets it.
  float platform_rest_height = -std::numeric_limits<float>::infinity();
  // Width limit of thin regions: 1 mm in part units.
  double ThinRegionFactor = 1.0;
  // Thin-overhang test settings.
  bool Enbl_RemoveOverhangRegions = true;
  double OverhangRegionThresholdMM = kDefaultOverhangThresholdMM;
  double OverhangRegionThreshold = kDefaultOverhangThresholdMM;
  double TriDownwardSlopingTol = 0.0;

  // The run's region definition file writer, with the run's parameters.
  ODF odf_file;
  // The edge model's view on the triangle list's vertices (which the list
  // owns) and one flag byte per vertex.
  LinkedArray<O_VERTEX> Vertex_array;
  LinkedArray<unsigned char> Flags_array;
  // The message file, open only while a run with "-reportstatus" is in
  // progress.
  StdioFile message_file;
  // The part's solid of the last run; support generation of the same model
  // uses it and deletes it at its end.
  std::unique_ptr<SOLID_REP> solid_rep;
  // The part's triangles, by which support generation of the same model
  // keeps its supports out of the part; deleted with the solid.
  std::unique_ptr<PartSurfaces> part_surfaces;

  // Progress in per cent and the stop request; read and written from other
  // threads than the stage's.
  AssignableAtomic<double> Ctl2odfProgress{0.0};
  AssignableAtomic<bool> abortCtl2odf{false};
};

// The record of the calling thread: its TaskRecord's while one lives, else
// the one record of the process.
State& state();

// While it lives, state() on the calling thread is a record of its own, so
// that one model's region finding and support generation can run on the
// task pool beside another's and still run as they do alone: it starts with
// the settings, option flags and abort request of the record before it and
// no file, vertex view or solid of its own. The record before comes back at
// its end. Made after the mesh layer's TaskRecord, whose parameter table its
// region definition file's parameters are made on.
class TaskRecord : public OwnRecord<State> {
 public:
  TaskRecord();
};

}  // namespace korvoit::regionfinding

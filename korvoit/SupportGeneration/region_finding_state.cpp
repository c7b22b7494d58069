/*
 * Picks the region finding record that the calling thread works on: its task's own while one
 * lives, otherwise a single record shared by the process. A new task record is seeded from the one
 * in force before it, by copying settings but not files, vertex views, progress or solid.
 */
#include "korvoit/SupportGeneration/region_finding_state.h"

#include "korvoit/SupportGeneration/part_surfaces.h"
#include "korvoit/SupportGeneration/solid_rep.h"

namespace korvoit::regionfinding {

// Here, where the solid and the surfaces are complete types.
State::State() = default;
State::State(State&&) noexcept = default;
// Assigning a fresh State deletes the solid and part surfaces held so far, so pointers to them end
// here.
State& State::operator=(State&&) noexcept = default;
State::~State() = default;

namespace {

// What carries from one run to the next into a thread's own record.
void CarryOver(const State& from, State& own) {
  // Fields are copied by name; a setting added to State but not here would not carry over.
  own.max_angle = from.max_angle;
  own.cos_of_angle = from.cos_of_angle;
  own.ud_norm_range = from.ud_norm_range;
  own.cos_of_angle2 = from.cos_of_angle2;
  own.tan_of_angle = from.tan_of_angle;
  own.sin_of_angle = from.sin_of_angle;
  own.sin_ang_sq = from.sin_ang_sq;
  own.vtc_norm = from.vtc_norm;
  own.area = from.area;
  own.min_triangle_width = from.min_triangle_width;
  own.min_triangle_width_sq = from.min_triangle_width_sq;
  own.t_len = from.t_len;
  own.LowestPerimeterSupportTolerance = from.LowestPerimeterSupportTolerance;
  own.SupportLowestPerimeterOnly = from.SupportLowestPerimeterOnly;
  own.IgnoreEnclosedRegions = from.IgnoreEnclosedRegions;
  own.remove_overlaping = from.remove_overlaping;
  own.remove_self_supporting = from.remove_self_supporting;
  own.sortRegions = from.sortRegions;
  own.dont_check_overlap = from.dont_check_overlap;
  own.sup_orvane = from.sup_orvane;
  own.reportstatus = from.reportstatus;
  own.platform_rest_height = from.platform_rest_height;
  own.ThinRegionFactor = from.ThinRegionFactor;
  own.Enbl_RemoveOverhangRegions = from.Enbl_RemoveOverhangRegions;
  own.OverhangRegionThresholdMM = from.OverhangRegionThresholdMM;
  own.OverhangRegionThreshold = from.OverhangRegionThreshold;
  own.TriDownwardSlopingTol = from.TriDownwardSlopingTol;
  // Copies the value once; a later request on the source leaves this flag unchanged.
  own.abortCtl2odf = from.abortCtl2odf.load();
}

}  // namespace

State& state() {
  if (State* own = TaskRecord::current()) return *own;
  static State record;
  return record;
}

// state() is evaluated before the base is constructed, so it still yields the previous record.
TaskRecord::TaskRecord() : OwnRecord<State>(state(), &CarryOver) {}

}  // namespace korvoit::regionfinding

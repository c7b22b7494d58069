#include "korvoit/SupportGeneration/region_finding_state.h"

#include "korvoit/SupportGeneration/solid_rep.h"

namespace korvoit::regionfinding {

// Here, where the solid is a complete type.
State::State() = default;
State::State(State&&) noexcept = default;
State& State::operator=(State&&) noexcept = default;
State::~State() = default;

namespace {

thread_local State* tTaskRecord = nullptr;

}  // namespace

State& state() {
  if (tTaskRecord != nullptr) return *tTaskRecord;
  static State record;
  return record;
}

TaskRecord::TaskRecord() : previous_(tTaskRecord) {
  const State& from = state();
  State& to = record_;
  to.max_angle = from.max_angle;
  to.cos_of_angle = from.cos_of_angle;
  to.ud_norm_range = from.ud_norm_range;
  to.cos_of_angle2 = from.cos_of_angle2;
  to.tan_of_angle = from.tan_of_angle;
  to.sin_of_angle = from.sin_of_angle;
  to.sin_ang_sq = from.sin_ang_sq;
  to.vtc_norm = from.vtc_norm;
  to.area = from.area;
  to.min_triangle_width = from.min_triangle_width;
  to.min_triangle_width_sq = from.min_triangle_width_sq;
  to.t_len = from.t_len;
  to.LowestPerimeterSupportTolerance = from.LowestPerimeterSupportTolerance;
  to.SupportLowestPerimeterOnly = from.SupportLowestPerimeterOnly;
  to.IgnoreEnclosedRegions = from.IgnoreEnclosedRegions;
  to.remove_overlaping = from.remove_overlaping;
  to.remove_self_supporting = from.remove_self_supporting;
  to.sortRegions = from.sortRegions;
  to.dont_check_overlap = from.dont_check_overlap;
  to.sup_orvane = from.sup_orvane;
  to.reportstatus = from.reportstatus;
  to.platform_rest_height = from.platform_rest_height;
  to.ThinRegionFactor = from.ThinRegionFactor;
  to.Enbl_RemoveOverhangRegions = from.Enbl_RemoveOverhangRegions;
  to.OverhangRegionThresholdMM = from.OverhangRegionThresholdMM;
  to.OverhangRegionThreshold = from.OverhangRegionThreshold;
  to.TriDownwardSlopingTol = from.TriDownwardSlopingTol;
  to.abortCtl2odf = from.abortCtl2odf.load();
  tTaskRecord = &record_;
}

TaskRecord::~TaskRecord() { tTaskRecord = previous_; }

}  // namespace korvoit::regionfinding

#include "korvoit/SupportGeneration/region_settings.h"

#include "korvoit/SupportGeneration/units.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The support angle's multiples: nearly down-facing triangles are tested at
// 1.5 times the angle, shallow edges at 0.85 times it.
constexpr float kNearlyDownFacingAngleScale = 1.5f;
constexpr float kShallowEdgeAngleScale = 0.85f;
// pi in single precision, as the angle settings have always been computed.
constexpr float kPi = 3.1415927f;
// Smallest surface-region area in square inches.
constexpr float kMinRegionAreaSqInch = 0.002f;
constexpr float kMillimetresPerInch = 25.4f;
// Coordinates this close to the platform (inches, one grid unit) lie on it
// whatever the layers: what float noise leaves of a part placed on it.
constexpr float kPlatformContactInches = 0.001f;

// Start values that the parameter table also gives ("Minimum Angle").
constexpr float kDefaultMaxAngle = 25.0f;

}  // namespace

float max_angle = kDefaultMaxAngle;
float cos_of_angle = 0.0f;
float ud_norm_range = 0.0f;
float cos_of_angle2 = 0.0f;
float tan_of_angle = 0.0f;
float sin_of_angle = 0.0f;
float sin_ang_sq = 0.0f;
float vtc_norm = kDefaultVtcNorm;
float area = 0.0f;
float min_triangle_width = 0.0f;
float min_triangle_width_sq = 0.0f;
float t_len = 0.0f;
float LowestPerimeterSupportTolerance = 0.0f;
float SupportLowestPerimeterOnly = 0.0f;
int IgnoreEnclosedRegions = 0;
int remove_overlaping = 1;
int remove_self_supporting = 1;
int sortRegions = 1;
int dont_check_overlap = 0;
std::int16_t sup_orvane = 0;
int ctl2odf_reportstatus = 0;
float platform_rest_height = -std::numeric_limits<float>::infinity();
double ThinRegionFactor = 1.0;
bool Enbl_RemoveOverhangRegions = true;
double OverhangRegionThresholdMM = kDefaultOverhangThresholdMM;
double OverhangRegionThreshold = kDefaultOverhangThresholdMM;
double TriDownwardSlopingTol = 0.0;
std::atomic<double> Ctl2odfProgress{0.0};
std::atomic<bool> abortCtl2odf{false};

float region_unit_factor() { return *inch_part() ? 1.0f : 1.0f / kMillimetresPerInch; }

void init_region_trig(float min_width_for_triangle_inclusion,
                      float partially_supported_test_length) {
  const float radians = max_angle * kPi / 180.0f;
  cos_of_angle = std::cos(radians);
  ud_norm_range = cos_of_angle;
  cos_of_angle2 = std::cos(kNearlyDownFacingAngleScale * radians);
  tan_of_angle = std::tan(kShallowEdgeAngleScale * radians);
  sin_of_angle = std::sin(radians);
  sin_ang_sq = sin_of_angle * sin_of_angle;
  const float unit_factor = region_unit_factor();
  area = kMinRegionAreaSqInch / (unit_factor * unit_factor);
  min_triangle_width = min_width_for_triangle_inclusion / unit_factor;
  min_triangle_width_sq = min_triangle_width * min_triangle_width;
  t_len = partially_supported_test_length / unit_factor;
}

float platform_rest_height_for(float support_bottom, double layer_thickness) {
  const float unit_factor = region_unit_factor();
  const float touching = kPlatformContactInches / unit_factor;
  const float layer = std::isfinite(layer_thickness) && layer_thickness > 0.0
                          ? static_cast<float>(layer_thickness)
                          : 0.0f;
  return support_bottom / unit_factor + std::max(layer, touching);
}

void ResetRegionSettingsForTest() {
  max_angle = kDefaultMaxAngle;
  cos_of_angle = ud_norm_range = cos_of_angle2 = tan_of_angle = 0.0f;
  sin_of_angle = sin_ang_sq = 0.0f;
  vtc_norm = kDefaultVtcNorm;
  area = min_triangle_width = min_triangle_width_sq = t_len = 0.0f;
  LowestPerimeterSupportTolerance = 0.0f;
  SupportLowestPerimeterOnly = 0.0f;
  IgnoreEnclosedRegions = 0;
  platform_rest_height = -std::numeric_limits<float>::infinity();
  remove_overlaping = 1;
  remove_self_supporting = 1;
  sortRegions = 1;
  dont_check_overlap = 0;
  sup_orvane = 0;
  ctl2odf_reportstatus = 0;
  ThinRegionFactor = 1.0;
  Enbl_RemoveOverhangRegions = true;
  OverhangRegionThresholdMM = kDefaultOverhangThresholdMM;
  OverhangRegionThreshold = kDefaultOverhangThresholdMM;
  TriDownwardSlopingTol = 0.0;
  Ctl2odfProgress = 0.0;
  abortCtl2odf = false;
}

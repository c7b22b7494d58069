#include "korvoit/SupportGeneration/region_settings.h"

#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/units.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

float region_unit_factor() { return *inch_part() ? 1.0f : 1.0f / kMillimetresPerInch; }

void init_region_trig(float min_width_for_triangle_inclusion,
                      float partially_supported_test_length) {
  korvoit::regionfinding::State& s = korvoit::regionfinding::state();
  const float radians = s.max_angle * kPi / 180.0f;
  s.cos_of_angle = std::cos(radians);
  s.ud_norm_range = s.cos_of_angle;
  s.cos_of_angle2 = std::cos(kNearlyDownFacingAngleScale * radians);
  s.tan_of_angle = std::tan(kShallowEdgeAngleScale * radians);
  s.sin_of_angle = std::sin(radians);
  s.sin_ang_sq = s.sin_of_angle * s.sin_of_angle;
  const float unit_factor = region_unit_factor();
  s.area = kMinRegionAreaSqInch / (unit_factor * unit_factor);
  s.min_triangle_width = min_width_for_triangle_inclusion / unit_factor;
  s.min_triangle_width_sq = s.min_triangle_width * s.min_triangle_width;
  s.t_len = partially_supported_test_length / unit_factor;
}

float platform_rest_height_for(float support_bottom, double layer_thickness) {
  return platform_rest_height(support_bottom, layer_thickness, *inch_part() != 0);
}

float platform_rest_height(float support_bottom, double layer_thickness, bool inch) {
  const float unit_factor = inch ? 1.0f : 1.0f / kMillimetresPerInch;
  const float touching = kPlatformContactInches / unit_factor;
  const float layer = std::isfinite(layer_thickness) && layer_thickness > 0.0
                          ? static_cast<float>(layer_thickness)
                          : 0.0f;
  return support_bottom / unit_factor + std::max(layer, touching);
}

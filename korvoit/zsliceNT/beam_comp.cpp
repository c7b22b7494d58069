#include "korvoit/zsliceNT/beam_comp.h"

#include <cmath>

#include "korvoit/zsliceNT/poly_visitors.h"
#include "korvoit/zsliceNT/polygon_state.h"

namespace {

// Factor on the step distance of the smoothing that merges points closer
// than a few steps: such clusters would only fold over when moved.
constexpr float kSmoothFactor = 3.5f;

// The probe of a move reaches this far beyond the farthest a vertex may move
// (in the units of the list), so a move that would just touch an edge counts
// as crossing it.
constexpr float kProbeMargin = 1.0f;

// Interior angle above which reflex corners get extra points half a width
// from the vertex (220 degrees).
constexpr float kReflexExtraAngle = 3.8397243f;
// Distances of the extra points, in widths: very reflex corners, reflex
// corners, and the edge length (in widths) beyond which a point is added.
constexpr float kVeryReflexPoint = 0.1f;
constexpr float kReflexPoint = 0.5f;
constexpr float kMinEdgeWidths = 2.0f;

// Below this the blend between A0 and A1 has no width to spread over.
constexpr float kMinAngleSpan = 1e-6f;

// Mean directions shorter than this on both axes mean the path doubles back.
constexpr float kFoldBack = 1e-6f;

float length(const PbVec2f& v) { return std::sqrt(v.length_sq()); }

korvoit::polygon::State& settings() { return korvoit::polygon::state(); }

}  // namespace

const float BeamComp::inset_change_angles[3] = {0.2617994f, 1.2217305f, 5.0614548f};

PbVec2f inset(const PbVec2f& a, const PbVec2f& b, const PbVec2f& c, float t) {
  const PbVec2f back = a - b;
  const PbVec2f forward = b - c;
  const float back_length = length(back);
  const float forward_length = length(forward);
  if (back_length == 0.0f || forward_length == 0.0f) return b;
  const PbVec2f u = back / back_length;
  const PbVec2f v = forward / forward_length;
  PbVec2f w = (u + v) * 0.5f;
  if (std::fabs(w.x) < kFoldBack && std::fabs(w.y) < kFoldBack) w = PbVec2f(u.x, -u.y);
  return b + PbVec2f(w.y, -w.x) * (t / length(w));
}

void BeamComp::calculate_constants(float d) {
  settings().dist_at_angle1 = d / std::sin(inset_change_angles[1] / 2.0f);
  settings().dist_at_angle2 = d / std::sin(inset_change_angles[2] / 2.0f);
}

float BeamComp::desired_inset_distance(float d, float angle) {
  const float a0 = inset_change_angles[0];
  const float a1 = inset_change_angles[1];
  const float a2 = inset_change_angles[2];
  const korvoit::polygon::State& s = settings();
  if (angle < a0) return d * s.multiple_for_small_angles;
  if (angle < a1) {
    if (a1 - a0 < kMinAngleSpan) return d;
    return d + (angle - a0) * (s.dist_at_angle1 - d) / (a1 - a0);
  }
  // Both edges beside the corner end up d away from where they were.
  if (angle <= a2) return static_cast<float>(d / std::sin(static_cast<double>(angle) / 2.0));
  return s.dist_at_angle2;
}

int BeamComp::place_additional_point(float D, float this_edge, float other_edge, float angle,
                                     float& out) {
  if (angle > inset_change_angles[2]) {
    out = kVeryReflexPoint * D;
    return 1;
  }
  if (angle < inset_change_angles[1]) {
    out = std::fmin(other_edge + D, D / std::tan(angle / 2.0f) + kMinEdgeWidths * D);
    return this_edge > out + kMinEdgeWidths * D ? 1 : 0;
  }
  if (angle > kReflexExtraAngle) {
    out = kReflexPoint * D;
    return this_edge > kMinEdgeWidths * D ? 1 : 0;
  }
  return 0;
}

DynArray<PbVec2f> BeamComp::add_extra_points(float D, const Polyline2f& polyline) {
  const int n = polyline.size();
  // Corners need a point on each side; fewer than three points have none.
  constexpr int kMinCornerPoints = 3;
  if (n < kMinCornerPoints) return polyline.points;
  DynArray<PbVec2f> out;
  for (int i = 0; i < n; ++i) {
    const PbVec2f p = polyline[i];
    const float angle = polyline.angle(i);
    const PbVec2f before = out.count > 0 ? out[out.count - 1] : polyline[n - 1];
    const PbVec2f back = before - p;
    const float e = length(back);
    const PbVec2f after = (i + 1 < n) ? polyline[i + 1] : out[0];
    const PbVec2f fwd = after - p;
    const float f = length(fwd);
    float at = 0.0f;
    if (place_additional_point(D, e, f, angle, at))
      out.push_back(e > 0.0f ? p + back * (at / e) : p);
    out.push_back(p);
    if (place_additional_point(D, f, e, angle, at) && f > 0.0f) out.push_back(p + fwd * (at / f));
  }
  return out;
}

Polyline2f BeamComp::checked_inset(PlistMap& map, const Polylist2f& list, int row, float d) {
  calculate_constants(d);
  const Polyline2f& poly = list[row];
  const int n = poly.size();
  Polyline2f out;
  out.tag = poly.tag;
  out.points.reserve(n);
  for (int i = 0; i < n; ++i) {
    const int prev = (i == 0) ? n - 1 : i - 1;
    const int next = (i + 1 == n) ? 0 : i + 1;
    const float t = desired_inset_distance(d, poly.angle(i));
    const PbVec2f probe =
        ::inset(poly[prev], poly[i], poly[next], settings().dist_at_angle1 + t + kProbeMargin);
    const bool blocked = map.intersects(list, row, prev, probe) ||
                         map.intersects(list, row, next, probe) ||
                         map.intersects(list, row, i, probe);
    out.points.push_back(blocked ? poly[i] : ::inset(poly[prev], poly[i], poly[next], t));
  }
  return out;
}

Polylist2f BeamComp::inset(const Polylist2f& list, float d) {
  const float D = std::fabs(d);
  calculate_constants(D);
  const int num_steps = settings().num_steps;
  const float s = D / static_cast<float>(num_steps);
  AverageClose first_smoothing(kSmoothFactor * s);
  ReversePoly reverse;
  Polylist2f work;
  for (int i = 0; i < list.size(); ++i) {
    Polyline2f p = first_smoothing(list[i]);
    if (d < 0.0f) p = reverse(p);
    Polyline2f prepared;
    prepared.points = add_extra_points(D, p);
    prepared.tag = list[i].tag;
    work.push_back(std::move(prepared));
  }

  AverageClose step_smoothing(kSmoothFactor * s);
  PlistMap& plistMap = settings().plistMap;
  for (int step = 0; step < num_steps; ++step) {
    plistMap.setup(work);
    for (int j = 0; j < work.size(); ++j) {
      work[j] = checked_inset(plistMap, work, j, s);
      work[j] = step_smoothing(work[j]);
    }
  }
  if (d < 0.0f) return work.create(reverse);
  return work;
}

Polyline2f BeamComp::inset(const Polyline2f& polyline, float d) {
  const float D = std::fabs(d);
  calculate_constants(D);
  AverageClose smoothing(kSmoothFactor * D / static_cast<float>(settings().num_steps));
  ReversePoly reverse;
  Polyline2f p = smoothing(polyline);
  if (d < 0.0f) p = reverse(p);
  Polyline2f extended;
  extended.points = add_extra_points(D, p);
  extended.tag = polyline.tag;
  const int n = extended.size();
  Polyline2f out;
  out.tag = polyline.tag;
  for (int i = 0; i < n; ++i) {
    const int prev = (i == 0) ? n - 1 : i - 1;
    const int next = (i + 1 == n) ? 0 : i + 1;
    out.points.push_back(::inset(extended[prev], extended[i], extended[next],
                                 desired_inset_distance(D, extended.angle(i))));
  }
  return d < 0.0f ? reverse(out) : out;
}

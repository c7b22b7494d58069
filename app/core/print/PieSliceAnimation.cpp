/*
 * Moves the start and end angles of a slice, each on its own track. Setting an angle restarts its
 * track from the angle shown now, and reading a presentation angle asks the track for its value at
 * the clock's time. Nothing ticks here: position and end of a move both follow from the elapsed
 * time.
 */
#include "app/core/print/PieSliceAnimation.h"

#include <algorithm>

PieSliceAnimation::PieSliceAnimation(Clock clock) : clock_(std::move(clock)) {}

double PieSliceAnimation::easeOut(double fraction) {
  // The cubic Bezier curve through (0,0), (0,0), (0.58,1), (1,1): find the
  // curve parameter whose x is the fraction, answer its y.
  if (fraction <= 0.0) return 0.0;
  if (fraction >= 1.0) return 1.0;
  const double t = fraction;
  auto x = [](double s) { return 3.0 * (1.0 - s) * s * s * 0.58 + s * s * s; };
  double low = 0.0;
  double high = 1.0;
  // x rises steadily with s, so halving closes in on the one s that fits: for fraction 0.3425 that
  // is s = 0.5, and the answer is 0.5.
  for (int i = 0; i < 40; ++i) {
    const double mid = (low + high) / 2.0;
    (x(mid) < t ? low : high) = mid;
  }
  const double s = (low + high) / 2.0;
  return 3.0 * (1.0 - s) * s * s + s * s * s;
}

double PieSliceAnimation::Track::valueAt(std::chrono::milliseconds now) const {
  if (!moving) return to;
  const double elapsed = static_cast<double>((now - began).count());
  const double fraction = elapsed / static_cast<double>(kDuration.count());
  if (fraction >= 1.0) return to;
  return from + (to - from) * easeOut(fraction);
}

void PieSliceAnimation::retarget(Track& track, double radians) {
  const std::chrono::milliseconds now = clock_();
  // Read first: valueAt still needs the old to, began and moving.
  track.from = track.valueAt(now);
  track.to = radians;
  track.began = now;
  track.moving = true;
}

bool PieSliceAnimation::isAnimating() const {
  const std::chrono::milliseconds now = clock_();
  auto running = [now](const Track& track) { return track.moving && now - track.began < kDuration; };
  return running(start_) || running(end_);
}

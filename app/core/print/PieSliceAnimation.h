// The two angles of one pie slice and their animation: every change of an
// angle moves it over half a second, easing out, from the angle on screen
// at the moment of the change (so a change during a running move continues
// from where the slice is shown). The clock is given, so tests move it by
// hand. GUI thread only.
#pragma once

#include <chrono>
#include <functional>

class PieSliceAnimation {
 public:
  using Clock = std::function<std::chrono::milliseconds()>;
  static constexpr std::chrono::milliseconds kDuration{500};

  explicit PieSliceAnimation(Clock clock);

  // The values set (radians).
  double startAngle() const { return start_.to; }
  double endAngle() const { return end_.to; }
  void setStartAngle(double radians) { retarget(start_, radians); }
  void setEndAngle(double radians) { retarget(end_, radians); }

  // The angles on screen now.
  double presentationStartAngle() const { return start_.valueAt(clock_()); }
  double presentationEndAngle() const { return end_.valueAt(clock_()); }
  bool isAnimating() const;

  // The ease-out timing curve: progress of the value at a fraction of the
  // duration (both 0 to 1).
  static double easeOut(double fraction);

 private:
  struct Track {
    double from = 0.0;
    double to = 0.0;
    std::chrono::milliseconds began{0};
    bool moving = false;
    double valueAt(std::chrono::milliseconds now) const;
  };
  void retarget(Track& track, double radians);

  Clock clock_;
  Track start_;
  Track end_;
};

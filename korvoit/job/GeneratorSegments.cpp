#include "korvoit/job/GeneratorSegments.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Support slivers: a follower this close to a segment's end and this short
// is drawn as part of the segment instead of as a line of its own (mm).
constexpr float kSliverGap = 0.1f;
constexpr float kSliverLength = 0.4f;

float Distance(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

bool AnyAboveZero(const Segment& s) { return s.x0 > 0 || s.y0 > 0 || s.x1 > 0 || s.y1 > 0; }

// The point at `fraction` of the way from a to b.
SegPoint Along(const SegPoint& a, const SegPoint& b, double fraction) {
  return {static_cast<float>(a.x + (static_cast<double>(b.x) - a.x) * fraction),
          static_cast<float>(a.y + (static_cast<double>(b.y) - a.y) * fraction)};
}

}  // namespace

float Segment::Length() const { return Distance(x0, y0, x1, y1); }

std::vector<Segment> BlockSegments(const _VECTOR_INFO& block) {
  const std::vector<float>& p = block.points;
  std::vector<Segment> segments;
  segments.reserve(p.size() / 4);
  for (std::size_t i = 0; i + 4 <= p.size(); i += 4)
    segments.push_back({p[i], p[i + 1], p[i + 2], p[i + 3]});
  return segments;
}

std::vector<SegPoint> ChainPoints(const _VECTOR_INFO& block) {
  const std::vector<float>& p = block.points;
  std::vector<SegPoint> chain;
  chain.reserve(p.size() / 2);
  for (std::size_t i = 0; i + 2 <= p.size(); i += 2)
    if (p[i] > 0 && p[i + 1] > 0) chain.push_back({p[i], p[i + 1]});
  return chain;
}

std::vector<std::vector<SegPoint>> SplitLoops(const std::vector<SegPoint>& chain) {
  std::vector<std::vector<SegPoint>> loops;
  std::vector<SegPoint> loop;
  auto finish = [&] {
    if (loop.size() >= 2) loops.push_back(std::move(loop));
    loop.clear();
  };
  for (const SegPoint& p : chain) {
    if (loop.empty()) {
      loop.push_back(p);
    } else if (p == loop.back()) {
      continue;
    } else {
      loop.push_back(p);
      if (p == loop.front()) finish();
    }
  }
  finish();
  return loops;
}

double LoopArea(const std::vector<SegPoint>& loop) {
  double sum = 0.0;
  for (std::size_t i = 1; i < loop.size(); ++i)
    sum += static_cast<double>(loop[i - 1].x) * loop[i].y -
           static_cast<double>(loop[i].x) * loop[i - 1].y;
  return sum / 2.0;
}

bool HasClockwiseLoop(const _VECTOR_INFO& block) {
  for (const std::vector<SegPoint>& loop : SplitLoops(ChainPoints(block)))
    if (LoopArea(loop) < 0) return true;
  return false;
}

std::vector<Segment> PerforateLoop(const std::vector<SegPoint>& loop, float dash, float gap) {
  std::vector<Segment> pieces;
  if (!(dash > 0)) return pieces;
  const double gapLength = gap > 0 ? gap : 0.0;
  bool drawing = true;
  double left = dash;  // of the current dash or gap
  for (std::size_t i = 1; i < loop.size(); ++i) {
    const SegPoint& a = loop[i - 1];
    const SegPoint& b = loop[i];
    const double length =
        std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
    if (length <= 0) continue;
    double pos = 0.0;
    while (pos < length) {
      // The last step of a segment lands exactly on its end point.
      const bool toEnd = left >= length - pos;
      const double next = toEnd ? length : pos + left;
      if (drawing && next > pos) {
        const SegPoint from = pos == 0.0 ? a : Along(a, b, pos / length);
        const SegPoint to = toEnd ? b : Along(a, b, next / length);
        pieces.push_back({from.x, from.y, to.x, to.y});
      }
      left -= next - pos;
      pos = next;
      if (left <= 0) {
        drawing = !drawing;
        left = drawing ? dash : gapLength;
      }
    }
  }
  return pieces;
}

std::vector<Segment> JoinTouchingRuns(const std::vector<Segment>& segments) {
  std::vector<Segment> joined;
  for (const Segment& s : segments) {
    if (!joined.empty() && joined.back().x1 == s.x0 && joined.back().y1 == s.y0) {
      joined.back().x1 = s.x1;
      joined.back().y1 = s.y1;
    } else {
      joined.push_back(s);
    }
  }
  return joined;
}

std::vector<Segment> AbsorbShortFollowers(const std::vector<Segment>& segments) {
  std::vector<Segment> result;
  result.reserve(segments.size());
  for (std::size_t i = 0; i < segments.size(); ++i) {
    Segment s = segments[i];
    if (i + 1 < segments.size()) {
      const Segment& t = segments[i + 1];
      if (AnyAboveZero(t) && Distance(s.x1, s.y1, t.x0, t.y0) <= kSliverGap &&
          t.Length() <= kSliverLength) {
        s.x1 = t.x1;
        s.y1 = t.y1;
        ++i;
      }
    }
    result.push_back(s);
  }
  return result;
}

bool TrimDiamondSegment(Segment& s, float retract) {
  const float length = s.Length();
  if (length < retract) return false;
  if (retract > 0) {
    // Cutting a segment no longer than both cuts together would turn it
    // round (or, at exactly one cut, divide by a zero length): nothing of
    // it is left to draw.
    if (length <= 2.0f * retract) return false;
    const SegPoint start = Along({s.x0, s.y0}, {s.x1, s.y1}, retract / static_cast<double>(length));
    const double rest =
        std::hypot(static_cast<double>(s.x1) - start.x, static_cast<double>(s.y1) - start.y);
    const SegPoint end = Along({s.x1, s.y1}, start, retract / rest);
    s = {start.x, start.y, end.x, end.y};
  }
  // Lines on a slant all run toward larger X, so neighbouring lines join
  // without doubling back.
  if (s.x1 < s.x0 && s.y1 != s.y0) s = {s.x1, s.y1, s.x0, s.y0};
  return true;
}

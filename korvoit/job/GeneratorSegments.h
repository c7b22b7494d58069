// How the layer processing reads the float values of a slice layer's vector
// blocks: as segments (four floats each) or as chains of points cut into
// closed loops, and the geometric clean-ups applied on the way into the move
// lists (joined support runs, skirt perforation, trimmed diamond hatch).
#pragma once

#include "korvoit/job/sli.h"

#include <vector>

struct SegPoint {
  float x = 0.0f, y = 0.0f;
  friend bool operator==(const SegPoint&, const SegPoint&) = default;
};

struct Segment {
  float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
  float Length() const;
  friend bool operator==(const Segment&, const Segment&) = default;
};

// The block read four floats at a time; a trailing rest of fewer than four
// floats is not a segment.
std::vector<Segment> BlockSegments(const _VECTOR_INFO& block);

// The block read as a chain of (x, y) points, keeping only points with both
// coordinates above 0: slice coordinates never go below 0, so this drops the
// (-1, -1) pairs that end a contour.
std::vector<SegPoint> ChainPoints(const _VECTOR_INFO& block);

// Cuts a chain into loops: the first point opens a loop, a repeat of the
// point before is dropped, a return to the loop's first point closes it and
// the next point opens a new one. Each loop lists its points in drawing order
// (a closed loop ends with its first point again); loops with no segment are
// left out. No segment joins one loop to the next.
std::vector<std::vector<SegPoint>> SplitLoops(const std::vector<SegPoint>& chain);

// Signed area of a loop: half the sum of x0·y1 - x1·y0 over its segments;
// negative for a clockwise loop.
double LoopArea(const std::vector<SegPoint>& loop);

// True when a loop of the block's chain runs clockwise.
bool HasClockwiseLoop(const _VECTOR_INFO& block);

// The dashes of a loop: drawn lengths `dash` alternate with left-out lengths
// `gap` along the loop, starting with a dash; the alternation carries over
// from segment to segment, so a dash round a corner gives one piece per
// segment. `dash` must be above 0; a negative gap counts as none.
std::vector<Segment> PerforateLoop(const std::vector<SegPoint>& loop, float dash, float gap);

// Runs of segments in which each starts exactly where the one before ends
// become one segment from the run's first start to its last end.
std::vector<Segment> JoinTouchingRuns(const std::vector<Segment>& segments);

// A segment followed closely (end to start at most 0.1) by a short one (at
// most 0.4 long, with a coordinate above 0) is extended to that one's end,
// which is then dropped: support slivers are drawn as part of their line.
std::vector<Segment> AbsorbShortFollowers(const std::vector<Segment>& segments);

// Diamond hatch: cuts `retract` off both ends (the start toward the end, then
// the end toward the new start) and turns a segment that runs toward smaller
// X on a slant to run the other way. False when the segment is to be
// dropped: shorter than `retract`, or with nothing left after both cuts.
bool TrimDiamondSegment(Segment& segment, float retract);

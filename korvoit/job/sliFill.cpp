// The fills the slice file reader makes while it loads: which blocks get
// them, their spacing, inset, angle and passes, and the hatcher set-up.
#include "korvoit/job/sli.h"

#include "korvoit/zsliceNT/slice_api.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

// Turns a contour block into the hatch lines that fill it. planFills runs first and changes reader
// state (the working pattern, the diamond countdown, the last down-facing layer), so its calls
// must follow layer order. makeFills then works from the finished plan: it converts the contour,
// may offset it, and has setupFillData and DoFill make one block of lines per pass. setupHatchData
// and DoHatch are a second route that hatches a block loop by loop. Both routes find the type and
// name of the fill in one table.
struct SliFillCode {
  int source;
  int fill;
  const char* name;
};

// The fill block each contour code gets.
constexpr SliFillCode kFillCodes[] = {
    {kSliLB, kSliLH, "LH"},
    {kSliSSB, kSliLH, "LH"},
    {kSliDB, kSliDF, "DF"},
    {kSliUB, kSliUF, "UF"},
    {kSliRaftPlatform, kSliRaftPlatformHatch, "KORVO_RAFT_PLATFORM_LAYER_HATCH"},
    {kSliRaft, kSliRaftHatch, "KORVO_RAFT_LAYER_HATCH"},
    {kSliRaftPart, kSliRaftPartHatch, "KORVO_RAFT_PART_LAYER_HATCH"},
    {kSliSKBOUT, kSliSKF, "SKF"},
};

// Gives null for a code without a fill, which callers treat as "make no block". The pointer leads
// into the constant table, so it stays valid and is not owned by the caller.
const SliFillCode* FillCodeOf(int source) {
  for (const SliFillCode& entry : kFillCodes) {
    if (entry.source == source) return &entry;
  }
  return nullptr;
}

// Skin fills turn from layer to layer by this angle (degrees), indexed by
// the layer number modulo 8, so no two neighbouring layers run alike.
constexpr float NS_Hatch_Angle[8] = {270, 180, 270, 0, 90, 0, 90, 180};

// Interior fills: a single pass runs diagonally; hexagonal and diamond
// passes bring their own angles.
constexpr float kSinglePassAngle = 45.0f;
// Only a placeholder in the plan: when several passes are made, sliFillPasses replaces it with the
// angle of each pass.
constexpr float kMultiPassAngle = 0.0f;
constexpr float kHexagonalAngles[] = {0.0f, 60.0f, 120.0f};
constexpr float kDiamondAngles[] = {45.0f, 135.0f};
// Cross hatching alternates two diagonals, spiral turns almost half a turn
// per layer.
constexpr float kCrossOddAngle = 45.0f;
constexpr float kCrossEvenAngle = 135.0f;
// A line looks the same after 180 degrees, so each layer's lines really lie 0.1 degrees back from
// the last: layer 1 runs at 179.9, layer 2 at 359.8.
constexpr float kSpiralStepAngle = 179.9f;
// Raft layers cross each other: platform and interface across, the middle
// layers along X.
constexpr float kRaftPlatformAngle = 90.0f;
constexpr float kRaftAngle = 0.0f;
constexpr float kRaftInterfaceAngle = 90.0f;
// A down-facing fill more than one layer above the previous one spans air.
constexpr int kSpanningLayerGap = 2;
// Skirt fills without the skin inset are pulled in by a hair (inches), so
// their ends do not sit on the skirt's own border.
constexpr float kSkirtHairInset = 0.00001f;

constexpr double kDegToRad = 0.017453292519943;

// Contours of these codes are inset by a real offset when asked.
bool TakesOffsetInset(int code) {
  // Raft codes are absent, and planFills leaves their inset at 0 as well.
  return code == kSliLB || code == kSliDB || code == kSliUB || code == kSliSSB ||
         code == kSliSKBOUT;
}

float Inches(float millimetres) { return static_cast<float>(millimetres / kSliMillimetresPerInch); }

}  // namespace

// Cross and spiral are not patterns of their own further on: they become plain lines plus a flag
// that sliFillPasses reads to choose the angle by layer. Other job values pass through unchanged
// with both flags off.
SliWorkingPattern sliWorkingPatternFromJob(int jobPattern) {
  switch (jobPattern) {
    case kHatchPatternCross:
      return {kHatchPatternLines, true, false};
    case kHatchPatternSpiral:
      return {kHatchPatternLines, false, true};
    default:
      return {jobPattern, false, false};
  }
}

int hatchPassForPattern(int workingPattern) {
  switch (workingPattern) {
    case kHatchPatternHexagonal:
      return kHatchPassHexagonal;
    case kHatchPatternDiamond:
      return kHatchPassDiamond;
    default:
      return kHatchPassLines;
  }
}

// Returns at least one pass in every case. The given angle is used only where neither a flag nor a
// multi-pass pattern brings its own.
std::vector<SliFillPass> sliFillPasses(int code, const SliWorkingPattern& working, bool multiPass,
                                       int k, float angle) {
  // Tested before the block code, so with line patterns a cross or spiral flag overrides the
  // planned angle for skins and rafts too. Should both flags be set, spiral wins because it is
  // applied last.
  if (working.pattern == kHatchPatternLines) {
    if (working.crossFlag) angle = k % 2 != 0 ? kCrossOddAngle : kCrossEvenAngle;
    if (working.spiralFlag) angle = static_cast<float>(k) * kSpiralStepAngle;
    return {{kHatchPassLines, angle}};
  }
  const bool interior = code == kSliLB || code == kSliSSB || code == kSliSKBOUT;
  if (interior && multiPass) {
    const int pass = hatchPassForPattern(working.pattern);
    std::vector<SliFillPass> passes;
    if (working.pattern == kHatchPatternDiamond) {
      for (float a : kDiamondAngles) passes.push_back({pass, a});
      return passes;
    }
    if (working.pattern == kHatchPatternHexagonal) {
      for (float a : kHexagonalAngles) passes.push_back({pass, a});
      return passes;
    }
  }
  // Reached by skins and rafts while the working pattern is not lines, and by interiors without
  // multiPass: one set of lines at the planned angle.
  return {{kHatchPassLines, angle}};
}

// Returns false for codes that get no fill, and then leaves plan untouched. On success it fills in
// everything except plan.layer and plan.at, which makeFills also needs.
bool sli::planFills(int code, int k, PlannedFills& plan) {
  // k must not be negative, as it indexes the table. One subtraction is enough while downAngle is
  // below 450: with downAngle 100, layer 0 gives 370 and so 10, layer 1 gives 280.
  float skinAngle = downAngle + NS_Hatch_Angle[k % 8];
  if (skinAngle >= 360.0f) skinAngle -= 360.0f;

  float spacing = 0.0f;  // millimetres
  float insetMm = 0.0f;
  float angle = 0.0f;
  bool unsorted = false;
  bool multiPass = false;
  switch (code) {
    case kSliLB:
      // Each planned kSliLB block uses up one count. Starting from 3, the first two blocks get
      // diamond passes; the third sees before == 1 and switches to lines. The pattern is a member,
      // so it stays at lines for the blocks after that.
      if (remainingDiamondLayers_ > 0) {
        const int before = remainingDiamondLayers_--;
        working.pattern = before > 1 ? kHatchPatternDiamond : kHatchPatternLines;
        multiPass = before > 1;
      } else {
        multiPass =
            working.pattern == kHatchPatternHexagonal || working.pattern == kHatchPatternDiamond;
      }
      spacing = interiorSpacing;
      insetMm = hatchRetraction;
      angle = multiPass ? kMultiPassAngle : kSinglePassAngle;
      break;
    case kSliSSB:
      // Leaves before the plan or any reader state is changed.
      if (!wssHatchUnsorted) return false;
      multiPass =
          working.pattern == kHatchPatternHexagonal || working.pattern == kHatchPatternDiamond;
      spacing = interiorSpacing;
      insetMm = hatchRetraction;
      angle = multiPass ? kMultiPassAngle : kSinglePassAngle;
      break;
    case kSliDB:
      // With the previous down-facing fill on layer 10, layer 11 gives a gap of 1 and the normal
      // spacing, layer 12 a gap of 2 and the spanning one. The layer must be stored after this
      // comparison, or the gap would always be 0.
      spacing = k - previousDownLayer_ < kSpanningLayerGap ? downSpacing : spanningDownSpacing;
      previousDownLayer_ = k;
      insetMm = fillRetraction;
      angle = skinAngle;
      unsorted = true;
      break;
    case kSliUB:
      spacing = upSpacing;
      insetMm = fillRetraction;
      angle = skinAngle;
      unsorted = true;
      break;
    case kSliRaftPlatform:
      spacing = raftPlatformSpacing;
      angle = kRaftPlatformAngle;
      break;
    case kSliRaft:
      spacing = raftSpacing;
      angle = kRaftAngle;
      break;
    case kSliRaftPart:
      spacing = raftInterfaceSpacing;
      angle = kRaftInterfaceAngle;
      break;
    case kSliSKBOUT:
      // From the first skirt on, interiors are single lines.
      working.pattern = kHatchPatternLines;
      spacing = downSpacing;
      insetMm =
          skinInset ? fillRetraction : static_cast<float>(kSkirtHairInset * kSliMillimetresPerInch);
      angle = skinAngle;
      break;
    default:
      return false;  // converted without a fill
  }
  plan.code = code;
  plan.insetMm = insetMm;
  plan.spacingInches = Inches(spacing);
  // The hair inset is already in inches, so it is taken as it is instead of being converted to
  // millimetres and back.
  plan.insetInches = code == kSliSKBOUT && !skinInset ? kSkirtHairInset : Inches(insetMm);
  plan.unsorted = unsorted;
  plan.passes = sliFillPasses(code, working, multiPass, k, angle);
  plan.minX = minX;
  plan.maxX = maxX;
  plan.minY = minY;
  plan.maxY = maxY;
  return true;
}

// Fills go into the slots right after the contour: with plan.at 4 and three hexagonal passes,
// slots 5, 6 and 7. The caller must keep those slots free, since whatever they hold is replaced.
// Returns false only when a pass produced too many pieces.
bool sli::makeFills(const PlannedFills& plan, NEWHATCH& hatcher, const LineWidthBatch& insets,
                    std::string& report) const {
  _VECTOR_INFO& block = *plan.layer->blocks[plan.at];
  // Done in place and before the test for passes, so a block without passes is converted too.
  // Calling makeFills twice for one block would convert its points twice. From here on count is
  // the number of floats, not of points or segments.
  block.points = convertPolygonToVector(block.points);
  block.count = static_cast<int>(block.points.size());
  block.inset.clear();
  block.insetCount = 0;
  if (plan.passes.empty()) return true;
  hatcher.setHatchUnsorted(plan.unsorted);

  if (newRetraction && plan.insetInches > 0.0f && TakesOffsetInset(plan.code)) {
    std::vector<float> pairs;
    // If the offset fails or leaves nothing, block.inset stays empty and DoFill falls back to the
    // original contour, pulling in the line ends instead.
    if (insets.inset(block.points, plan.insetMm, pairs, report) == kInsetDone && !pairs.empty()) {
      block.inset = convertPolygonToVector(pairs);
      block.insetCount = static_cast<int>(block.inset.size());
    }
  }
  const FillExtents extents{plan.minX, plan.maxX, plan.minY, plan.maxY};
  std::size_t slot = plan.at;
  bool tooLarge = false;
  for (const SliFillPass& fill : plan.passes) {
    plan.layer->blocks[++slot] =
        setupFillData(block, hatcher, fill.pass, fill.angle, plan.spacingInches, plan.insetInches,
                      extents, tooLarge);
    // Later passes are skipped and their slots left as they were; the slot of this pass has
    // already been assigned.
    if (tooLarge) break;
  }
  // The offset contour only serves the passes above. clear alone would keep its memory, hence the
  // shrink.
  block.inset.clear();
  block.inset.shrink_to_fit();
  block.insetCount = 0;
  return !tooLarge;
}

// Null means that the pass gave no lines or the block's code has no fill. Both exits release the
// hatcher's buffer, so nothing carries over to the next pass.
std::unique_ptr<_VECTOR_INFO> sli::setupFillData(const _VECTOR_INFO& block, NEWHATCH& hatcher,
                                                 int pass, float angle, float spacing, float inset,
                                                 const FillExtents& extents, bool& tooLarge) const {
  // Only this result stops the remaining passes. A bad line family merely shows up as zero lines,
  // and the slot stays empty.
  tooLarge = DoFill(hatcher, angle, spacing, block, inset, pass, extents) == kHatchTooManyPieces;
  const int lines = hatcher.getNumberOfHatchLines();
  const SliFillCode* fillCode = FillCodeOf(block.type);
  if (lines <= 0 || !fillCode) {
    hatcher.deleteHatchBuffer();
    return nullptr;
  }
  auto fill = std::make_unique<_VECTOR_INFO>();
  fill->type = fillCode->fill;
  fill->name = fillCode->name;
  const float* buffer = hatcher.getHatchBufferPtr();
  // Each line is four floats, so 3 lines copy 12. The copy has to be made before the buffer is
  // deleted below.
  fill->points.assign(buffer, buffer + 4 * static_cast<std::size_t>(lines));
  fill->count = 4 * lines;
  fill->isFill = true;
  hatcher.deleteHatchBuffer();
  return fill;
}

int sli::DoFill(NEWHATCH& hatcher, float angle, float spacing, const _VECTOR_INFO& block,
                float inset, int pass, const FillExtents& extents) const {
  const auto [minX, maxX, minY, maxY] = extents;
  const bool ownInset = !block.inset.empty();
  const std::vector<float>& contour = ownInset ? block.inset : block.points;
  // A contour that was really offset must not have its line ends pulled in as well, or the inset
  // would count twice. Otherwise an inset of 0.01 inch becomes 10 thousandths, then is divided by
  // unitFactor.
  const float pullIn = ownInset ? 0.0f : inset * 1000.0f;  // thousandths of an inch

  // Reset first, because the early returns below never reach hatchThis and setupFillData would
  // otherwise read the count of an earlier pass.
  hatcher.numberOfHatchLines = 0;
  hatcher.minHatchDistance = static_cast<float>(minFillInches_ * 1000.0 / hatcher.unitFactor);
  hatcher.centreX = (minX + maxX) / 2.0f;
  hatcher.centreY = (minY + maxY) / 2.0f;
  hatcher.startRetraction = pullIn / hatcher.unitFactor;
  hatcher.endRetraction = pullIn / hatcher.unitFactor;
  hatcher.hatchPass = pass;
  // The limit is given in square millimetres; for other units it is divided by the square of the
  // millimetres per inch.
  hatcher.maxFillArea =
      units == 1 ? kSliMaxFillAreaMm2
                 : kSliMaxFillAreaMm2 / (kSliMillimetresPerInch * kSliMillimetresPerInch);

  const double theta = angle * kDegToRad;
  const auto c = static_cast<float>(std::cos(theta));
  const auto s = static_cast<float>(std::sin(theta));
  const float h = 1000.0f / hatcher.unitFactor * spacing;
  hatcher.hatchSpacing = h;
  // A spacing of 0 (or none) would ask for endless lines: no fill.
  if (!(h > 0.0f) || !std::isfinite(h)) {
    // The test above is written as a negation so that a NaN spacing ends here too. The result is
    // OK with zero lines, not an error.
    hatcher.deleteHatchBuffer();
    return kHatchOk;
  }

  // The value a*x + b*y grows by 1 from one hatch line to the next, h apart, so whole numbers mark
  // the lines. The four corners of the extents give its lowest and highest value, whatever the
  // angle.
  const double r = 1.0 / h;
  const double a = s * r;
  const double b = -(c * r);
  // Makes c*x + s*y + d zero at the centre, so it measures the distance from there along the hatch
  // direction.
  const double d = -(hatcher.centreX * c + hatcher.centreY * s);
  const double xs[2] = {minX, maxX};
  const double ys[2] = {minY, maxY};
  double lowest = a * xs[0] + b * ys[0];
  double highest = lowest;
  for (double x : xs) {
    for (double y : ys) {
      lowest = std::min(lowest, a * x + b * y);
      highest = std::max(highest, a * x + b * y);
    }
  }
  // Shifts the values so that counting starts at 0. At angle 0 with h = 100 and y from 50 to 450,
  // they run from -4.5 to -0.5; v is 4, the shifted range is -0.5 to 3.5, and n = trunc(4.5) = 4,
  // for the lines at y = 100, 200, 300 and 400.
  const double v = std::floor(-lowest);
  int n = 0;
  if (!hatchLineCount(std::trunc(highest + v + 1.0), n)) {
    hatcher.deleteHatchBuffer();
    return kHatchBadLineFamily;
  }
  return hatcher.hatchThis(contour, a, b, c, s, d, v, n, angle);
}

namespace {

// The closed loops of a segment list, as [first, last) ranges of segments:
// a loop ends with the segment that returns to its first start. A chain
// left open at the end of the block is no loop.
std::vector<std::pair<std::size_t, std::size_t>> ClosedLoops(std::span<const float> segments) {
  std::vector<std::pair<std::size_t, std::size_t>> loops;
  // Floats left over after the last full group of four are ignored.
  const std::size_t count = segments.size() / 4;
  std::size_t first = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const float* end = &segments[4 * i + 2];
    // The comparison is exact, so a loop closes only if its last end repeats the first start to
    // the bit. Four segments of a square close at i = 3 and give [0, 4). Until a chain closes,
    // first stays put and the segments that follow count as part of it.
    if (end[0] == segments[4 * first] && end[1] == segments[4 * first + 1]) {
      loops.emplace_back(first, i + 1);
      first = i + 1;
    }
  }
  return loops;
}

}  // namespace

// Unlike DoFill, it takes the centre from the reader's current extents, pulls in no line ends, and
// gives the hatcher one loop at a time with that loop's own bounding box. The lines of all loops
// are joined in one list.
std::vector<float> sli::DoHatch(NEWHATCH& hatcher, float angle, float spacing,
                                const _VECTOR_INFO& block) {
  std::vector<float> pieces;
  hatcher.minHatchDistance = static_cast<float>(minFillInches_ * 1000.0 / hatcher.unitFactor);
  hatcher.centreX = (minX + maxX) / 2.0f;
  hatcher.centreY = (minY + maxY) / 2.0f;
  hatcher.startRetraction = 0.0f;
  hatcher.endRetraction = 0.0f;
  hatcher.hatchPass = kHatchPassLines;
  const float h = 1000.0f / hatcher.unitFactor * spacing;
  // A spacing of 0 (or none) would ask for endless lines.
  if (!(h > 0.0f) || !std::isfinite(h)) return pieces;
  hatcher.hatchSpacing = h;
  // The smaller of count and the real size is used, so a count that is too large cannot read past
  // the points and a negative one reads nothing.
  const std::span<const float> segments(
      block.points.data(),
      std::min<std::size_t>(block.points.size(),
                            static_cast<std::size_t>(std::max(block.count, 0))));
  for (const auto& [first, last] : ClosedLoops(segments)) {
    const std::span<const float> loop = segments.subspan(4 * first, 4 * (last - first));
    float lowX = loop[0], highX = loop[0], lowY = loop[1], highY = loop[1];
    // Steps through both ends of every segment. A range from ClosedLoops holds at least one
    // segment, so loop[0] and loop[1] exist.
    for (std::size_t k = 0; k < loop.size(); k += 2) {
      lowX = std::min(lowX, loop[k]);
      highX = std::max(highX, loop[k]);
      lowY = std::min(lowY, loop[k + 1]);
      highY = std::max(highY, loop[k + 1]);
    }
    // A loop that fails adds nothing, and the others are still hatched.
    if (hatcher.HatchCall(loop, lowX, highX, lowY, highY, angle) == kHatchOk) {
      const int lines = hatcher.getNumberOfHatchLines();
      if (const float* buffer = hatcher.getHatchBufferPtr(); buffer && lines > 0)
        pieces.insert(pieces.end(), buffer, buffer + 4 * static_cast<std::size_t>(lines));
    }
    // Runs after failures as well, and only once the lines have been copied, so each loop starts
    // without the buffer of the one before.
    hatcher.deleteHatchBuffer();
  }
  return pieces;
}

std::unique_ptr<_VECTOR_INFO> sli::setupHatchData(const _VECTOR_INFO& block, NEWHATCH& hatcher,
                                                  float angle, float spacing) {
  const SliFillCode* fillCode = FillCodeOf(block.type);
  // Checked before hatching, so a code without a fill costs no work.
  if (!fillCode) return nullptr;
  std::vector<float> pieces = DoHatch(hatcher, angle, spacing, block);
  if (pieces.empty()) return nullptr;
  auto hatch = std::make_unique<_VECTOR_INFO>();
  hatch->type = fillCode->fill;
  hatch->name = fillCode->name;
  // Must be read before the move on the next line, which leaves pieces without its contents.
  hatch->count = static_cast<int>(pieces.size());
  hatch->points = std::move(pieces);
  hatch->isFill = true;
  return hatch;
}

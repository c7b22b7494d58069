// The writer's estimate of build time and filament: walks the blocks that
// loadKorvo read back, layer by layer, and keeps cumulative layer records.

#include "korvoit/job/kvf.h"

#include <cmath>

namespace {

// The head starts each build in the back left corner of the platform (mm).
constexpr float kStartX = -139.7f;
constexpr float kStartY = 139.7f;

// Every move with the extruders off costs the head a short stop and restart
// the feed rate does not show.
constexpr double kTravelAllowanceSeconds = 0.12;
// A sharp corner makes the head slow down and speed up again.
constexpr double kCornerAllowanceSeconds = 0.051;
// Changes of direction above 20.01 degrees count as sharp corners.
constexpr double kSharpCornerLimit = 0.34924038331408336;
// Filament pulled in per revolution of an extruder stepper (mm).
constexpr float kFilamentPerRevolution = 25.397f;
// A sharp corner of an extruding move pushes out a small extra blob.
constexpr float kCornerRevolutions = 0.00085f;
// Extruder speeds are in tenths of a revolution per minute.
constexpr float kExtruderSpeedScale = 10.0f;
// Layer records are matched to a marker's Z within this tolerance (mm).
constexpr float kLayerMatch = 0.01f;
// Unit code 1 is millimetres; any other reads coordinates as inches.
constexpr int kUnitsMillimetres = 1;
constexpr float kMillimetresPerInch = 25.4f;

constexpr double kPi = 3.1415926535;
constexpr double kTwoPi = 6.283185307;
constexpr double kSecondsPerMinute = 60.0;

struct Speeds {
  float draw = 0.0f;      // mm/min
  float extruder = 0.0f;  // tenths of a revolution per minute
  bool known = false;     // types outside the table use no filament
};

Speeds SpeedsOfType(const PrintMode& mode, int type) {
  switch (type) {
    case 1:
    case 9:
    case 12:
    case 22:
    case 37:
    case 221:
    case 222:
    case 225:
    case 227:
      return {mode.KORVO_DRAW_BORDER_SPEED, mode.KORVO_DRAW_BORDER_EXTRUDER_SPEED, true};
    case 2:
      return {mode.KORVO_DRAW_HATCH_SPEED, mode.KORVO_DRAW_HATCH_EXTRUDER_SPEED, true};
    case 11:
    case 14:
    case 226:
      return {mode.KORVO_DRAW_FILL_SPEED, mode.KORVO_DRAW_FILL_EXTRUDER_SPEED, true};
    case 26:
    case 28:
    case 29:
      return {mode.KORVO_DRAW_SUPPORT_SPEED, mode.KORVO_DRAW_SUPPORT_EXTRUDER_SPEED, true};
    case 31:
    case 34:
      return {mode.KORVO_DRAW_RAFT_PLATFORM_SPEED, mode.KORVO_DRAW_RAFT_PLATFORM_EXTRUDER_SPEED,
              true};
    case 32:
    case 35:
      return {mode.KORVO_DRAW_RAFT_SPEED, mode.KORVO_DRAW_RAFT_EXTRUDER_SPEED, true};
    case 33:
    case 36:
      return {mode.KORVO_DRAW_RAFT_PART_SPEED, mode.KORVO_DRAW_RAFT_PART_EXTRUDER_SPEED, true};
    default:
      return {};
  }
}

}  // namespace

float kvf::BreakAngle(float x0, float y0, float x1, float y1, float x2, float y2) {
  double angle = std::atan2(static_cast<double>(y2 - y1), static_cast<double>(x2 - x1)) -
                 std::atan2(static_cast<double>(y1 - y0), static_cast<double>(x1 - x0));
  if (angle > kPi)
    angle -= kTwoPi;
  else if (angle < -kPi)
    angle += kTwoPi;
  return static_cast<float>(std::fabs(angle));
}

int kvf::bte() {
  bteBegin();
  for (const KVF_VECTOR_BLOCK_INFO& block : blocks) bteBlock(block);
  bteEnd();
  return 0;
}

void kvf::bteBegin() {
  totalMinutes = 0.0f;
  totalPath = 0.0f;
  totalMaterial = 0.0f;
  cornerCount = 0;
  layerRecords.clear();
  walk_ = BteWalk{};
  walk_.scale = units == kUnitsMillimetres ? 1.0f : kMillimetresPerInch;
  walk_.currentZ = startZ;
  walk_.previousX = kStartX;
  walk_.previousY = kStartY;
}

void kvf::bteBlock(const KVF_VECTOR_BLOCK_INFO& block) {
  BteWalk& w = walk_;
  if (block.points.empty()) return;
  if (block.points.front().z != w.currentZ && config) {
    // The block starts a new layer: close the one before.
    w.minutes = static_cast<float>(static_cast<double>(w.minutes) +
                                   w.offMoves * kTravelAllowanceSeconds / kSecondsPerMinute);
    if (w.layerIndex == 0) w.minutes += warmUpMinutes;
    w.minutes = static_cast<float>(static_cast<double>(w.minutes) +
                                   w.corners * kCornerAllowanceSeconds / kSecondsPerMinute);
    totalMinutes = w.minutes;
    totalPath += w.path;
    layerRecords.push_back({w.currentZ, w.minutes, totalMaterial});
    w.currentZ = block.points.front().z;
    ++w.layerIndex;
    w.offMoves = 0;
    w.corners = 0;
    w.path = 0.0f;
  }

  BteWalk::CornerWindow& window = w.window;
  for (const KVF_VERTICES& point : block.points) {
    const float x = point.x * w.scale;
    const float y = point.y * w.scale;
    window.Push(x, y);
    bool corner = false;
    if (window.count == 3 && BreakAngle(window.x[0], window.y[0], window.x[1], window.y[1],
                                        window.x[2], window.y[2]) > kSharpCornerLimit) {
      ++w.corners;
      ++cornerCount;
      corner = true;
    }
    const float dx = x - w.previousX;
    const float dy = y - w.previousY;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // A move without a feed cannot be timed; the writer always gives one.
    if (point.feed > 0.0f) w.minutes += distance / point.feed;

    if (point.extruderOff) {
      ++w.offMoves;
    } else {
      w.path += distance;
      const Speeds speeds = config ? SpeedsOfType(config->activeMode, point.type) : Speeds{};
      if (speeds.known && speeds.draw > 0.0f) {
        const float revolutionsPerMinute = speeds.extruder / kExtruderSpeedScale;
        float filament = distance / speeds.draw * revolutionsPerMinute * kFilamentPerRevolution;
        if (corner) filament += revolutionsPerMinute * kCornerRevolutions * kFilamentPerRevolution;
        if (point.extruder >= 0 && point.extruder < 4) extruderLength[point.extruder] += filament;
        totalMaterial += filament;
      }
    }
    w.previousX = point.x;
    w.previousY = point.y;
  }
}

void kvf::bteEnd() {
  if (!config) return;
  const BteWalk& w = walk_;
  // The last layer: its allowances and the dwells of the whole text.
  const float withTravel = static_cast<float>(
      static_cast<double>(w.minutes) + w.offMoves * kTravelAllowanceSeconds / kSecondsPerMinute);
  const float withCorners = static_cast<float>(
      static_cast<double>(withTravel) + w.corners * kCornerAllowanceSeconds / kSecondsPerMinute);
  totalMinutes = static_cast<float>(dwellSeconds / kSecondsPerMinute + withCorners);
  totalPath += w.path;
  layerRecords.push_back({w.currentZ, totalMinutes, totalMaterial});
  layerRecords.insert(layerRecords.begin(), BTE_VECTOR_INFO{0.0f, totalMinutes, totalMaterial});
}

float kvf::GetTotalMinutes() const { return totalMinutes; }

float kvf::GetTotalMaterial() const { return totalMaterial; }

float kvf::GetExtruderDistance(int extruder) const {
  return extruder >= 0 && extruder < 4 ? extruderLength[extruder] : 0.0f;
}

float kvf::getLayerTime(float z) const {
  for (const BTE_VECTOR_INFO& record : layerRecords)
    if (std::fabs(record.z - z) < kLayerMatch) return record.minutes;
  return 0.0f;
}

float kvf::getLayerDistance(float z) const {
  for (const BTE_VECTOR_INFO& record : layerRecords)
    if (std::fabs(record.z - z) < kLayerMatch) return record.material;
  return 0.0f;
}

// Move emission of the build-file generator: the primitives that keep the
// machine state (position, extruder on or off, reverse-and-prime settings,
// vector type, temperature) and write only what changes, and the writing
// operations of the raft, skirt, border and hatch lists. Supports and fills
// are in GeneratorEmitFill.cpp.
#include "korvoit/job/CconvergekorvoApp.h"
#include "korvoit/job/GeneratorEmitValues.h"

#include <cmath>

namespace {

// The running estimate: a move's time (minutes) grows by this share for
// acceleration, and filament by this many units per revolution.
constexpr float kMoveTimeFactor = 1.26f;
constexpr float kExtruderSpeedUnitsPerRevolution = 10.0f;  // extruder speeds are in tenths
constexpr float kFilamentPerRevolution = 28.57f;

// Reverse and prime reduced to one step at once: a travel too short to ooze
// over gets no retraction.
constexpr int kNoRetractPrimeHoldOff = 0;
constexpr int kNoRetractReverseHoldOff = 1;
constexpr int kNoRetractSteps = 1;
constexpr int kNoRetractExtruderSpeed = 1000;

// Raft lists of any other code (skirt loops on a raft build) have no raft
// settings of their own.
constexpr float kRaftOtherSpeed = 11.0f;

// Korvo 3 borders: an inner loop that ends this close (mm) to the start of
// the outer loop is joined to it by a drawn line instead of a travel.
constexpr float kBorderJoinDistance = 3.0f;

// The hatch's "previous end" before its first segment: no segment starts there.
constexpr float kNoPreviousEnd = -100000.0f;

double Distance(float ax, float ay, float bx, float by) {
  return std::hypot(static_cast<double>(ax) - bx, static_cast<double>(ay) - by);
}

float BoxArea(const VertMove& m) { return (m.maxX - m.minX) * (m.maxY - m.minY); }

}  // namespace

// Primitives.

void CconvergekorvoApp::Move(int extruder, float x, float y, float z, float speed, bool extrude) {
  if (!writer || !buildText) return;
  std::ostream& out = *buildText;
  const double d = Distance(lastX, lastY, x, y);
  const float t = static_cast<float>(d / speed);
  layerTime += t * kMoveTimeFactor;
  timeEstimate += t * kMoveTimeFactor;
  const float amount =
      (extruderRpm / kExtruderSpeedUnitsPerRevolution) * t * kFilamentPerRevolution;

  bool switchedOff = false;
  if (extrude) {
    materialEstimate += amount;
  } else if (d < retractThreshold && retractArmed) {
    writer->SetAutomaticReverseAndPrime(out, kNoRetractPrimeHoldOff, kNoRetractReverseHoldOff);
    writer->TurnOnExtuderStop(out, kNoRetractSteps, kNoRetractSteps, kNoRetractExtruderSpeed,
                              kNoRetractExtruderSpeed);
    writer->TurnOffAllExtuders(out);
    retractArmed = false;
    extruding = false;
    switchedOff = true;
  } else if (d >= retractThreshold && !retractArmed) {
    const PrintMode& mode = activeMode;
    writer->SetAutomaticReverseAndPrime(out, mode.PrimeHoldOff, mode.ReverseHoldOff);
    writer->TurnOnExtuderStop(out, mode.PrimeSteps, mode.ReverseSteps, mode.PrimeExtruder,
                              mode.ReverseExtruder);
    writer->TurnOffAllExtuders(out);
    retractArmed = true;
    extruding = false;
    switchedOff = true;
  }

  if (extrude != extruding) {
    if (extrude) {
      writer->SetExtruderSpeed(out, extruder, extruderRpm);
      writer->TurnOnExtuder(out, extruder, 1);
    } else if (!switchedOff) {
      writer->TurnOffAllExtuders(out);
    }
    extruding = extrude;
  }

  writer->Move(out, x - platformCentreX, y - platformCentreY, z, speed);
  lastX = x;
  lastY = y;
}

void CconvergekorvoApp::Move(bool on) {
  if (!on && extruding && writer && buildText) writer->TurnOffAllExtuders(*buildText);
  extruding = on;
}

void CconvergekorvoApp::PrepareExtruder(int extruder, int type, float extruderSpeed, float z) {
  if (writer && buildText) {
    // A new layer (or a first call, when vectorZ is not a number) always
    // starts with the vector type.
    if (z != vectorZ || std::isnan(z) || std::isnan(vectorZ)) {
      writer->SetVectorType(*buildText, type);
      vectorType = type;
      vectorZ = z;
    } else if (type != vectorType) {
      writer->SetVectorType(*buildText, type);
      vectorType = type;
    }
  }
  extruderRpm = extruderSpeed;
  currentExtruder = extruder;
}

void CconvergekorvoApp::SetTemp(int extruder, int temperature, bool plain, bool force) {
  if (temperature == currentTemp && extruder == currentExtruder && !force) return;
  const int value = overrideTemp != -1 ? overrideTemp : temperature;
  if (writer && buildText) writer->SetExtruderTemp(*buildText, extruder, value, !plain);
  currentTemp = value;
  currentExtruder = extruder;
}

int CconvergekorvoApp::GetMaterial(int value) const {
  if (printerType == kPrinterKorvoPro) return Config::GetMatTypeFromCodeKorvoPro(value);
  if (printerType == kPrinterKorvo3) return Config::GetMatTypeFromCodeKorvo3(value);
  return -1;
}

void CconvergekorvoApp::PointFromEndOfLine(float ax, float ay, float& bx, float& by, float d) {
  const double length = Distance(ax, ay, bx, by);
  if (length == 0.0) return;  // no direction to move in
  const double f = d / length;
  bx = static_cast<float>(bx + (static_cast<double>(ax) - bx) * f);
  by = static_cast<float>(by + (static_cast<double>(ay) - by) * f);
}

// Writing operations.

void CconvergekorvoApp::processRaftLayer(std::ostream& /*text*/, int extruder) {
  if (skirtMoves.Empty()) return;
  const int code = skirtMoves.FirstMove()->type;
  const PrintMode& own = printModes[extruder];
  float extruderSpeed = kRaftOtherSpeed;
  float speed = kRaftOtherSpeed;
  if (code == kSliRaftPlatformHatch) {
    extruderSpeed = own.KORVO_DRAW_RAFT_PLATFORM_EXTRUDER_SPEED;
    speed = activeMode.KORVO_DRAW_RAFT_PLATFORM_SPEED;
  } else if (code == kSliRaftHatch) {
    extruderSpeed = own.KORVO_DRAW_RAFT_EXTRUDER_SPEED;
    speed = activeMode.KORVO_DRAW_RAFT_SPEED;
  } else if (code == kSliRaftPartHatch) {
    extruderSpeed = own.KORVO_DRAW_RAFT_PART_EXTRUDER_SPEED;
    speed = activeMode.KORVO_DRAW_RAFT_PART_SPEED;
  }
  PrepareExtruder(extruder, code, extruderSpeed, currentZ);

  bool first = true;
  float endX = 0.0f, endY = 0.0f;
  for (VertMove* m = skirtMoves.FirstMove(); m; m = m->next) {
    for (Vert* v = m->head; v; v = v->next) {
      if (ZeroLength(*v)) continue;
      if (first || v->x0 != endX || v->y0 != endY) TravelTo(*this, extruder, v->x0, v->y0);
      DrawTo(*this, extruder, v->x1, v->y1, speed);
      first = false;
      endX = v->x1;
      endY = v->y1;
    }
  }
  StopExtruding(*this);
}

void CconvergekorvoApp::processSkirtBorderLayer(std::ostream& /*text*/, int extruder) {
  if (skirtMoves.Empty()) return;
  float speed = activeMode.KORVO_DRAW_BORDER_SPEED;
  if (firstModelLayer) {
    speed = activeMode.FirstLayerSpeedBorder;
  } else if (printerType == kPrinterKorvoPro && secondModelLayer) {
    speed = activeMode.SecondLayerSpeedBorder;
  }
  for (VertMove* m = skirtMoves.FirstMove(); m; m = m->next) {
    bool travelled = false;
    for (Vert* v = m->head; v; v = v->next) {
      if (ZeroLength(*v)) continue;
      if (!travelled) TravelTo(*this, extruder, v->x0, v->y0);
      travelled = true;
      DrawTo(*this, extruder, v->x1, v->y1, speed);
    }
  }
  StopExtruding(*this);
}

void CconvergekorvoApp::processSkirtFillLayer(std::ostream& /*text*/, int extruder) {
  if (skirtFillMoves.Empty()) return;
  const float speed = activeMode.KORVO_DRAW_FILL_SPEED_DOWN;
  for (VertMove* m = skirtFillMoves.FirstMove(); m; m = m->next) {
    if (!m->head) continue;
    PrepareExtruder(extruder, m->head->type, activeMode.KORVO_DRAW_FILL_EXTRUDER_SPEED_DOWN,
                    currentZ);
    SetTemp(extruder, activeMode.KORVO_EXTRUDER_BUILD_TEMP, false, false);
    for (Vert* v = m->head; v; v = v->next) {
      if (ZeroLength(*v)) continue;
      TravelTo(*this, extruder, v->x0, v->y0);
      DrawTo(*this, extruder, v->x1, v->y1, speed);
    }
  }
  StopExtruding(*this);
}

void CconvergekorvoApp::processBorderLayer(std::ostream& /*text*/, int extruder, int island) {
  if (borderMoves.Empty()) return;
  LayerValues values{activeMode.KORVO_DRAW_BORDER_EXTRUDER_SPEED,
                     activeMode.KORVO_DRAW_BORDER_SPEED, activeMode.KORVO_EXTRUDER_BUILD_TEMP};
  FirstLayerValues(*this, FirstLayerVectors::Borders, values);
  if (fineMode) {
    values.extruderSpeed *= activeMode.FineBorderReduction;
    values.speed *= activeMode.FineBorderReduction;
  }
  VertMove* first = borderMoves.GetFirstMoveByIsland(island);
  if (!first) return;
  PrepareExtruder(extruder, kSliLBP, values.extruderSpeed, currentZ);
  SetTemp(extruder, values.temperature, false, false);

  // Korvo 3: the loop written second ends near the start of the first, so
  // its end is drawn over to that start and the first loop needs no travel.
  bool joined = false;
  if (printerType == kPrinterKorvo3 && first->head) {
    const VertMove* second = borderMoves.GetNextIslandOrderMove(first);
    if (second && second->tail &&
        Distance(second->tail->x1, second->tail->y1, first->head->x0, first->head->y0) <
            kBorderJoinDistance) {
      TravelTo(*this, extruder, second->tail->x1, second->tail->y1);
      DrawTo(*this, extruder, first->head->x0, first->head->y0, values.speed);
      joined = true;
    }
  }

  for (VertMove* m = first; m; m = borderMoves.GetNextIslandOrderMove(m)) {
    if (!m->head) continue;
    if (m != first && BoxArea(*m) < activeMode.MinIslandArea) continue;  // a speck
    bool travelled = m == first && joined;
    for (Vert* v = m->head; v; v = v->next) {
      if (v->type == kVertTypeRetracted || ZeroLength(*v)) continue;
      if (!travelled) TravelTo(*this, extruder, v->x0, v->y0);
      travelled = true;
      DrawTo(*this, extruder, v->x1, v->y1, values.speed);
    }
  }
  StopExtruding(*this);
}

void CconvergekorvoApp::processExtruderHatchLayer(std::ostream& /*text*/, int extruder,
                                                  int island) {
  if (hatchMoves.Empty()) return;
  float extruderSpeed = activeMode.KORVO_DRAW_HATCH_EXTRUDER_SPEED;
  if (hatchPattern == kHatchPatternDiamond) {
    extruderSpeed = activeMode.KORVO_DRAW_HATCH_EXTRUDER_SPEED_DIAMOND;
  } else if (hatchPattern == kHatchPatternHexagonal) {
    extruderSpeed = activeMode.KORVO_DRAW_HATCH_EXTRUDER_SPEED_HEX;
  }
  // The first layers with hatch go slowly so the hatch bonds to what is below.
  const float speed = hatchLayerCount <= activeMode.NumOfSlowHatchLayers
                          ? activeMode.SlowHatchSpeed
                          : activeMode.KORVO_DRAW_HATCH_SPEED;
  PrepareExtruder(extruder, kSliLH, extruderSpeed, currentZ);

  float endX = kNoPreviousEnd, endY = kNoPreviousEnd;
  for (VertMove* m = hatchMoves.FirstMove(); m; m = m->next) {
    if (m->island != island) continue;
    for (Vert* v = m->head; v; v = v->next) {
      if (ZeroLength(*v)) continue;
      if (v->type == kVertTypeBlockedConnector) {
        // Crosses a border or fill line: travelled, not drawn; the segment
        // after it starts where it ends.
        TravelTo(*this, extruder, v->x1, v->y1);
      } else {
        if (v->x0 != endX || v->y0 != endY) TravelTo(*this, extruder, v->x0, v->y0);
        DrawTo(*this, extruder, v->x1, v->y1, speed);
      }
      endX = v->x1;
      endY = v->y1;
    }
  }
  StopExtruding(*this);
}

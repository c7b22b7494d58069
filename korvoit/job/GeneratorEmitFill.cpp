// Move emission of supports and fills: supports switch between the short
// and the normal support speed by the length of what they draw; fills take
// spanning settings on the first fill layer above a layer without fill.
#include "korvoit/job/CconvergekorvoApp.h"
#include "korvoit/job/GeneratorEmitValues.h"

namespace {

constexpr int kVectorSupport = 26;   // SB
constexpr int kVectorDownFill = 11;  // DF

// A support move no longer than this (mm) is drawn at the short speeds.
constexpr float kShortSupportMove = 2.0f;
// With support borders: a segment no longer than this whose next segment is
// farther than the continuation gap is a short stub of its own.
constexpr float kShortSupportSegment = 1.1f;
// A segment continues the one before when the gap between them is at most this.
constexpr float kSupportContinuationGap = 0.2f;

struct SpeedPair {
  float extruderSpeed;
  float speed;
};

// Writes an extruder speed change at once, so the running extruder takes it.
void ChangeExtruderSpeed(CconvergekorvoApp& g, std::ostream& text, int extruder, float value) {
  if (value == g.extruderRpm) return;
  if (g.writer) g.writer->SetExtruderSpeed(text, extruder, value);
  g.extruderRpm = value;
}

// Starting values and the vector type of both support operations.
LayerValues StartSupports(CconvergekorvoApp& g, int extruder) {
  const PrintMode& mode = g.activeMode;
  LayerValues values{mode.KORVO_DRAW_SUPPORT_EXTRUDER_SPEED, mode.KORVO_DRAW_SUPPORT_SPEED,
                     mode.KORVO_EXTRUDER_BUILD_TEMP};
  FirstLayerValues(g, FirstLayerVectors::Supports, values);
  g.PrepareExtruder(extruder, kVectorSupport, values.extruderSpeed, g.currentZ);
  g.SetTemp(extruder, values.temperature, false, false);
  return values;
}

SpeedPair ShortSupportSpeeds(const PrintMode& mode) {
  return {mode.KORVO_DRAW_SHORT_EXTRUDER_SPEED, mode.KORVO_DRAW_SHORT_SPEED};
}
SpeedPair NormalSupportSpeeds(const PrintMode& mode) {
  return {mode.KORVO_DRAW_SUPPORT_EXTRUDER_SPEED, mode.KORVO_DRAW_SUPPORT_SPEED};
}

// Per move, except on the first model layer: short moves at the short speeds.
float SupportMoveSpeed(CconvergekorvoApp& g, std::ostream& text, int extruder, const VertMove& m,
                       float speed) {
  if (g.firstModelLayer) return speed;
  const SpeedPair chosen = m.length <= kShortSupportMove ? ShortSupportSpeeds(g.activeMode)
                                                         : NormalSupportSpeeds(g.activeMode);
  ChangeExtruderSpeed(g, text, extruder, chosen.extruderSpeed);
  return chosen.speed;
}

}  // namespace

void CconvergekorvoApp::processSupportLayerNoBorders(std::ostream& text, int extruder) {
  if (supportMoves.Empty()) return;
  float speed = StartSupports(*this, extruder).speed;
  for (VertMove* m = supportMoves.FirstMove(); m; m = m->next) {
    speed = SupportMoveSpeed(*this, text, extruder, *m, speed);
    for (Vert* v = m->head; v; v = v->next) {
      TravelTo(*this, extruder, v->x0, v->y0);
      DrawTo(*this, extruder, v->x1, v->y1, speed);
    }
  }
  StopExtruding(*this);
}

void CconvergekorvoApp::processSupportLayerBorders(std::ostream& text, int extruder) {
  if (supportMoves.Empty()) return;
  float speed = StartSupports(*this, extruder).speed;
  bool continues = false;  // the next segment carries on from the last one drawn
  for (VertMove* m = supportMoves.FirstMove(); m; m = m->next) {
    speed = SupportMoveSpeed(*this, text, extruder, *m, speed);
    for (Vert* v = m->head; v; v = v->next) {
      const bool continuing = continues;
      continues = v->gap <= kSupportContinuationGap;
      // Not drawn, but a gap after it still breaks the line.
      if (ZeroLength(*v)) continue;
      const bool stub =
          v->length <= kShortSupportSegment && v->gap > kSupportContinuationGap && !continuing;
      const SpeedPair chosen =
          stub ? ShortSupportSpeeds(activeMode) : NormalSupportSpeeds(activeMode);
      speed = chosen.speed;
      ChangeExtruderSpeed(*this, text, extruder, chosen.extruderSpeed);
      if (!continuing) {
        PrepareExtruder(extruder, kVectorSupport, chosen.extruderSpeed, currentZ);
        TravelTo(*this, extruder, v->x0, v->y0);
      }
      DrawTo(*this, extruder, v->x1, v->y1, speed);
    }
    if (m->gapToNext > kSupportContinuationGap) continues = false;
  }
  StopExtruding(*this);
}

void CconvergekorvoApp::processExtruderDownFillLayer(std::ostream& /*text*/, int extruder,
                                                     int island) {
  if (downFillMoves.Empty()) return;
  downFillMoves.Calc();
  const PrintMode& mode = activeMode;
  LayerValues values{mode.KORVO_DRAW_FILL_EXTRUDER_SPEED_DOWN, mode.KORVO_DRAW_FILL_SPEED_DOWN,
                     mode.KORVO_EXTRUDER_BUILD_TEMP};
  if (!FirstLayerValues(*this, FirstLayerVectors::DownFill, values) && downFillGap &&
      (printerType == kPrinterKorvo3 || printerType == kPrinterKorvoPro)) {
    // Nothing below to lay the fill on: it spans open space.
    values.speed = mode.SpanningDownFillSpeed;
    values.extruderSpeed = mode.SpanningDownFillRPM;
  }
  if (fineMode) {
    values.speed *= mode.FineFillReduction;
    values.extruderSpeed *= mode.FineFillReduction;
  }
  PrepareExtruder(extruder, kVectorDownFill, values.extruderSpeed, currentZ);
  SetTemp(extruder, values.temperature, false, false);
  for (VertMove* m = downFillMoves.FirstMove(); m; m = m->next) {
    if (m->island != island) continue;
    for (Vert* v = m->head; v; v = v->next) {
      if (ZeroLength(*v)) continue;
      TravelTo(*this, extruder, v->x0, v->y0);
      DrawTo(*this, extruder, v->x1, v->y1, values.speed);
    }
  }
  StopExtruding(*this);
}

void CconvergekorvoApp::processExtruderUpFillLayer(std::ostream& /*text*/, int extruder,
                                                   int island) {
  if (upFillMoves.Empty()) return;
  upFillMoves.Calc();
  const PrintMode& mode = activeMode;
  SpeedPair values{mode.KORVO_DRAW_FILL_EXTRUDER_SPEED_UP, mode.KORVO_DRAW_FILL_SPEED_UP};
  bool started = false;
  for (VertMove* m = upFillMoves.FirstMove(); m; m = m->next) {
    if (m->island != island || !m->head) continue;
    if (!started) {
      // The first up fill above a layer without up fill spans open space;
      // the spanning values then hold for the rest of this island.
      if (upFillGap) {
        values = {mode.SpanningUpFillRPM, mode.SpanningUpFillSpeed};
        upFillGap = false;
      }
      if (fineMode) {
        values.extruderSpeed *= mode.FineFillReduction;
        values.speed *= mode.FineFillReduction;
      }
      started = true;
    }
    PrepareExtruder(extruder, m->head->type, values.extruderSpeed, currentZ);
    SetTemp(extruder, mode.KORVO_EXTRUDER_BUILD_TEMP, false, false);
    for (Vert* v = m->head; v; v = v->next) {
      if (ZeroLength(*v)) continue;
      // Short fill lines get their own extruder speed.
      float extruderSpeed = values.extruderSpeed;
      if (mode.ShortFillLength > 0 && v->length <= mode.ShortFillLength)
        extruderSpeed =
            mode.ShortFillRPM > 0 ? mode.ShortFillRPM : mode.KORVO_DRAW_FILL_EXTRUDER_SPEED_UP;
      extruderRpm = extruderSpeed;
      TravelTo(*this, extruder, v->x0, v->y0);
      DrawTo(*this, extruder, v->x1, v->y1, values.speed);
    }
  }
  StopExtruding(*this);
}

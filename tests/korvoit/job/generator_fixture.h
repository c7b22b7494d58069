// Helpers of the generator's layer and emission tests: a generator that
// writes into an in-memory build text with distinctive print-mode values,
// in-memory slice layers, and the written moves read back as a path of
// travels and drawn lines.
#pragma once

#include "korvoit/job/CconvergekorvoApp.h"
#include "tests/korvoit/job/job_fixture.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace generator_fixture {

// Print-mode values that tell the writing operations apart in the text.
inline PrintMode DistinctMode() {
  PrintMode m;
  m.KORVO_JUMP_SPEED = 9000.0f;
  m.KORVO_EXTRUDER_BUILD_TEMP = 230;
  m.KORVO_DRAW_BORDER_EXTRUDER_SPEED = 30.0f;
  m.KORVO_DRAW_BORDER_SPEED = 1500.0f;
  m.KORVO_DRAW_HATCH_EXTRUDER_SPEED = 40.0f;
  m.KORVO_DRAW_HATCH_EXTRUDER_SPEED_HEX = 41.0f;
  m.KORVO_DRAW_HATCH_EXTRUDER_SPEED_DIAMOND = 42.0f;
  m.KORVO_DRAW_HATCH_SPEED = 3000.0f;
  m.SlowHatchSpeed = 600.0f;
  m.NumOfSlowHatchLayers = 0;
  m.KORVO_DRAW_FILL_EXTRUDER_SPEED_DOWN = 50.0f;
  m.KORVO_DRAW_FILL_SPEED_DOWN = 2000.0f;
  m.KORVO_DRAW_FILL_EXTRUDER_SPEED_UP = 51.0f;
  m.KORVO_DRAW_FILL_SPEED_UP = 2100.0f;
  m.SpanningDownFillRPM = 52.0f;
  m.SpanningDownFillSpeed = 2200.0f;
  m.SpanningUpFillRPM = 53.0f;
  m.SpanningUpFillSpeed = 2300.0f;
  m.ShortFillLength = -1.0f;
  m.ShortFillRPM = -1.0f;
  m.KORVO_DRAW_SUPPORT_EXTRUDER_SPEED = 60.0f;
  m.KORVO_DRAW_SUPPORT_SPEED = 2500.0f;
  m.KORVO_DRAW_SHORT_EXTRUDER_SPEED = 61.0f;
  m.KORVO_DRAW_SHORT_SPEED = 700.0f;
  m.KORVO_DRAW_RAFT_PLATFORM_EXTRUDER_SPEED = 21.0f;
  m.KORVO_DRAW_RAFT_PLATFORM_SPEED = 1100.0f;
  m.KORVO_DRAW_RAFT_EXTRUDER_SPEED = 22.0f;
  m.KORVO_DRAW_RAFT_SPEED = 1200.0f;
  m.KORVO_DRAW_RAFT_PART_EXTRUDER_SPEED = 23.0f;
  m.KORVO_DRAW_RAFT_PART_SPEED = 1300.0f;
  m.FirstLayerRPMBorder = 31.0f;
  m.FirstLayerSpeedBorder = 1510.0f;
  m.FirstLayerTempBorder = 231;
  m.FirstLayerRPMFill = 71.0f;
  m.FirstLayerRPMFillOnABS = 72.0f;
  m.FirstLayerRPMFillOnPLA = 73.0f;
  m.FirstLayerSpeedFill = 1710.0f;
  m.FirstLayerSpeedFillOnABS = 1720.0f;
  m.FirstLayerSpeedFillOnPLA = 1730.0f;
  m.FirstLayerTempFill = 241;
  m.FirstLayerTempFillOnABS = 242;
  m.FirstLayerTempFillOnPLA = 243;
  m.SecondLayerRPMFill = 81.0f;
  m.SecondLayerSpeedFill = 1810.0f;
  m.SecondLayerTempFill = 251;
  m.PrimeHoldOff = 7;
  m.ReverseHoldOff = 8;
  m.PrimeSteps = 70;
  m.ReverseSteps = 80;
  m.PrimeExtruder = 700;
  m.ReverseExtruder = 800;
  m.BoundaryEndPoinRetraction = 0.0f;
  m.BoundaryEndPoinRetractionExtra = 0.0f;
  m.MinIslandArea = 0.0f;
  m.MinLineHatchLength = 0.0f;
  m.DiamondRetract = 0.0f;
  m.FineBorderReduction = 0.5f;
  m.FineFillReduction = 0.5f;
  return m;
}

// A generator between its set-up and its layers, writing into buildText.
struct Rig {
  CconvergekorvoApp g;

  Rig() {
    for (PrintMode& mode : g.printModes) mode = DistinctMode();
    g.activeMode = DistinctMode();
    g.global.Model = kPrinterKorvo2;  // no Z offset
    g.printerType = kPrinterKorvo3;
    g.buildText = std::make_unique<std::stringstream>();
    g.writer = std::make_unique<kvf>("rig.korvo3", &g, false);
    g.currentZ = 0.2f;
    g.layerThickness = 0.2f;
    g.retractThreshold = 1.0f;
    g.extruderInUse[1] = true;
  }

  std::string Text() const { return g.buildText->str(); }

  std::vector<std::string> Lines() const { return job_fixture::SplitLines(Text()); }

  // Forgets what was written so far.
  void ClearText() { g.buildText = std::make_unique<std::stringstream>(); }
};

// Lines of a text that start with a prefix.
inline std::vector<std::string> LinesStarting(const std::vector<std::string>& lines,
                                              const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  return found;
}

// The moves of a build text as "T x,y" (travel) and "D x,y Ffeed" (drawn):
// a move draws while an extruder is switched on (M101/M201/M301 up to M103).
inline std::vector<std::string> PathOf(const std::vector<std::string>& lines,
                                       bool withFeed = false) {
  std::vector<std::string> path;
  bool on = false;
  for (const std::string& line : lines) {
    if (line == "M101" || line == "M201" || line == "M301") on = true;
    if (line.rfind("M103", 0) == 0) on = false;
    float x, y, z, f;
    if (std::sscanf(line.c_str(), "G1 X%f Y%f Z%f F%f", &x, &y, &z, &f) != 4) continue;
    char text[96];
    if (withFeed && on)
      std::snprintf(text, sizeof text, "D %g,%g F%g", x, y, f);
    else
      std::snprintf(text, sizeof text, "%c %g,%g", on ? 'D' : 'T', x, y);
    path.push_back(text);
  }
  return path;
}

inline std::unique_ptr<_VECTOR_INFO> Block(int type, std::vector<float> points) {
  auto block = std::make_unique<_VECTOR_INFO>();
  block->type = type;
  block->count = static_cast<int>(points.size());
  block->points = std::move(points);
  return block;
}

// A closed loop through the corners as a segment list (x1, y1, x2, y2 per
// segment), as the slice file reader hands over contours.
inline std::vector<float> LoopSegments(const std::vector<std::pair<float, float>>& corners) {
  std::vector<float> words;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const auto& a = corners[i];
    const auto& b = corners[(i + 1) % corners.size()];
    words.insert(words.end(), {a.first, a.second, b.first, b.second});
  }
  return words;
}

// The corners of an axis-parallel square, counter-clockwise.
inline std::vector<std::pair<float, float>> Square(float x, float y, float size) {
  return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
}

inline std::unique_ptr<_SLI_INFO> Layer(float z) {
  auto layer = std::make_unique<_SLI_INFO>();
  layer->z = z;
  return layer;
}

}  // namespace generator_fixture

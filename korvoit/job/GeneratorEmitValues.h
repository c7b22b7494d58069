// Shared pieces of the generator's writing operations: the extruder speed,
// speed and temperature that borders, supports and down fill take on the
// first model layer (and on the KorvoPro's second), and the small steps every
// writing operation repeats.
#pragma once

#include "korvoit/job/CconvergekorvoApp.h"

struct LayerValues {
  float extruderSpeed = 0.0f;
  float speed = 0.0f;
  int temperature = 0;
};

enum class FirstLayerVectors { Borders, Supports, DownFill };

// The first-layer (or second-layer) values of a kind of vector from the
// active print mode: the plain keys, or their "OnABS" / "OnPLA" forms when
// the layer lies on a raft of that material. False, values untouched, on
// every other layer.
bool FirstLayerValues(const CconvergekorvoApp& g, FirstLayerVectors kind, LayerValues& values);

// Material class the first model layer is printed onto: that of the raft
// extruder's material, -1 without a raft.
int RaftMaterialClass(const CconvergekorvoApp& g);

// A segment that starts where it ends draws nothing.
bool ZeroLength(const Vert& v);

// Travel (extruders off) and drawn moves at the current Z.
void TravelTo(CconvergekorvoApp& g, int extruder, float x, float y);
void DrawTo(CconvergekorvoApp& g, int extruder, float x, float y, float speed);

// The end of every writing operation: extruders off when one is on.
void StopExtruding(CconvergekorvoApp& g);

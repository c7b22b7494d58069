// Records of a build text read back by the writer (kvf::loadKorvo): every
// vector block of the text with the moves it holds, in text order. The
// estimate walks them layer by layer; the stand-alone loader hands their
// points to a host program.
#pragma once

#include <vector>

// One G1 move read from the build text.
struct KVF_VERTICES {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float feed = 0.0f;        // mm/min, the F value of the line
  bool extruderOff = true;  // no extruder was switched on when the move was read
  int type = 0;             // vector type of the block
  int extruder = 0;         // 1-3 from the last M101/M201/M301, 0 before any
};

// One vector block: the moves from one "#Vector" line to the next.
struct KVF_VECTOR_BLOCK_INFO {
  int type = 22;               // border type for moves before the first "#Vector"
  float extruderSpeed = 0.0f;  // last M108 value when the block was started
  std::vector<KVF_VERTICES> points;
};

// The layer records of the writer's build-time and filament estimate
// (kvf::bte). A record holds the totals up to the end of its layer, so the
// time of one layer is the difference of two consecutive records; after the
// estimate the first record has Z 0 and holds the totals of the build.
#pragma once

struct BTE_VECTOR_INFO {
  float z = 0.0f;
  float minutes = 0.0f;   // cumulative build minutes
  float material = 0.0f;  // cumulative filament length, mm
};

// The estimate's walk over the blocks read back, one block at a time in
// text order (kvf::bteBegin, bteBlock, bteEnd): what the walk carries from
// block to block.
struct BteWalk {
  float scale = 1.0f;
  float currentZ = 0.0f;
  int layerIndex = 0;
  float minutes = 0.0f;
  int offMoves = 0;
  int corners = 0;
  float path = 0.0f;
  float previousX = 0.0f;
  float previousY = 0.0f;
  // The last three points of the path, for the corner test.
  struct CornerWindow {
    float x[3] = {0, 0, 0};
    float y[3] = {0, 0, 0};
    int count = 0;

    void Push(float px, float py) {
      if (count == 3) {
        for (int i = 0; i < 2; ++i) {
          x[i] = x[i + 1];
          y[i] = y[i + 1];
        }
        count = 2;
      }
      x[count] = px;
      y[count] = py;
      ++count;
    }
  } window;
};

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

// What a host records about a placed part, as far as mirroring a mesh uses
// it: the part's file, counts and flags, and its placement.
#pragma once

#include <string>

struct PartPlacement {
  float matrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  // One value per axis (x, y, z) each; the third is the part's reference
  // point and the fourth its size, which place the mirror plane.
  float triples[4][3] = {};
  float values[2] = {};
};

struct PartInfo {
  std::string file_name;
  int triangle_count = 0;
  int counts[2] = {};
  int flags[2] = {};
  int further_flag = 0;
  PartPlacement placement;
};

// Fixture of the polygon library's tests: every test starts and ends with a
// fresh process-wide polygon state (an empty engine, the default settings).
#pragma once

#include <gtest/gtest.h>

#include "korvoit/zsliceNT/polygon_state.h"
#include "korvoit/zsliceNT/polyline2f.h"

#include <vector>

namespace polygon_test {

class PolygonTest : public ::testing::Test {
 protected:
  void SetUp() override { korvoit::polygon::state() = korvoit::polygon::State(); }
  void TearDown() override { korvoit::polygon::state() = korvoit::polygon::State(); }
};

// A polyline through the points, carrying the tag.
inline Polyline2f Poly(std::vector<PbVec2f> points, int tag = 0) {
  Polyline2f p;
  for (const PbVec2f& v : points) p.points.push_back(v);
  p.tag = tag;
  return p;
}

}  // namespace polygon_test

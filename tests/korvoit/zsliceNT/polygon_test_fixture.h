// Fixture of the polygon library's tests: every test starts and ends with a
// fresh process-wide polygon state (an empty engine, the default settings).
#pragma once

#include <gtest/gtest.h>

#include "korvoit/zsliceNT/polygon_state.h"

namespace polygon_test {

class PolygonTest : public ::testing::Test {
 protected:
  void SetUp() override { korvoit::polygon::state() = korvoit::polygon::State(); }
  void TearDown() override { korvoit::polygon::state() = korvoit::polygon::State(); }
};

}  // namespace polygon_test

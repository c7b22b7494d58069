/*
 * Converts a polyline list from integer thousandths of an inch to floats in the part's unit and
 * back, for an inch part and a millimetre part.
 */
#include "korvoit/SupportGeneration/float_int_domains.h"

#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/units.h"
#include "tests/korvoit/SupportGeneration/support_state.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "tests/korvoit/SupportGeneration/vertex_fixture.h"

namespace {

using Pt = vertex_fixture::Pt;
using vertex_fixture::Line;
using vertex_fixture::Points;

TEST(FloatIntDomains, VerticesGoToPartUnitFloatsAndBack) {
  struct Case {
    int inch;
    Pt point;
    float x, y, z;  // in part units
  };
  // For an inch part 1500 / 1000 gives 1.5; for a millimetre part 1000 thousandths are one inch,
  // hence 25.4.
  const Case cases[] = {
      {1, {1500, -250, 0}, 1.5f, -0.25f, 0.0f},
      {0, {1000, 2000, -500}, 25.4f, 50.8f, -12.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inch);
    ResetMeshState();
    *inch_part() = c.inch;
    N_POLYLIST lines;
    lines.polylines.append(Line({c.point, {0, 0, 0}}).release());
    convert_float_int_domains::old_style(&lines);
    const auto* v = static_cast<N2_VERTEX*>(
        static_cast<N_POLYLINE*>(lines.polylines.first->data)->vertices.first->data);
    // old_style leaves the float's bit pattern in the integer field, so the bits are reinterpreted
    // here; a numeric cast would give a meaningless large number.
    EXPECT_FLOAT_EQ(std::bit_cast<float>(v->x), c.x);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(v->y), c.y);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(v->z), c.z);
    convert_float_int_domains::new_style(&lines);
    const auto back = Points(*static_cast<N_POLYLINE*>(lines.polylines.first->data));
    // Truncation may lose one unit where the float falls just short.
    EXPECT_NEAR(back[0].x, c.point.x, 1);
    EXPECT_NEAR(back[0].y, c.point.y, 1);
    EXPECT_NEAR(back[0].z, c.point.z, 1);
    EXPECT_EQ(back[1], (Pt{0, 0, 0}));
  }
  // There is no fixture to clean up, so the global unit flag is reset by hand for later tests.
  ResetMeshState();
}

}  // namespace

// The line-region curtain designer on straight lines over the platform (no
// part below: every foot stands at height 0).
#include "korvoit/SupportGeneration/line_rgn_support_designer.h"

#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/point_region.h"
#include "tests/korvoit/SupportGeneration/support_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace {

class LineDesignerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSupportState();
    region_.SetPlatformMinMax(0, 0, 0, 20, 20, 20, 1000.0f);
  }
  void TearDown() override { ResetSupportState(); }

  void Design(std::initializer_list<N2_VERTEX> points) {
    N_POLYLINE line;
    for (const N2_VERTEX& p : points) line.vertices.append(new_N2_VERTEX(p.x, p.y, p.z));
    region_.triangles.clear();
    LineRgnSupportDesigner().CreateSupport(region_, line);
  }

  // The farthest a foot (a triangle vertex at height 0) lies from the
  // nearer of the two points, in thousandths of an inch.
  double FootReach(double ax, double ay, double bx, double by) const {
    double reach = 0.0;
    for (const R_TRIANGLE& t : region_.triangles)
      for (const SbVec3f& v : t.vertex) {
        if (v.z != 0.0f) continue;
        const double x = v.x * 1000.0, y = v.y * 1000.0;
        reach = std::max(reach, std::min(std::hypot(x - ax, y - ay), std::hypot(x - bx, y - by)));
      }
    return reach;
  }

  POINT_REGION region_{0, 0, 0};
};

TEST_F(LineDesignerTest, StraightLineGetsTenFeetAndTwelveTriangles) {
  Design({N2_VERTEX(5000, 5000, 500), N2_VERTEX(6000, 5000, 500)});
  EXPECT_EQ(region_.triangles.size(), 12u);
  // 500 above the part: the largest offset, feet 20 from the line's ends.
  EXPECT_NEAR(FootReach(5000, 5000, 6000, 5000), 20.0, 1.0);
  Design({N2_VERTEX(5000, 5000, 10), N2_VERTEX(6000, 5000, 10)});
  EXPECT_EQ(region_.triangles.size(), 12u);
  EXPECT_NEAR(FootReach(5000, 5000, 6000, 5000), 1.0, 1.0);
}

TEST_F(LineDesignerTest, LinesWithoutTwoDistinctVerticesMakeNothing) {
  Design({N2_VERTEX(5000, 5000, 500)});
  EXPECT_TRUE(region_.triangles.empty());
  Design({N2_VERTEX(5000, 5000, 500), N2_VERTEX(5000, 5000, 500)});
  EXPECT_TRUE(region_.triangles.empty());
}

TEST_F(LineDesignerTest, BentLineIsClosedAllRound) {
  // A right-hand bend: three feet outside it on the way out, one on the way
  // back, five at each end (14 feet). One triangle per consecutive pair
  // (13), one per change of top (3) and two closing the ring.
  Design({N2_VERTEX(5000, 5000, 500), N2_VERTEX(6000, 5000, 500), N2_VERTEX(6000, 6000, 500)});
  EXPECT_EQ(region_.triangles.size(), 18u);
}

}  // namespace

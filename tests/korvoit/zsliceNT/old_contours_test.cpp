/*
 * Checks the conversion between the linked POLYLIST contours and the float Polylist2f form in both
 * directions. Small rings with hand-computed coordinates go through from_old or create_old, and
 * the result is flattened to a plain point vector for comparison. The create_old results depend on
 * the shared run record in state().ui, so the HiFi setting must precede each call.
 */
#include "korvoit/zsliceNT/old_contours.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"

using korvoit::slicer::state;

namespace {

Polyline2f Poly(std::vector<PbVec2f> points, int tag = 0) {
  Polyline2f p;
  for (const PbVec2f& v : points) p.points.push_back(v);
  p.tag = tag;
  return p;
}

std::vector<PbVec2f> Coords(const Polyline2f& p) { return {p.points.begin(), p.points.end()}; }

class OldContoursTest : public slice_test::SlicerTest {
 protected:
  static POLYLINE* Ring(std::vector<DPOINT> points, int kind) {
    auto p = new POLYLINE();
    for (const DPOINT& d : points) p->append_vertex(new VERTEX(d, 0), 1);
    p->close_polyline();
    p->kind = kind;
    return p;
  }
  static std::vector<DPOINT> Vertices(const POLYLINE* p) {
    std::vector<DPOINT> out;
    for (const VERTEX* v = p->first; v; v = v->next) {
      out.push_back(v->point());
      // In a closed ring the last vertex links back to the first, so the null test alone would
      // never end the walk.
      if (v->next == p->first) break;
    }
    return out;
  }
};

TEST_F(OldContoursTest, FromOldScalesAndSkipsPolylinesOfTwoVertices) {
  std::unique_ptr<POLYLIST> list(new POLYLIST(3, 0, 1));
  list->append_polyline(Ring({{1, 2}, {3, 2}, {3, 5}}, 9));
  list->append_polyline(Ring({{1, 1}, {2, 2}}, 1));
  const Polylist2f plain = from_old(list.get());
  ASSERT_EQ(plain.size(), 1);
  EXPECT_EQ(Coords(plain[0]), (std::vector<PbVec2f>{{1, 2}, {3, 2}, {3, 5}}));
  EXPECT_EQ(plain[0].tag, 9);
  const Polylist2f scaled = from_old(list.get(), 400.0f);
  EXPECT_EQ(Coords(scaled[0]), (std::vector<PbVec2f>{{400, 800}, {1200, 800}, {1200, 2000}}));
  // The casts pick the overload; a bare nullptr would fit both pointer types.
  EXPECT_EQ(from_old(static_cast<const POLYLIST*>(nullptr)).size(), 0);
  EXPECT_EQ(from_old(static_cast<const POLYLINE*>(nullptr)).size(), 0);
}

TEST_F(OldContoursTest, CreateOldRoundsInIntegerModeAndUnscalesInHighFidelity) {
  Polylist2f list;
  list.push_back(Poly({{12.5f, 12.49f}, {20, 12.49f}, {20, 30}}, 6));
  list.push_back(Polyline2f());  // nothing to close: left out

  state().ui->HiFi = 0;
  // With HiFi off the scale of 400 is not divided out: coordinates are only rounded, 12.5 up to 13
  // and 12.49 down to 12.
  std::unique_ptr<POLYLIST> rounded(create_old(list, 400.0f));
  ASSERT_EQ(rounded->polyline_count(), 1);
  EXPECT_TRUE(rounded->head->is_closed());
  EXPECT_EQ(rounded->head->kind, 6);
  EXPECT_EQ(Vertices(rounded->head), (std::vector<DPOINT>{{13, 12}, {20, 12}, {20, 30}}));
  EXPECT_EQ(rounded->layer, 0u);

  state().ui->HiFi = 1;
  // With HiFi on each coordinate is divided by the scale, so 12.5 / 10 gives 1.25 without rounding
  // to whole units.
  std::unique_ptr<POLYLIST> unscaled(create_old(list, 10.0f));
  EXPECT_EQ(Vertices(unscaled->head),
            (std::vector<DPOINT>{{1.25, 12.49f / 10.0f}, {2, 12.49f / 10.0f}, {2, 3}}));
  std::unique_ptr<POLYLIST> kept(create_old(list));
  EXPECT_EQ(Vertices(kept->head), (std::vector<DPOINT>{{12.5f, 12.49f}, {20, 12.49f}, {20, 30}}));

  EXPECT_EQ(boolean_scale(), 400.0f);
  state().ui->res = 1000;
  EXPECT_EQ(boolean_scale(), 10000.0f);
}

}  // namespace

/*
 * Runs boolean_polylists2 and checked_inset on small outlines and compares the rings that come
 * back, both in high fidelity and in whole slice units, as the run record's HiFi flag selects. The
 * tests pass their input lists in without deleting them afterwards and own only the result. A
 * coordinate beyond the engine's range writes an error to the message file and throws SliceAbort,
 * so the fixture opens that file in a fresh temporary folder. After such an abort the shared
 * engine must hold no vertices, and the next call must work as usual.
 */
#include "korvoit/zsliceNT/contour_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/poly_boolean.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "tests/korvoit/zsliceNT/polyline_test_shapes.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"

using korvoit::slicer::state;

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

using slice_test::Contours;
using slice_test::Reversed;
using slice_test::Ring;
using slice_test::Rings;
using slice_test::Square;

// Starts inside out, with each minimum above and each maximum below the coordinates used here, so
// the first vertex replaces all four values.
struct Bounds {
  double min_x = 1e300, min_y = 1e300, max_x = -1e300, max_y = -1e300;
};
// Goes once round the circular vertex ring and stops on coming back to the first vertex. That
// vertex is read before the loop condition is tested, so the ring must have at least one.
Bounds BoundsOf(const POLYLINE* p) {
  Bounds b;
  const VERTEX* v = p->first;
  do {
    b.min_x = std::min(b.min_x, v->x);
    b.min_y = std::min(b.min_y, v->y);
    b.max_x = std::max(b.max_x, v->x);
    b.max_y = std::max(b.max_y, v->y);
    v = v->next;
  } while (v != p->first);
  return b;
}

// A run record (high fidelity, resolution 400) with only its message file
// open, where the entries' range errors are written.
class ContourEngineTest : public slice_test::SlicerTest {
 protected:
  void SetUp() override {
    slice_test::SlicerTest::SetUp();
    // mkdtemp overwrites the X's in place, so the template has to be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/contour_engine_testXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    state().ui = std::make_unique<USERINFO>();
    state().ui->messageFile =
        std::make_unique<STREAM>((dir_ / "part.smf").string(), 0, STREAM_FORMAT_ASCII, 0);
  }
  void TearDown() override {
    slice_test::SlicerTest::TearDown();
    fs::remove_all(dir_);
  }
  // Reads the file by its path while the run record may still have it open, so a test sees just
  // the text already written through to disk.
  std::string Messages() const { return slice_test::ReadFile(dir_ / "part.smf"); }
  fs::path dir_;
};

TEST_F(ContourEngineTest, HighFidelityBooleansWorkInScaledUnits) {
  // 0.0026 mm apart: distinct at scale 400 (1.04 units), so a thin sliver
  // of overlap survives the intersection.
  POLYLIST* a = Contours({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}});
  // At scale 400 the left edge lies at 798.96 units and rounds to 799, while the right edge of the
  // other square lies at 800. The overlap is thus one unit wide.
  POLYLIST* b = Contours({{{1.9974, 0.5}, {3, 0.5}, {3, 1.5}, {1.9974, 1.5}}});
  std::unique_ptr<POLYLIST> common(boolean_polylists2(a, b, BOOLEAN_INTERSECTION));
  ASSERT_EQ(common->polyline_count(), 1);
  const auto ring = Rings(common.get())[0];
  ASSERT_EQ(ring.size(), 4u);
  // The quotient is formed in float, so the expected value is the float nearest to 1.9975, not the
  // double.
  EXPECT_EQ(ring[0], (DPOINT{799.0f / 400.0f, 0.5}));  // snapped to 1/400 mm
  EXPECT_EQ(ring[2], (DPOINT{2, 1.5}));

  // A null second operand counts as an empty list: the union gives back the first ring with the
  // same starting vertex and order.
  std::unique_ptr<POLYLIST> joined(
      boolean_polylists2(Contours({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}), nullptr, BOOLEAN_UNION));
  EXPECT_EQ(Rings(joined.get()),
            (std::vector<std::vector<DPOINT>>{{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}));
  // Two null operands still yield a list object, an empty one, so callers can use the result
  // without a null check.
  std::unique_ptr<POLYLIST> none(boolean_polylists2(nullptr, nullptr, BOOLEAN_UNION));
  EXPECT_EQ(none->polyline_count(), 0);
}

TEST_F(ContourEngineTest, IntegerModeDropsHolesUpToTheMinimumArea) {
  state().ui->HiFi = 0;
  // A square with two clockwise rings inside: holes of area 100 (dropped)
  // and 101 (kept).
  POLYLIST* outer = Contours({{{0, 0}, {300, 0}, {300, 300}, {0, 300}}});
  // Both rings run clockwise, which makes their areas negative. The first is 10 by 10, the second
  // 1 by 101, so the pair pins the limit from both sides: exactly 100 still goes.
  POLYLIST* holes = Contours(
      {{{10, 10}, {10, 20}, {20, 20}, {20, 10}}, {{50, 10}, {50, 111}, {51, 111}, {51, 10}}});
  std::unique_ptr<POLYLIST> out(boolean_polylists2(outer, holes, BOOLEAN_UNION));
  ASSERT_EQ(out->polyline_count(), 2);
  // The area fields are read only after this call, which computes them for the rings of the list.
  out->calcPolyArea();
  EXPECT_DOUBLE_EQ(out->head->area, 90000);
  EXPECT_DOUBLE_EQ(out->tail->area, -101);
}

TEST_F(ContourEngineTest, OutOfRangeCoordinatesEndTheRunAndLeaveTheEngineEmpty) {
  state().ui->HiFi = 1;  // scale 400: 2^24 units are 41943.04 mm
  // Puts a prefix before the abort's text, so that an abort with an empty message can be told from
  // no abort. Other exceptions pass through and fail the test.
  auto abort_text = [](auto&& f) {
    try {
      f();
    } catch (const SliceAbort& abort) {
      return std::string("aborted:") + abort.message;
    }
    return std::string("(no abort)");
  };
  EXPECT_EQ(abort_text([&] {
              delete boolean_polylists2(Contours({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}),
                                        Contours({{{0, 0}, {50000, 0}, {2, 2}}}), BOOLEAN_UNION);
            }),
            "aborted:");
  // 2^24 / 400 is 41943.04, and the message gives the whole part of it.
  EXPECT_THAT(Messages(), HasSubstr("ERROR #2000:  Part value of 50000 CAD units\n"
                                    "exceeds the maximum of 41943 SLICE units:\n"
                                    "Try downscaling the part or reducing the resolution\n"));
  // Vertices left behind by the failed operation would become part of the next one.
  EXPECT_EQ(booleanisor().vertex_count(), 0);

  // The entry works on normally.
  std::unique_ptr<POLYLIST> after(
      boolean_polylists2(Contours({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}), nullptr, BOOLEAN_UNION));
  EXPECT_EQ(after->polyline_count(), 1);
}

TEST_F(ContourEngineTest, ZeroDistanceReturnsTheListUntouched) {
  // A collinear middle vertex that smoothing would remove stays.
  POLYLIST* list = Contours({{{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}});
  // The same pointer comes back, so the list has one owner throughout and is deleted by hand at
  // the end.
  EXPECT_EQ(checked_inset(list, 0.0), list);
  EXPECT_EQ(list->head->vertex_count(), 5);
  delete list;
}

TEST_F(ContourEngineTest, OffsetsOutlinesAndHolesBySixStepsAndAUnion) {
  struct Case {
    const char* what;
    int hifi;
    std::vector<Ring> rings;
    // A positive distance moves an outline inward and a negative one outward; a hole's edge moves
    // the other way. With 1, the outline 0..30 becomes 1..29 and the hole 10..20 becomes 9..21.
    double d;
    std::vector<Bounds> boxes;  // of the result's rings, in order
    // At scale 400, 0.01 mm is 4 engine units; the case without high fidelity allows 4 units
    // outright.
    double tolerance;
  };
  const Case cases[] = {
      {"outline shrinks", 1, {Square(0, 0, 10, 10)}, 1, {{1, 1, 9, 9}}, 0.01},
      {"outline grows", 1, {Square(10, 10, 20, 20)}, -1, {{9, 9, 21, 21}}, 0.01},
      {"hole grows as its outline shrinks",
       1,
       {Square(0, 0, 30, 30), Reversed(Square(10, 10, 20, 20))},
       1,
       {{1, 1, 29, 29}, {9, 9, 21, 21}},
       0.01},
      {"slice units without high fidelity",
       0,
       {Square(4000, 4000, 8000, 8000)},
       400,
       {{4400, 4400, 7600, 7600}},
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state().ui->HiFi = c.hifi;
    std::unique_ptr<POLYLIST> out(checked_inset(Contours(c.rings), c.d));
    ASSERT_NE(out, nullptr);
    // Has to stop the test on a mismatch, because the loop below indexes boxes by the ring's
    // position.
    ASSERT_EQ(out->polyline_count(), static_cast<int>(c.boxes.size()));
    int i = 0;
    for (const POLYLINE* p = out->head; p; p = p->next, ++i) {
      const Bounds b = BoundsOf(p);
      EXPECT_NEAR(b.min_x, c.boxes[i].min_x, c.tolerance);
      EXPECT_NEAR(b.min_y, c.boxes[i].min_y, c.tolerance);
      EXPECT_NEAR(b.max_x, c.boxes[i].max_x, c.tolerance);
      EXPECT_NEAR(b.max_y, c.boxes[i].max_y, c.tolerance);
    }
  }
}

TEST_F(ContourEngineTest, ListsThatSmoothingEmptiesGiveEmptyLists) {
  // Three points on one line enclose nothing, so no ring is left to offset. The result is an empty
  // list and not null, and a null input gives the same.
  std::unique_ptr<POLYLIST> flat(checked_inset(Contours({{{0, 0}, {5, 0}, {10, 0}}}), 1));
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(flat->polyline_count(), 0);
  std::unique_ptr<POLYLIST> none(checked_inset(nullptr, 1));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->polyline_count(), 0);
}

TEST_F(ContourEngineTest, InputBeyondTheEngineRangeEndsTheRun) {
  // Scale 400: 2^24 units are 41943.04 mm.
  EXPECT_THROW(delete checked_inset(Contours({Square(50000, 0, 50010, 10)}), 1), SliceAbort);
  EXPECT_THAT(Messages(), HasSubstr("ERROR #2000:  Part value of "));
  EXPECT_THAT(Messages(), HasSubstr("exceeds the maximum of 41943 SLICE units:\n"));
  EXPECT_EQ(booleanisor().vertex_count(), 0);

  // The abort has closed the old record's files, so the second run needs a new record and a newly
  // opened message file.
  state().ui = std::make_unique<USERINFO>();
  state().ui->messageFile =
      std::make_unique<STREAM>((dir_ / "part.smf").string(), 0, STREAM_FORMAT_ASCII, 0);
  // Here the coordinates lie beyond the range on the negative side, which is reported with its own
  // text and the advice to translate the part.
  EXPECT_THROW(delete checked_inset(Contours({Square(-50010, 0, -50000, 10)}), 1), SliceAbort);
  EXPECT_THAT(Messages(), HasSubstr("is negative:\nTry translating the part\n"));

  // The compensation works on normally afterwards.
  std::unique_ptr<POLYLIST> out(checked_inset(Contours({Square(0, 0, 10, 10)}), 1));
  EXPECT_EQ(out->polyline_count(), 1);
}

}  // namespace

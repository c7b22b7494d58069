/*
 * Checks a linked list of z ranges, each with a first layer, a start height and a layer height, as
 * it maps layers and heights to ranges, heights to layer numbers, and layer positions back to
 * heights. Lists are built through append_range. Broken order or links must end the run with a
 * numbered error, whose text AbortMessage hands back for matching. Layer numbers also depend on
 * the shared slicer state, so the layer number tests set HiFi, and then zSmooth or res, before the
 * call.
 */
#include "korvoit/zsliceNT/zrange.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "tests/korvoit/zsliceNT/message_file_capture.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

using korvoit::slicer::state;

using slice_test::AbortMessage;
using ::testing::HasSubstr;

namespace {

// The seven values after zs are fixed and all different, so the dump test can tell the fields
// apart: 0.1 comes out as lbo, 0.6 as ufo and the closing 0 as rmInterior. Appending the heap
// object hands it to the list, which deletes it when another range replaces it.
RANGE* Range(int lmin, double zmin, double zs) {
  return new RANGE(lmin, zmin, zs, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0);
}

class ZRangeTest : public slice_test::SlicerTest {
 protected:
  // Two ranges: layers of 10 from z 0, layers of 5 from z 100 (layer 10).
  void MakeTwoRanges() {
    list_.append_range(Range(0, 0, 10));
    list_.append_range(Range(10, 100, 5));
  }

  RANGELIST list_;
};

TEST_F(ZRangeTest, AppendKeepsRisingOrderAndReplacesEqualStart) {
  RANGE* low = Range(0, 0, 10);
  RANGE* mid = Range(10, 100, 5);
  // Same z as mid but another layer, so it is the equal height that causes the replacement.
  RANGE* same = Range(12, 100, 2);
  list_.append_range(low);
  list_.append_range(nullptr);
  list_.append_range(mid);
  list_.append_range(same);  // replaces mid, which is deleted
  EXPECT_EQ(list_.first, low);
  EXPECT_EQ(list_.last, same);
  EXPECT_EQ(low->next, same);
  EXPECT_EQ(same->prev, low);
  EXPECT_EQ(same->parent, &list_);

  // Order goes by start height, not by layer: lmin 20 is above the last range's 12, but z 50 is
  // below its 100. The refused range must not have been linked in.
  EXPECT_THAT(AbortMessage([&] { list_.append_range(Range(20, 50, 1)); }),
              HasSubstr("ERROR #1120:  Misordered range list"));
  EXPECT_EQ(list_.last, same);

  delete low;  // a deleted range leaves the list intact
  EXPECT_EQ(list_.first, same);
  EXPECT_EQ(same->prev, nullptr);
}

// An int argument selects the lookup by layer, a double with a direction the lookup by height, so
// -3 is a layer and -1.0 a height.
TEST_F(ZRangeTest, RangeOfLayerAndOfHeight) {
  MakeTwoRanges();
  RANGE* low = list_.first;
  RANGE* high = list_.last;
  // Layer lmin of a range still belongs to the range below.
  EXPECT_EQ(list_.get_range(-3), low);
  EXPECT_EQ(list_.get_range(10), low);
  EXPECT_EQ(list_.get_range(11), high);
  EXPECT_EQ(list_.get_range(500), high);
  // A height at a boundary belongs to the upper range, or with direction -1
  // to the lower one.
  EXPECT_EQ(list_.get_range(-1.0, 0), low);
  EXPECT_EQ(list_.get_range(0.0, -1), low);
  EXPECT_EQ(list_.get_range(99.9, 1), low);
  EXPECT_EQ(list_.get_range(100.0, 0), high);
  EXPECT_EQ(list_.get_range(100.0, -1), low);
  EXPECT_EQ(list_.get_range(100.0, 1), high);

  RANGELIST empty;
  EXPECT_EQ(empty.get_range(3), nullptr);
  EXPECT_EQ(empty.get_range(3.0, 0), nullptr);
  EXPECT_EQ(empty.get_layer_number(3.0, 0), 0);
}

TEST_F(ZRangeTest, LayerNumberInWholeUnits) {
  state().ui->HiFi = 0;
  MakeTwoRanges();
  struct Case {
    double z;
    int direction;
    int zSmooth;
    int layer;
  };
  // With HiFi 0 the height is first rounded to whole units: 19.4 becomes 19 and stays in layer 1,
  // 19.6 becomes 20, where layer 2 starts. At that exact start, direction -1 steps down to layer 1
  // unless zSmooth is set. In the upper range, 107 gives 10 + 7 / 5 = 11.4, cut to 11. Layer
  // numbers stop at 16383, which 81965 reaches exactly as 10 + 81865 / 5.
  const Case cases[] = {
      {0, 0, 0, 0},         {15, 0, 0, 1},        {19.4, 1, 0, 1},       {19.6, 1, 0, 2},
      {20, -1, 0, 1},       {20, -1, 1, 2},       {100, 0, 0, 10},       {107, 0, 0, 11},
      {-5, 0, 0, 0},        {1e100, 0, 0, 16383}, {1e300, -1, 0, 16383}, {1e6, 0, 0, 16383},
      {81905, 0, 0, 16371}, {81965, 0, 0, 16383},
  };
  for (const Case& c : cases) {
    state().ui->zSmooth = c.zSmooth;
    EXPECT_EQ(list_.get_layer_number(c.z, c.direction), c.layer)
        << "z=" << c.z << " direction=" << c.direction << " zSmooth=" << c.zSmooth;
  }
}

TEST_F(ZRangeTest, LayerNumberInHighFidelityIgnoresDirectionAndNudgesUp) {
  state().ui->HiFi = 1;
  list_.append_range(Range(0, 0, 0.2));
  struct Case {
    double res;
    double z;
    int direction;
    int layer;
  };
  // Layer 2 starts at 0.4. At res 400, 0.39 + 0.0127 = 0.4027 passes it, while 0.38 + 0.0127 =
  // 0.3927 does not.
  const Case cases[] = {
      {400, 0.39, 0, 2},  // within 0.0127 below layer 2's start
      {400, 0.39, -1, 2},    {400, 0.38, 1, 1},
      {10000, 0.39, 0, 1},  // the fine resolution nudges by 0.0005 only
      {10000, 0.3996, 0, 2},
  };
  for (const Case& c : cases) {
    state().ui->res = c.res;
    EXPECT_EQ(list_.get_layer_number(c.z, c.direction), c.layer)
        << "res=" << c.res << " z=" << c.z << " direction=" << c.direction;
  }
}

TEST_F(ZRangeTest, HeightOfLayerPosition) {
  MakeTwoRanges();
  EXPECT_EQ(list_.get_zlevel(3, 0.5), 35.0);
  EXPECT_EQ(list_.get_zlevel(10, 0), 100.0);    // layer 10 starts the upper range
  EXPECT_EQ(list_.get_zlevel(12, 0.5), 113.0);  // 112.5 rounds away from zero
  // A position this large comes back as it is; counted in layers of 5 it would be near 5e100.
  EXPECT_EQ(list_.get_zlevel(1e100, 0), 1e100);
}

class ZRangeDumpTest : public ZRangeTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first and torn down last, so the capture lives wholly inside it.
    ZRangeTest::SetUp();
    capture_ = std::make_unique<MessageFileCapture>();
  }
  void TearDown() override {
    capture_.reset();
    ZRangeTest::TearDown();
  }
  std::string Messages() { return capture_->Messages(); }
  std::unique_ptr<MessageFileCapture> capture_;
};

TEST_F(ZRangeDumpTest, DumpNumbersTheRanges) {
  MakeTwoRanges();
  list_.dump_rangelist();
  const std::string text = Messages();
  EXPECT_THAT(text, HasSubstr("RANGELIST "));
  EXPECT_THAT(text, HasSubstr("#0 RANGE "));
  EXPECT_THAT(text, HasSubstr("#1 RANGE "));
  EXPECT_THAT(text, HasSubstr("zmin=100\nlmin=10\nzs=5\nlbo=0.1\nlho=0.2\ndho=0.3\nuho=0.4\n"
                              "dfo=0.5\nufo=0.6\nrmInterior=0\n"));
}

TEST_F(ZRangeDumpTest, DumpEndsTheRunOnBrokenLinks) {
  struct Case {
    const char* error;
    void (*damage)(RANGELIST& list, RANGE* stray);
    void (*repair)(RANGELIST& list, RANGE* stray);
  };
  const Case cases[] = {
      {"ERROR #1123:", [](RANGELIST& l, RANGE*) { l.last = nullptr; },
       [](RANGELIST& l, RANGE*) { l.last = l.first->next; }},
      {"ERROR #1124:", [](RANGELIST& l, RANGE*) { l.first->prev = l.last; },
       [](RANGELIST& l, RANGE*) { l.first->prev = nullptr; }},
      {"ERROR #1125:", [](RANGELIST& l, RANGE*) { l.last->parent = nullptr; },
       [](RANGELIST& l, RANGE*) { l.last->parent = &l; }},
      {"ERROR #1126:", [](RANGELIST& l, RANGE*) { l.last->prev = nullptr; },
       [](RANGELIST& l, RANGE*) { l.last->prev = l.first; }},
      {"ERROR #1127:", [](RANGELIST& l, RANGE* s) { l.last = s; },
       [](RANGELIST& l, RANGE*) { l.last = l.first->next; }},
  };
  for (const Case& c : cases) {
    slice_test::ResetSlicerState();
    state().ui = std::make_unique<USERINFO>();
    RANGELIST list;
    list.append_range(Range(0, 0, 10));
    list.append_range(Range(10, 100, 5));
    RANGE stray(0, 200, 1, 0, 0, 0, 0, 0, 0, 0);
    c.damage(list, &stray);
    EXPECT_THAT(AbortMessage([&] { list.dump_rangelist(); }), HasSubstr(c.error));
    // The list must be whole again before it is destroyed, because a range being deleted relinks
    // its neighbours. stray is destroyed before list, so last must not keep pointing at it.
    c.repair(list, &stray);
  }
  // A single range checks its own neighbours.
  MakeTwoRanges();
  // The last range still names the first as prev, but the first no longer names it as next.
  list_.first->next = nullptr;
  EXPECT_THAT(AbortMessage([&] { list_.last->dump_range(); }), HasSubstr("ERROR #1119:"));
  list_.first->next = list_.last;
}

}  // namespace

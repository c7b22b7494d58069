/*
 * Checks the hatch records and the doubly linked list that holds them. A record turns its angle
 * into a direction vector when it is built, with exact axis directions in whole units, and takes
 * itself out of its list when deleted. Lists can in turn be joined in a ring, which is deleted as
 * one. The dump functions verify the links while they print and abort the run on the first broken
 * one, so those tests capture the message file and mend each list before it is destroyed.
 */
#include "korvoit/zsliceNT/hatchinfo.h"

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

class HatchInfoTest : public slice_test::SlicerTest {};

TEST_F(HatchInfoTest, AngleIsCorrectedOnce) {
  struct Case {
    double given;
    double stored;
  };
  // At most one full turn is added or taken away, so angles further out stay outside 0 to 360:
  // -400 becomes -40 and 720 becomes 360. 360 itself already becomes 0.
  const Case cases[] = {{-90, 270}, {360, 0}, {450, 90}, {720, 360}, {-400, -40}, {45, 45}};
  for (const Case& c : cases) {
    EXPECT_EQ(HATCHINFO(c.given, 0.05, 0.0, 0.0).angle, c.stored) << c.given;
  }
}

TEST_F(HatchInfoTest, AxisParallelDirectionsAreExactInWholeUnits) {
  // Without high fidelity a multiple of 90 gives exactly 0 and 1, so the comparisons below need no
  // tolerance.
  state().ui->HiFi = 0;
  const HATCHINFO vertical(90, 20, 1.0, 2.0);
  EXPECT_EQ(vertical.vector_x, 0.0);
  EXPECT_EQ(vertical.vector_y, 1.0);
  const HATCHINFO oblique(60, 20, 0.0, 0.0);  // not a multiple of 90: unrounded
  EXPECT_NEAR(oblique.vector_x, 0.5, 1e-9);
  EXPECT_NE(oblique.vector_x, 0.0);
  EXPECT_NEAR(oblique.vector_y, 0.8660254, 1e-7);

  state().ui->HiFi = 1;
  const HATCHINFO hifi(90, 20, 0.0, 0.0);
  // cos 90 degrees as computed with the ten-decimal factor: about -5e-12.
  EXPECT_NE(hifi.vector_x, 0.0);
  EXPECT_NEAR(hifi.vector_x, 0.0, 1e-11);
  EXPECT_NEAR(hifi.vector_y, 1.0, 1e-15);
}

TEST_F(HatchInfoTest, ConstructorsAndCopy) {
  // With three arguments the last is the style, and offset and shift are 0. With four, the last
  // two are offset and shift, and the style is 0.
  const HATCHINFO three(120, 0.1, 1);
  EXPECT_EQ(three.offset, 0.0);
  EXPECT_EQ(three.shift, 0.0);
  EXPECT_EQ(three.style, 1);
  EXPECT_EQ(HATCHINFO(0, 0.1, 0.2, 0.3).style, 0);

  HATCHINFOLIST list;
  auto* original = new HATCHINFO(30, 0.1, 0.2, 0.3);
  // From here on the list disposes of the record, so the test does not delete it.
  list.append_hatchinfo(original);
  const HATCHINFO copy(*original);
  // The copy belongs to no list. Had it taken over the links, its destructor would unlink
  // neighbours that are not its own.
  EXPECT_EQ(copy.owner, nullptr);
  EXPECT_EQ(copy.next, nullptr);
  EXPECT_EQ(copy.angle, 30.0);
  EXPECT_EQ(copy.vector_x, original->vector_x);
  EXPECT_EQ(copy.vector_y, original->vector_y);
  EXPECT_EQ(copy.spacing, 0.1);
  EXPECT_EQ(copy.offset, 0.2);
  EXPECT_EQ(copy.shift, 0.3);
}

TEST_F(HatchInfoTest, ListKeepsOrderAndRecordsUnlinkThemselves) {
  HATCHINFOLIST list;
  // Appending null changes nothing, so the list stays empty.
  list.append_hatchinfo(nullptr);
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);
  auto* a = new HATCHINFO(0, 1, 0);
  auto* b = new HATCHINFO(60, 1, 0);
  auto* c = new HATCHINFO(120, 1, 0);
  list.append_hatchinfo(a);
  list.append_hatchinfo(b);
  list.append_hatchinfo(c);
  EXPECT_EQ(list.first, a);
  EXPECT_EQ(list.last, c);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->next, c);
  EXPECT_EQ(c->prev, b);
  EXPECT_EQ(b->owner, &list);

  // The destructor joins the neighbours on both sides. Deleting the tail afterwards also has to
  // move the list's last pointer back to a.
  delete b;
  EXPECT_EQ(a->next, c);
  EXPECT_EQ(c->prev, a);
  delete c;
  EXPECT_EQ(list.last, a);
  EXPECT_EQ(a->next, nullptr);
}

TEST_F(HatchInfoTest, RingOfListsIsDeletedOnce) {
  auto* one = new HATCHINFOLIST;
  auto* two = new HATCHINFOLIST;
  one->append_hatchinfo(new HATCHINFO(0, 1, 0));
  two->append_hatchinfo(new HATCHINFO(90, 1, 0));
  // Each list leads to the other, so the deletion has to follow the ring and still stop when it is
  // back at its start.
  one->ring = two;
  two->ring = one;
  deleteHatchInfoList(one);  // the sanitizers report a leak or a double delete

  deleteHatchInfoList(new HATCHINFOLIST);  // a list whose ring was never set
}

class HatchInfoDumpTest : public HatchInfoTest {
 protected:
  void SetUp() override {
    HatchInfoTest::SetUp();
    capture_ = std::make_unique<MessageFileCapture>();
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the capture goes before the base fixture clears up.
    capture_.reset();
    HatchInfoTest::TearDown();
  }
  std::string Messages() { return capture_->Messages(); }
  std::unique_ptr<MessageFileCapture> capture_;
};

TEST_F(HatchInfoDumpTest, DumpNumbersTheRecords) {
  HATCHINFOLIST empty;
  empty.dump_hatchinfolist();
  HATCHINFOLIST list;
  list.append_hatchinfo(new HATCHINFO(0, 0.05, 0.5, 0.25));
  list.append_hatchinfo(new HATCHINFO(60, 0.05, 1));
  list.append_hatchinfo(new HATCHINFO(120, 0.05, 1));
  list.dump_hatchinfolist();
  const std::string text = Messages();
  // The empty list writes its first line only.
  EXPECT_THAT(text, ::testing::MatchesRegex("HATCHINFOLIST [0-9a-f]+:\nHATCHINFOLIST [0-9a-f]+:\n"
                                            "first=[0-9a-f]+ last=[0-9a-f]+\n#0 HATCHINFO .*"));
  // Angle 0 gives the vector 1 0. The text ends with the next record's number, which pins that
  // nothing else is printed between the two.
  EXPECT_THAT(text, HasSubstr("angle=0\nvector=1 0\nspacing=0.05\noffset=0.5\nshift=0.25\n#1 "));
  EXPECT_THAT(text, HasSubstr("#2 HATCHINFO "));
  EXPECT_THAT(text, HasSubstr("angle=120\n"));
}

TEST_F(HatchInfoDumpTest, DumpEndsTheRunOnBrokenLinks) {
  using Damage = void (*)(HATCHINFOLIST & list, HATCHINFO * stray);
  // Each damage breaks a single link of a two-record list, and its repair restores exactly that
  // link.
  struct Case {
    const char* error;
    Damage damage;
    Damage repair;
  };
  const Case cases[] = {
      {"ERROR #1112:", [](HATCHINFOLIST& l, HATCHINFO*) { l.last = nullptr; },
       [](HATCHINFOLIST& l, HATCHINFO*) { l.last = l.first->next; }},
      {"ERROR #1113:", [](HATCHINFOLIST& l, HATCHINFO*) { l.last->next = l.first; },
       [](HATCHINFOLIST& l, HATCHINFO*) { l.last->next = nullptr; }},
      {"ERROR #1114:", [](HATCHINFOLIST& l, HATCHINFO*) { l.last->owner = nullptr; },
       [](HATCHINFOLIST& l, HATCHINFO*) { l.last->owner = &l; }},
      {"ERROR #1115:", [](HATCHINFOLIST& l, HATCHINFO*) { l.last->prev = nullptr; },
       [](HATCHINFOLIST& l, HATCHINFO*) { l.last->prev = l.first; }},
      {"ERROR #1116:", [](HATCHINFOLIST& l, HATCHINFO* s) { l.last = s; },
       [](HATCHINFOLIST& l, HATCHINFO*) { l.last = l.first->next; }},
  };
  for (const Case& c : cases) {
    // The previous case ended in an abort, so each one starts from a clean state with a new run
    // record.
    slice_test::ResetSlicerState();
    state().ui = std::make_unique<USERINFO>();
    HATCHINFOLIST list;
    list.append_hatchinfo(new HATCHINFO(0, 1, 0));
    list.append_hatchinfo(new HATCHINFO(90, 1, 0));
    // Belongs to no list. It is destroyed before the list, so the list's last pointer must no
    // longer lead to it by then.
    HATCHINFO stray(45, 1, 0);
    c.damage(list, &stray);
    EXPECT_THAT(AbortMessage([&] { list.dump_hatchinfolist(); }), HasSubstr(c.error));
    // The list's destructor follows these links; with last->next still leading back to first, for
    // example, it would meet a circle.
    c.repair(list, &stray);
  }
  // A listed record checks its own neighbours.
  HATCHINFOLIST list;
  list.append_hatchinfo(new HATCHINFO(0, 1, 0));
  list.append_hatchinfo(new HATCHINFO(90, 1, 0));
  // Seen from the second record, its predecessor no longer points back at it, so dumping that
  // record alone finds the break.
  list.first->next = nullptr;
  EXPECT_THAT(AbortMessage([&] { list.last->dump_hatchinfo(); }), HasSubstr("ERROR #1110:"));
  // Mended before the list is destroyed, or the second record could not be reached from the first.
  list.first->next = list.last;
}

}  // namespace

/*
 * Checks a list of untyped pointers that keeps their order, gives null for reads and removals when
 * empty, and leaves the objects pointed to alone.
 */
#include "korvoit/zsliceNT/cptrlist.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// GetNext returns the entry at pos and moves pos on, to null after the last one.
std::vector<void*> Walk(CPtrList& list) {
  std::vector<void*> seen;
  CPtrList::POSITION pos = list.GetHeadPosition();
  while (pos != nullptr) seen.push_back(list.GetNext(pos));
  return seen;
}

TEST(CPtrListTest, KeepsPointersInOrderWithoutOwningThem) {
  int a = 1, b = 2, c = 3;
  CPtrList list(10);
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  EXPECT_EQ(list.GetHead(), nullptr);
  EXPECT_EQ(list.RemoveHead(), nullptr);

  list.AddTail(&a);
  list.AddTail(&b);
  list.AddTail(&c);
  EXPECT_EQ(Walk(list), (std::vector<void*>{&a, &b, &c}));
  EXPECT_EQ(list.GetHead(), &a);

  // A walk under way meets what is added before it reaches the end.
  int d = 4;
  CPtrList::POSITION pos = list.GetHeadPosition();
  std::vector<void*> seen;
  while (pos != nullptr) {
    void* p = list.GetNext(pos);
    seen.push_back(p);
    // At this moment pos already stands on c, so d is linked in behind it before the walk can run
    // out.
    if (p == &b) list.AddTail(&d);
  }
  EXPECT_EQ(seen, (std::vector<void*>{&a, &b, &c, &d}));

  EXPECT_EQ(list.RemoveHead(), &a);
  EXPECT_EQ(list.GetCount(), 3);
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(a + b + c + d, 10);  // the objects are untouched
}

}  // namespace

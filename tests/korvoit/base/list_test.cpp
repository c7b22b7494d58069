/*
 * Pins the behaviour of a doubly linked list of void pointers, open or circular, by its public
 * links as well as its calls. Tests mostly Fill a list with addresses from a local vector, change
 * it, and compare Data, the walk from first to last, with Ptrs, the expected addresses picked by
 * index. ExpectConsistent then checks count, owners and both link directions. Data is compared by
 * address unless a callback such as SameIntValue decides, and data the list itself is to release
 * comes from NewInt. The sort tests at the end order records by a field offset or a callback.
 */
#include "korvoit/base/list.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Data of the elements from first to last.
std::vector<void*> Data(const LIST& list) {
  std::vector<void*> out;
  // Stops on reaching last, not on a null next: on a circular list last->next is first again, so
  // waiting for null would never end.
  for (LIST_ITEM* it = list.first; it; it = it == list.last ? nullptr : it->next)
    out.push_back(it->data);
  return out;
}

// Checks count, owners and that next/previous agree in both directions, for
// open and circular lists.
void ExpectConsistent(const LIST& list) {
  SCOPED_TRACE("list links");
  // One null end is enough to expect a fully empty list: both ends null and a count of 0.
  // Returning here keeps the code below from following a null end.
  if (!list.first || !list.last) {
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
    EXPECT_EQ(list.count, 0);
    return;
  }
  // Read from the links themselves, so the check does not depend on what circular() reports.
  const bool circular = list.last->next != nullptr;
  EXPECT_EQ(list.first->previous, circular ? list.last : nullptr);
  if (circular) {
    EXPECT_EQ(list.last->next, list.first);
  }
  int n = 0;
  // The only normal way out is meeting last. A ring of one ends in the first pass, with n at 1 and
  // before next is looked at.
  for (LIST_ITEM* it = list.first;; it = it->next) {
    ++n;
    EXPECT_EQ(it->list, &list);
    if (it == list.last) break;
    // Must be fatal, since the next line follows it->next. It leaves only this helper; the calling
    // test carries on.
    ASSERT_NE(it->next, nullptr);
    EXPECT_EQ(it->next->previous, it);
    // Bounds the walk when the links form a ring that misses last. With a count of 3, it gives up
    // at the fourth element unless that one is last.
    ASSERT_LE(n, list.count) << "walk does not reach last";
  }
  EXPECT_EQ(n, list.count);
}

// Builds a list holding pointers to the given ints.
void Fill(LIST& list, std::vector<int>& values) {
  // The reference matters: the list gets addresses inside the caller's vector, so the vector must
  // not grow or go away while the list's data is still read.
  for (int& v : values) list.append(&v);
}

// Turns indexes into addresses for comparison with Data: {2, 1, 0} means the last of three values
// first. Indexes may repeat, and an empty list of them gives an empty result.
std::vector<void*> Ptrs(std::vector<int>& values, std::vector<int> indices) {
  std::vector<void*> out;
  for (int i : indices) out.push_back(&values[static_cast<std::size_t>(i)]);
  return out;
}

// Uses malloc rather than new to match the free with which the list releases data. Tests that call
// remove_duplicates or wipe_out need data made this way, unlike those that store addresses of
// locals.
int* NewInt(int value) {
  int* p = static_cast<int*>(std::malloc(sizeof(int)));
  *p = value;
  return p;
}

// Non-zero means equal. It looks at the numbers behind the pointers, so two separate allocations
// holding 1 count as the same.
int SameIntValue(void* a, void* b) { return *static_cast<int*>(a) == *static_cast<int*>(b); }

TEST(List, NewListIsEmpty) {
  LIST list;
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.flag, 0);
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);
  EXPECT_EQ(list.circular(), 0);
}

TEST(List, AppendAndPrependKeepEnds) {
  int a = 1, b = 2, c = 3, d = 4;
  LIST list;
  LIST_ITEM* first = list.append(&a);
  EXPECT_EQ(list.first, first);
  EXPECT_EQ(list.last, first);
  EXPECT_EQ(list.count, 1);
  EXPECT_EQ(first->next, nullptr);
  EXPECT_EQ(first->previous, nullptr);

  // The new element becomes first, while the element holding a stays last.
  LIST_ITEM* front = list.prepend(&b);
  EXPECT_EQ(list.first, front);
  EXPECT_EQ(list.last, first);
  EXPECT_EQ(list.Myappend(&c), list.last);
  // Placed behind b, the present first: b, a, c becomes b, d, a, c, so the new element is one step
  // from first and neither end moves.
  LIST_ITEM* second = list.first->add_after(&d);
  EXPECT_EQ(list.nth(1), second);
  EXPECT_EQ(Data(list), (std::vector<void*>{&b, &d, &a, &c}));
  ExpectConsistent(list);
}

TEST(List, NthCountsStepsFromFirst) {
  std::vector<int> v{10, 11, 12};
  LIST list;
  Fill(list, v);
  // n counts steps from first. With three elements, 2 reaches the last, 3 runs off the open end
  // and gives null, and a negative n acts like 0.
  const struct {
    int n;
    int index;  // -1: none
  } cases[] = {{-3, 0}, {0, 0}, {1, 1}, {2, 2}, {3, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    LIST_ITEM* it = list.nth(c.n);
    if (c.index < 0)
      EXPECT_EQ(it, nullptr);
    else
      EXPECT_EQ(it->data, &v[static_cast<std::size_t>(c.index)]);
  }
  list.make_circular();
  // On a ring the steps go on past last: four steps from index 0 pass 1, 2, 0 and end on 1.
  EXPECT_EQ(list.nth(4)->data, &v[1]);  // wraps round
  LIST empty;
  EXPECT_EQ(empty.nth(2), nullptr);
}

TEST(List, FindStopsAfterLastOnCircularList) {
  std::vector<int> v{5, 6, 7};
  // Equals v[1] in value but lives at another address, so find must miss it while find_by with
  // SameIntValue must return the element of v[1].
  int absent = 6;
  LIST list;
  Fill(list, v);
  list.make_circular();
  EXPECT_EQ(list.find(&v[2]), list.last);
  // A miss is the hard case on a ring: no next is null, so the search has to end after last by
  // itself to return null.
  EXPECT_EQ(list.find(&absent), nullptr);
  EXPECT_EQ(list.find_by(SameIntValue, &absent), list.nth(1));
  int none = 9;
  EXPECT_EQ(list.find_by(SameIntValue, &none), nullptr);
  LIST empty;
  EXPECT_EQ(empty.find(&absent), nullptr);
  EXPECT_EQ(empty.find_by(SameIntValue, &absent), nullptr);
}

TEST(List, ApplyVisitsEachElementOnceOnCircularList) {
  std::vector<int> v{1, 2, 3, 4};
  LIST list;
  Fill(list, v);
  list.make_circular();

  // apply0 hands its callback nothing but the data, so the lambda counts in a static, which needs
  // no capture. The separate assignment resets it when the test runs more than once in a process.
  static int calls;
  calls = 0;
  list.apply0([](void* data) {
    ++calls;
    *static_cast<int*>(data) *= 10;
  });
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(v, (std::vector<int>{10, 20, 30, 40}));

  int sum = 0;
  // The second pointer is passed through to each call: 10 + 20 + 30 + 40 gives 100. Visiting the
  // first element again after the last would give 110.
  list.apply1([](void* data, void* p) { *static_cast<int*>(p) += *static_cast<int*>(data); }, &sum);
  EXPECT_EQ(sum, 100);

  // Starting values lie outside the data, so the first element visited replaces both.
  int lo = 1000, hi = -1;
  list.apply2(
      [](void* data, void* p, void* q) {
        int x = *static_cast<int*>(data);
        if (x < *static_cast<int*>(p)) *static_cast<int*>(p) = x;
        if (x > *static_cast<int*>(q)) *static_cast<int*>(q) = x;
      },
      &lo, &hi);
  EXPECT_EQ(lo, 10);
  EXPECT_EQ(hi, 40);

  LIST empty;
  empty.apply0([](void*) { ADD_FAILURE() << "called on an empty list"; });
}

TEST(List, ReverseOpenAndCircular) {
  std::vector<int> v{1, 2, 3};
  for (bool circular : {false, true}) {
    SCOPED_TRACE(circular);
    LIST list;
    Fill(list, v);
    if (circular) list.make_circular();
    list.reverse();
    EXPECT_EQ(Data(list), Ptrs(v, {2, 1, 0}));
    EXPECT_EQ(list.circular(), circular ? 1 : 0);
    // After the reversal element 2 is first and 0 is last, so a ring has to be closed between
    // these new ends and an open list needs null there.
    ExpectConsistent(list);
  }
  LIST empty;
  empty.reverse();
  ExpectConsistent(empty);
}

TEST(List, MakeCircular) {
  LIST empty;
  // With no element to link, the call returns null and the list stays open; otherwise it returns
  // first.
  EXPECT_EQ(empty.make_circular(), nullptr);
  EXPECT_EQ(empty.circular(), 0);
  int a = 1;
  LIST one;
  one.append(&a);
  EXPECT_EQ(one.make_circular(), one.first);
  EXPECT_EQ(one.circular(), 1);
  // In a ring of one, the element is its own neighbour on both sides.
  EXPECT_EQ(one.first->next, one.first);
  EXPECT_EQ(one.first->previous, one.first);
}

TEST(List, JoinMovesElementsAndEmptiesOther) {
  std::vector<int> v{0, 1, 2, 3, 4};
  {
    SCOPED_TRACE("empty other");
    LIST list, other;
    Fill(list, v);
    list.join(&other);
    EXPECT_EQ(Data(list), Ptrs(v, {0, 1, 2, 3, 4}));
    ExpectConsistent(list);
  }
  {
    SCOPED_TRACE("empty receiver");
    LIST list, other;
    Fill(other, v);
    list.join(&other);
    EXPECT_EQ(Data(list), Ptrs(v, {0, 1, 2, 3, 4}));
    // Also proves the change of owner: the moved elements must name the receiver in their list
    // field, not the list they came from.
    ExpectConsistent(list);
    ExpectConsistent(other);
  }
  {
    SCOPED_TRACE("both filled");
    LIST list, other;
    list.append(&v[0]);
    list.append(&v[1]);
    other.append(&v[2]);
    other.append(&v[3]);
    list.join(&other);
    EXPECT_EQ(Data(list), Ptrs(v, {0, 1, 2, 3}));
    ExpectConsistent(list);
    ExpectConsistent(other);
  }
  {
    SCOPED_TRACE("circular receiver");
    LIST list, other;
    list.append(&v[0]);
    list.make_circular();
    other.append(&v[1]);
    other.append(&v[2]);
    // The ring has to be opened behind 0 and closed again behind the last moved element, giving 0,
    // 1, 2 and back to 0.
    list.join(&other);
    EXPECT_EQ(Data(list), Ptrs(v, {0, 1, 2}));
    EXPECT_EQ(list.circular(), 1);
    ExpectConsistent(list);
    ExpectConsistent(other);
  }
  {
    SCOPED_TRACE("itself");
    LIST list;
    Fill(list, v);
    // Joining a list to itself must change nothing. Handled as an ordinary join, emptying the
    // other list would empty the receiver as well.
    list.join(&list);
    EXPECT_EQ(list.count, 5);
    ExpectConsistent(list);
  }
}

TEST(List, SubtractRemovesFirstElementWithSameData) {
  std::vector<int> v{0, 1, 2, 3};
  LIST list, other;
  for (int i : {0, 1, 0, 2}) list.append(&v[static_cast<std::size_t>(i)]);
  for (int i : {0, 2, 3}) other.append(&v[static_cast<std::size_t>(i)]);
  // Each entry of other takes away at most one match: 0 removes the first of the two zeros, 2
  // removes the last element, and 3 finds nothing. From 0, 1, 0, 2 that leaves 1, 0.
  list.subtract(&other);
  EXPECT_EQ(Data(list), Ptrs(v, {1, 0}));
  EXPECT_EQ(other.count, 3);
  ExpectConsistent(list);

  // Here the list being walked is the one that shrinks, and it must still end up empty.
  list.subtract(&list);
  ExpectConsistent(list);
  EXPECT_EQ(list.count, 0);
}

TEST(List, RemoveDuplicatesKeepsLastOfEachRun) {
  {
    SCOPED_TRACE("A A B");
    int* a1 = NewInt(1);
    int* a2 = NewInt(1);
    int* b = NewInt(2);
    LIST list;
    list.append(a1);
    list.append(a2);
    list.append(b);
    list.remove_duplicates(SameIntValue);  // releases a1
    // Compared by address, because a1 and a2 hold the same number and only the address tells which
    // one was kept.
    EXPECT_EQ(Data(list), (std::vector<void*>{a2, b}));
    ExpectConsistent(list);
    // Releases the data still in the list. Destroying the list frees only its elements, so leaving
    // this out would leak a2 and b.
    list.wipe_out();
  }
  {
    SCOPED_TRACE("run of three, last equal to first on a circle");
    int* a1 = NewInt(1);
    int* a2 = NewInt(1);
    int* a3 = NewInt(1);
    int* b = NewInt(2);
    int* a4 = NewInt(1);
    LIST list;
    for (int* p : {a1, a2, a3, b, a4}) list.append(p);
    list.make_circular();
    // a1 and a2 go because a3 ends their run. a4 and a1 are neighbours across the closing link,
    // but last is not compared with first, so a4 stays.
    list.remove_duplicates(SameIntValue);
    EXPECT_EQ(Data(list), (std::vector<void*>{a3, b, a4}));
    EXPECT_EQ(list.circular(), 1);
    ExpectConsistent(list);
    list.wipe_out();
  }
  {
    SCOPED_TRACE("one record stored twice in a row");
    int* a = NewInt(1);
    LIST list;
    list.append(a);
    list.append(a);
    // Both elements share one allocation, so dropping the first must not free the data that the
    // second still points to.
    list.remove_duplicates(SameIntValue);
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(*static_cast<int*>(list.first->data), 1);  // still alive
    list.wipe_out();
  }
}

TEST(List, RemoveMovesEnds) {
  std::vector<int> v{0, 1, 2};
  const struct {
    const char* name;
    bool circular;
    // Position of the element to remove; left holds the indexes that should remain, in order.
    int removed;
    std::vector<int> left;
  } cases[] = {
      {"open first", false, 0, {1, 2}},   {"open middle", false, 1, {0, 2}},
      {"open last", false, 2, {0, 1}},    {"circular first", true, 0, {1, 2}},
      {"circular last", true, 2, {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LIST list;
    Fill(list, v);
    if (c.circular) list.make_circular();
    EXPECT_EQ(list.nth(c.removed)->remove(), 0);
    EXPECT_EQ(Data(list), Ptrs(v, c.left));
    // Taking out first or last of a ring must join the new ends to each other, not leave them
    // open.
    EXPECT_EQ(list.circular(), c.circular ? 1 : 0);
    ExpectConsistent(list);
  }
  for (bool circular : {false, true}) {
    SCOPED_TRACE(circular ? "only element, circular" : "only element, open");
    LIST list;
    list.append(&v[0]);
    if (circular) list.make_circular();
    // On a ring the only element is its own neighbour, so relinking the neighbours is not enough:
    // both ends must become null and the count 0.
    list.first->remove();
    ExpectConsistent(list);
  }
}

TEST(List, AddOnCircularListStaysCircular) {
  std::vector<int> v{0, 1, 2, 3};
  LIST list;
  list.append(&v[1]);
  list.make_circular();
  // On a ring, behind last and before first are the same gap, so the call decides which end moves:
  // add_after makes 2 the new last, and add_before below makes 0 the new first.
  list.last->add_after(&v[2]);
  list.first->add_before(&v[0]);
  list.append(&v[3]);
  EXPECT_EQ(Data(list), Ptrs(v, {0, 1, 2, 3}));
  EXPECT_EQ(list.circular(), 1);
  ExpectConsistent(list);
}

TEST(List, TransferAppendsToOther) {
  std::vector<int> v{0, 1, 2, 3};
  LIST from, to;
  for (int i : {0, 1, 2}) from.append(&v[static_cast<std::size_t>(i)]);
  // The element itself moves, not a copy, so this pointer stays good after the transfer and shows
  // the new owner.
  LIST_ITEM* middle = from.nth(1);
  middle->transfer(&to);
  EXPECT_EQ(middle->list, &to);
  EXPECT_EQ(to.first, middle);
  // from now holds 0, 2, so its first is 0. It goes behind 1, which is already in to.
  from.first->transfer(&to);
  EXPECT_EQ(Data(from), Ptrs(v, {2}));
  EXPECT_EQ(Data(to), Ptrs(v, {1, 0}));
  ExpectConsistent(from);
  ExpectConsistent(to);
}

TEST(List, InsertStrandMovesConsecutiveElements) {
  std::vector<int> v{0, 1, 2, 3, 4, 5, 6};
  {
    SCOPED_TRACE("within one list, after last");
    LIST list;
    for (int i : {0, 1, 2, 3, 4}) list.append(&v[static_cast<std::size_t>(i)]);
    // The strand is given by its two ends, both included. Cutting out 0, 1 makes 2 the new first
    // before the strand goes behind 4.
    list.last->insert_strand_after(list.nth(0), list.nth(1));
    EXPECT_EQ(Data(list), Ptrs(v, {2, 3, 4, 0, 1}));
    ExpectConsistent(list);
  }
  {
    SCOPED_TRACE("within one list, before first");
    LIST list;
    for (int i : {0, 1, 2, 3, 4}) list.append(&v[static_cast<std::size_t>(i)]);
    // The strand contains last, so last has to move back to 2 while 3 becomes first.
    list.first->insert_strand_before(list.nth(3), list.nth(4));
    EXPECT_EQ(Data(list), Ptrs(v, {3, 4, 0, 1, 2}));
    ExpectConsistent(list);
  }
  {
    SCOPED_TRACE("between lists");
    LIST a, b;
    for (int i : {0, 1, 2}) a.append(&v[static_cast<std::size_t>(i)]);
    for (int i : {5, 6}) b.append(&v[static_cast<std::size_t>(i)]);
    // Moves 1, 2 in front of 5, so b.first in the next call is already 1. The strand of the single
    // 0 then lands behind it, giving 1, 0, 2, 5, 6 and leaving a empty.
    b.first->insert_strand_before(a.nth(1), a.last);
    b.first->insert_strand_after(a.first, a.first);
    EXPECT_EQ(Data(a), Ptrs(v, {}));
    EXPECT_EQ(Data(b), Ptrs(v, {1, 0, 2, 5, 6}));
    ExpectConsistent(a);
    ExpectConsistent(b);
  }
  {
    SCOPED_TRACE("out of a circular list, over its first element");
    LIST a, b;
    for (int i : {0, 1, 2, 3}) a.append(&v[static_cast<std::size_t>(i)]);
    a.make_circular();
    b.append(&v[6]);
    // Five steps round a ring of four end on index 1. Only 2 stays behind, as a ring of one, while
    // b has to stay open although its new elements come from a ring.
    b.first->insert_strand_after(a.last, a.nth(5));  // 3, 0, 1 (wraps)
    EXPECT_EQ(Data(a), Ptrs(v, {2}));
    EXPECT_EQ(a.circular(), 1);
    EXPECT_EQ(Data(b), Ptrs(v, {6, 3, 0, 1}));
    ExpectConsistent(a);
    ExpectConsistent(b);
  }
  {
    SCOPED_TRACE("null ends");
    LIST list;
    Fill(list, v);
    // A strand with either end null is ignored, whichever end it is and whichever way it is
    // inserted.
    list.first->insert_strand_after(nullptr, list.last);
    list.first->insert_strand_before(list.last, nullptr);
    EXPECT_EQ(Data(list), Ptrs(v, {0, 1, 2, 3, 4, 5, 6}));
  }
}

TEST(List, ClearKeepsDataWipeOutReleasesIt) {
  int kept = 7;
  LIST list;
  // A local stored twice: clear may drop the elements but must not free the data.
  list.append(&kept);
  list.append(&kept);
  list.make_circular();
  list.clear();
  ExpectConsistent(list);
  EXPECT_EQ(kept, 7);

  // Released with free; a leak or wrong release shows under the sanitizers.
  list.append(NewInt(1));
  list.append(NewInt(2));
  // Closing the list makes wipe_out stop at last too, so that no data is released twice.
  list.make_circular();
  list.wipe_out();
  ExpectConsistent(list);
  list.append(&kept);  // usable again
  EXPECT_EQ(list.count, 1);
}

TEST(List, DestroyingCircularListEnds) {
  std::vector<int> v{0, 1, 2};
  // On the heap, so that the destructor runs at a chosen point. Only elements are freed; the ints
  // belong to v.
  auto* list = new LIST;
  Fill(*list, v);
  list->make_circular();
  delete list;  // must stop after last; the sanitizers check every element goes
}

// One key of each sortable type at its own offset. The double key orders the records differently
// from the other two, so reading the wrong field shows in the result.
struct SortRecord {
  std::int32_t i;
  float f;
  double d;
};

TEST(ListSort, ByFieldAscendingOrDescending) {
  std::vector<SortRecord> r{{3, 3.0f, 0.5}, {-1, 1.0f, -2.0}, {2, 2.0f, 7.25}};
  const auto ptr = [&r](std::vector<int> order) {
    std::vector<void*> out;
    for (int k : order) out.push_back(&r[static_cast<std::size_t>(k)]);
    return out;
  };
  const struct {
    const char* name;
    // The three typed sorts share one signature, so a row picks its sort by member pointer and
    // says where in the record the key lies.
    void (LIST::*sort)(int, ORDERING);
    int offset;
    ORDERING order;
    std::vector<int> expected;
  } cases[] = {
      {"float descending", &LIST::sort_float, offsetof(SortRecord, f), 1, {0, 2, 1}},
      {"float ascending", &LIST::sort_float, offsetof(SortRecord, f), 0, {1, 2, 0}},
      {"int ascending", &LIST::sort_int, offsetof(SortRecord, i), 0, {1, 2, 0}},
      {"int descending (any non-zero)", &LIST::sort_int, offsetof(SortRecord, i), 7, {0, 2, 1}},
      {"double ascending", &LIST::sort_double, offsetof(SortRecord, d), 0, {1, 0, 2}},
      {"double descending", &LIST::sort_double, offsetof(SortRecord, d), 1, {2, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LIST list;
    for (SortRecord& rec : r) list.append(&rec);
    // Taken before the sort for comparison afterwards. Since records change places between
    // elements, an element held across a sort may point to another record.
    std::vector<LIST_ITEM*> elements{list.nth(0), list.nth(1), list.nth(2)};
    (list.*c.sort)(c.offset, c.order);
    EXPECT_EQ(Data(list), ptr(c.expected));
    // Only the data moved; the elements stay in place.
    EXPECT_EQ((std::vector<LIST_ITEM*>{list.nth(0), list.nth(1), list.nth(2)}), elements);
  }
}

TEST(ListSort, DescendingReversesTheAscendingArray) {
  // Two equal keys: the ascending heap sort swaps them, descending writes the
  // array back from its end.
  std::vector<SortRecord> r{{1, 0, 0}, {1, 0, 0}};
  LIST list;
  list.append(&r[0]);
  list.append(&r[1]);
  list.sort_int(offsetof(SortRecord, i), 0);
  EXPECT_EQ(Data(list), (std::vector<void*>{&r[1], &r[0]}));
  // The list now starts as r[1], r[0]. The ascending pass swaps that to r[0], r[1], and writing it
  // from its end gives r[1], r[0] again, so equal keys keep no promised order.
  list.sort_int(offsetof(SortRecord, i), 1);
  EXPECT_EQ(Data(list), (std::vector<void*>{&r[1], &r[0]}));
}

TEST(ListSort, ByCallbackOnCircularList) {
  std::vector<int> v{4, 1, 3, 2};
  LIST list;
  Fill(list, v);
  list.make_circular();
  // The callback returns 1 when its first argument belongs after its second. For 4, 1, 3, 2 the
  // ascending order is indexes 1, 3, 2, 0.
  list.sort([](void* a, void* b) { return *static_cast<int*>(a) > *static_cast<int*>(b) ? 1 : 0; });
  EXPECT_EQ(Data(list), Ptrs(v, {1, 3, 2, 0}));
  EXPECT_EQ(list.circular(), 1);
  ExpectConsistent(list);

  LIST empty;
  empty.sort([](void*, void*) {
    ADD_FAILURE() << "compared on an empty list";
    return 0;
  });
  empty.sort_float(0, 1);
  EXPECT_EQ(empty.first, nullptr);
}

}  // namespace

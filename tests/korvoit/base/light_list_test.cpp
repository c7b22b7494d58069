/*
 * Checks a linked list with first and last pointers, a chain whose first item is the caller's own
 * object, and a hash table whose buckets are such chains. All of them store bare pointers and
 * leave the data alone, which is why the tests can pass addresses of local integers and compare
 * results by address. An empty chain is a head with null data, not a missing head. The list frees
 * its items in its destructor, while the chain tests empty their heads themselves with clear2 or
 * remove.
 */
#include "korvoit/base/light_list.h"
#include "korvoit/base/supports_hash_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<void*> Data(const LIGHT_LIST& list) {
  std::vector<void*> out;
  for (LIGHT_ITEM* it = list.first; it; it = it->next) out.push_back(it->data);
  return out;
}

// Data of a chain from its head; an empty head gives nothing.
std::vector<void*> Chain(const LIGHT_ITEM& head) {
  std::vector<void*> out;
  if (!head.data) return out;
  for (const LIGHT_ITEM* it = &head; it; it = it->next) out.push_back(it->data);
  return out;
}

// Compares the integers pointed to, so two different addresses with equal values match; the
// default compare of the hash table would tell them apart.
int SameValue(void* a, void* b) { return *static_cast<int*>(a) == *static_cast<int*>(b); }

// Gives the raw value; the table reduces it to a bucket, so with 7 buckets 12 lands in bucket 5.
std::uint32_t ValueIndex(void* key) { return static_cast<std::uint32_t>(*static_cast<int*>(key)); }

TEST(LightList, AppendFindAndClear) {
  int a = 1, b = 2, c = 2;
  LIGHT_LIST list;
  EXPECT_EQ(list.length(), 0);
  EXPECT_EQ(list.find_by(SameValue, &a), nullptr);
  LIGHT_ITEM* first = list.append(&a);
  EXPECT_EQ(list.first, first);
  EXPECT_EQ(list.last, first);
  list.append(&b);
  LIGHT_ITEM* third = list.append(&c);
  EXPECT_EQ(list.last, third);
  EXPECT_EQ(list.length(), 3);
  int key = 2;
  // Both b and c hold 2, and the search from the front stops at b, the earlier one.
  EXPECT_EQ(list.find_by(SameValue, &key)->data, &b);
  key = 5;
  EXPECT_EQ(list.find_by(SameValue, &key), nullptr);
  list.clear();
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.last, nullptr);
  EXPECT_EQ(list.length(), 0);
  list.append(&a);  // released by the destructor
}

TEST(LightList, JoinMovesItemsAndEmptiesOther) {
  int v[4] = {0, 1, 2, 3};
  const struct {
    const char* name;
    std::vector<int> mine, other;
  } cases[] = {
      {"both filled", {0, 1}, {2, 3}},
      {"empty other", {0, 1}, {}},
      {"empty receiver", {}, {2, 3}},
      {"both empty", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LIGHT_LIST mine, other;
    std::vector<void*> expected;
    for (int k : c.mine) {
      mine.append(&v[k]);
      expected.push_back(&v[k]);
    }
    for (int k : c.other) {
      other.append(&v[k]);
      expected.push_back(&v[k]);
    }
    mine.join(&other);
    EXPECT_EQ(Data(mine), expected);
    EXPECT_EQ(mine.length(), static_cast<int>(expected.size()));
    // With both lists empty there is no last item to look at.
    if (!expected.empty()) {
      EXPECT_EQ(mine.last->data, expected.back());
    }
    EXPECT_EQ(other.first, nullptr);
    EXPECT_EQ(other.last, nullptr);
  }
  LIGHT_LIST self;
  self.append(&v[0]);
  // Joining a list to itself must leave it as it is; moving the items and then emptying the other
  // list would lose them.
  self.join(&self);
  EXPECT_EQ(self.length(), 1);
}

// The first datum fills the head without a new item, and each later one is linked directly behind
// the head, not at the end: a, then a b, then a c b.
TEST(LightItemChain, Append2KeepsFirstInHeadAndLaterDataFirstAfterIt) {
  int a = 1, b = 2, c = 3;
  LIGHT_ITEM head;
  EXPECT_EQ(head.length2(), 0);
  EXPECT_EQ(head.find_by2(SameValue, &a), nullptr);
  head.append2(&a);
  EXPECT_EQ(head.next, nullptr);
  head.append2(&b);
  head.append2(&c);
  EXPECT_EQ(Chain(head), (std::vector<void*>{&a, &c, &b}));
  EXPECT_EQ(head.length2(), 3);
  int key = 2;
  EXPECT_EQ(head.find_by2(SameValue, &key)->data, &b);
  key = 9;
  EXPECT_EQ(head.find_by2(SameValue, &key), nullptr);
  head.clear2();
  EXPECT_EQ(head.data, nullptr);
  EXPECT_EQ(head.next, nullptr);
  EXPECT_EQ(head.length2(), 0);
}

// The head object stays at the same address, so a datum already in it has to move into an item
// behind it. The first call finds the head empty and adds no item.
TEST(LightItemChain, Prepend2PutsNewDatumInHead) {
  int a = 1, b = 2, c = 3;
  LIGHT_ITEM head;
  head.prepend2(&a);
  EXPECT_EQ(head.next, nullptr);
  head.prepend2(&b);
  head.prepend2(&c);
  EXPECT_EQ(Chain(head), (std::vector<void*>{&c, &b, &a}));
  head.clear2();
}

// The result tells a walking caller where to go on: the item the call was made on if something
// followed it, or null if it was the last. An item other than the head needs its predecessor
// passed in so the chain can be relinked; the head is given null.
TEST(LightItemChain, RemoveTakesTheDatumOut) {
  int a = 1, b = 2, c = 3;
  {
    SCOPED_TRACE("head with successors");
    LIGHT_ITEM head;
    head.prepend2(&c);
    head.prepend2(&b);
    head.prepend2(&a);  // a, b, c
    EXPECT_EQ(head.remove(nullptr), &head);
    EXPECT_EQ(Chain(head), (std::vector<void*>{&b, &c}));
    EXPECT_EQ(head.next->remove(&head), nullptr);  // last item with its previous
    EXPECT_EQ(Chain(head), (std::vector<void*>{&b}));
    // The head belongs to the caller, so removing its only datum empties it and does not free it.
    EXPECT_EQ(head.remove(nullptr), nullptr);  // lone head
    EXPECT_EQ(head.data, nullptr);
    EXPECT_EQ(head.length2(), 0);
  }
  {
    SCOPED_TRACE("middle item");
    LIGHT_ITEM head;
    head.prepend2(&c);
    head.prepend2(&b);
    head.prepend2(&a);
    LIGHT_ITEM* middle = head.next;
    EXPECT_EQ(middle->remove(&head), middle);
    EXPECT_EQ(Chain(head), (std::vector<void*>{&a, &c}));
    head.clear2();
  }
}

TEST(LightItemChain, AddAfterAndAddBefore) {
  int a = 1, b = 2, c = 3, d = 4;
  LIGHT_ITEM head;
  head.append2(&a);
  LIGHT_ITEM* tail = head.add_after(&c);
  EXPECT_EQ(tail->data, &c);
  // With a predecessor given, the returned item holds the new datum. This differs from the null
  // case below, where the returned item holds the old one.
  LIGHT_ITEM* inserted = tail->add_before(&head, &b);
  EXPECT_EQ(inserted->data, &b);
  EXPECT_EQ(Chain(head), (std::vector<void*>{&a, &b, &c}));
  // Without a previous item the head takes the new datum and the old one
  // moves into the returned item.
  LIGHT_ITEM* moved = head.add_before(nullptr, &d);
  EXPECT_EQ(moved->data, &a);
  EXPECT_EQ(head.next, moved);
  EXPECT_EQ(Chain(head), (std::vector<void*>{&d, &a, &b, &c}));
  head.clear2();
}

// The default index is the address divided by 4, cut to 32 bits: 0x1000 gives 0x400, and the
// 64-bit address gives 0x048D159E. The default compare looks at the addresses alone, so a and b
// differ although both hold 1.
TEST(SupportsHashTable, DefaultFunctions) {
  EXPECT_EQ(default_support_index(reinterpret_cast<void*>(std::uintptr_t{0x1000})), 0x400u);
  EXPECT_EQ(default_support_index(reinterpret_cast<void*>(std::uintptr_t{0x7654321012345678})),
            static_cast<std::uint32_t>(0x7654321012345678 / 4));
  int a = 1, b = 1;
  EXPECT_EQ(default_support_compare(&a, &a), 1);
  EXPECT_EQ(default_support_compare(&a, &b), 0);
}

TEST(SupportsHashTable, DefaultFindMatchesOnlyTheStoredPointer) {
  int a = 1, same_value = 1, key = 2;
  SUPPORTS_HASH_TABLE table(16);
  EXPECT_EQ(table.size, 16);
  table.add(&a, &a);
  EXPECT_EQ(table.find(&a), &a);
  EXPECT_EQ(table.find(&same_value), nullptr);
  // The compare function sees the stored datum, not the key it was added
  // under, so a datum stored under another key is not found by that key.
  int other = 3;
  SUPPORTS_HASH_TABLE keyed(16);
  keyed.add(&other, &key);
  // The bucket is chosen by the key, so the datum can still be reached through the bucket's chain
  // even though find rejects it.
  EXPECT_EQ(keyed.clashes(&key)->data, &other);
  EXPECT_EQ(keyed.find(&key), nullptr);
}

// Buckets follow from value modulo 7: 5, 12 and 19 fall into bucket 5, and 7 into bucket 0. The
// second 5 returns the pointer stored for the first, so bucket 5 ends with two items, not three.
TEST(SupportsHashTable, AddOrFindMergesEqualData) {
  int values[] = {5, 7, 5, 12};  // 5 and 12 share a bucket of 7
  SUPPORTS_HASH_TABLE table(7, ValueIndex, SameValue);
  EXPECT_EQ(table.add_or_find(&values[0]), &values[0]);
  EXPECT_EQ(table.add_or_find(&values[1]), &values[1]);
  EXPECT_EQ(table.add_or_find(&values[2]), &values[0]);  // merged, nothing added
  EXPECT_EQ(table.add_or_find(&values[3]), &values[3]);
  EXPECT_EQ(table.clashes(&values[0])->length2(), 2);
  int probe = 7;
  EXPECT_EQ(table.find(&probe), &values[1]);
  probe = 19;  // same bucket as 5, no match
  EXPECT_EQ(table.find(&probe), nullptr);
}

// Within a bucket, add behaves like append2 and add_first like prepend2: a, then a b, then a c b,
// then d a c b.
TEST(SupportsHashTable, AddAndAddFirstOrderInBucket) {
  int a = 1, b = 2, c = 3, d = 4;
  SUPPORTS_HASH_TABLE table(1, nullptr, nullptr);  // one bucket holds all
  table.add(&a, &a);
  table.add(&b, &b);
  table.add(&c, &c);
  table.add_first(&d, &d);
  EXPECT_EQ(Chain(*table.clashes(&a)), (std::vector<void*>{&d, &a, &c, &b}));
}

// A size of zero or less is raised to one, so there is a bucket to put every key in.
TEST(SupportsHashTable, EmptySizeStillHasABucket) {
  int a = 1;
  for (int size : {0, -3}) {
    SCOPED_TRACE(size);
    SUPPORTS_HASH_TABLE table(size);
    EXPECT_EQ(table.size, 1);
    EXPECT_EQ(table.add_or_find(&a), &a);
    EXPECT_EQ(table.find(&a), &a);
  }
}

TEST(SupportsHashTable, PrintDistribution) {
  int values[] = {0, 4, 2};  // buckets 0, 0, 2 of 4
  SUPPORTS_HASH_TABLE table(4, ValueIndex, SameValue);
  // Iterates by reference because the table keeps the address; a by-value loop variable would
  // store pointers to a temporary.
  for (int& v : values) table.add(&v, &v);
  testing::internal::CaptureStdout();
  table.print_distribution();
  // Only filled buckets get a line with their item count, here 2 for bucket 0 and 1 for bucket 2,
  // and the last line counts those buckets.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "4 cells\n2\n1\n2 used\n");
}

}  // namespace

/*
 * Checks four in-place sorts over arrays of pointers: one ordered by a caller's callback and three
 * that read an int, float or double key at a byte offset inside the pointed-to object. The tests
 * hand the sorts an array of record addresses and judge the result by reading names or keys back
 * through the reordered pointers. The records themselves never move, so one set serves several
 * sorts as long as the pointer array is rebuilt before each. The exact placement of equal keys is
 * checked too, so a sort that merely puts keys in ascending order would not pass.
 */
#include "korvoit/base/heap_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Record {
  std::int32_t i;
  float f;
  double d;
  char name;
};

// Gives 1 only for a strictly greater key, so equal keys give 0 in both directions and their final
// order is left to the sort.
int GreaterI(void* a, void* b) {
  return static_cast<Record*>(a)->i > static_cast<Record*>(b)->i ? 1 : 0;
}

// The addresses point into the vector's own storage, so `records` must not grow or be reassigned
// while the result is in use.
std::vector<void*> Pointers(std::vector<Record>& records) {
  std::vector<void*> out;
  for (Record& r : records) out.push_back(&r);
  return out;
}

std::string Names(const std::vector<void*>& items) {
  std::string out;
  for (void* p : items) out += static_cast<Record*>(p)->name;
  return out;
}

TEST(HeapSort, ShortArraysAreLeftAlone) {
  const auto never = [](void*, void*) {
    ADD_FAILURE() << "compared";
    return 0;
  };
  UTL_heap_sort(nullptr, 0, never);
  UTL_heap_sort(nullptr, -4, never);
  UTL_sort_int_offset(nullptr, 0, 0);
  UTL_sort_double_offset(nullptr, 0, 0);
  Record r{1, 1, 1, 'a'};
  void* one[] = {&r};
  UTL_heap_sort(one, 1, never);
  UTL_sort_float_offset(one, 1, 0);
  EXPECT_EQ(one[0], &r);
}

// Ties end in the order the 1-based sift gives; other code compares outputs
// made with this order, so it is pinned here (worked through by hand).
TEST(HeapSort, EqualKeysEndInSiftOrder) {
  const struct {
    std::vector<int> keys;
    const char* expected;
  } cases[] = {
      {{1, 1}, "ba"},
      {{1, 1, 1}, "bca"},
      {{1, 0, 1, 1}, "bcda"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    std::vector<Record> records;
    // Letters follow input position and all three fields carry the same key, so the four sorts
    // must give the same string. With three equal keys, a leaves the root for the last slot, c
    // goes to the root and then to the second slot, and b is left in front: bca.
    for (std::size_t k = 0; k < c.keys.size(); ++k)
      records.push_back({c.keys[k], static_cast<float>(c.keys[k]), static_cast<double>(c.keys[k]),
                         static_cast<char>('a' + k)});
    const int n = static_cast<int>(records.size());
    std::vector<void*> items = Pointers(records);
    UTL_heap_sort(items.data(), n, GreaterI);
    EXPECT_EQ(Names(items), c.expected);
    items = Pointers(records);
    UTL_sort_int_offset(items.data(), n, offsetof(Record, i));
    EXPECT_EQ(Names(items), c.expected);
    items = Pointers(records);
    UTL_sort_float_offset(items.data(), n, offsetof(Record, f));
    EXPECT_EQ(Names(items), c.expected);
    items = Pointers(records);
    UTL_sort_double_offset(items.data(), n, offsetof(Record, d));
    EXPECT_EQ(Names(items), c.expected);
  }
}

TEST(HeapSort, EverySortOrdersAscending) {
  std::mt19937 random(12345);
  for (int n = 2; n <= 40; ++n) {
    SCOPED_TRACE(n);
    std::vector<Record> records(static_cast<std::size_t>(n));
    std::uniform_int_distribution<int> key(-8, 8);  // small range: many ties
    // Each field gets its own draw, so sorting by the wrong field shows up. The fractional steps
    // also catch a float or double key compared as an integer, since 0.25 and 0 would then look
    // equal.
    for (Record& r : records) {
      r.i = key(random);
      r.f = static_cast<float>(key(random)) * 0.5f;
      r.d = static_cast<double>(key(random)) * 0.25;
      r.name = 'x';
    }
    // The pointer list is taken by value because it is re-sorted by address below. Pointers()
    // already lists the records in ascending address order, so a lost or doubled pointer makes the
    // two lists differ.
    const auto check = [&](auto field, std::vector<void*> items) {
      std::vector<decltype(field(items[0]))> got, want;
      for (void* p : items) got.push_back(field(p));
      for (Record& r : records) want.push_back(field(&r));
      std::sort(want.begin(), want.end());
      EXPECT_EQ(got, want);
      // Still a permutation of the records.
      std::sort(items.begin(), items.end());
      std::vector<void*> all = Pointers(records);
      EXPECT_EQ(items, all);
    };
    const auto i = [](void* p) { return static_cast<Record*>(p)->i; };
    const auto f = [](void* p) { return static_cast<Record*>(p)->f; };
    const auto d = [](void* p) { return static_cast<Record*>(p)->d; };

    std::vector<void*> items = Pointers(records);
    UTL_heap_sort(items.data(), n, GreaterI);
    check(i, items);
    items = Pointers(records);
    UTL_sort_int_offset(items.data(), n, offsetof(Record, i));
    check(i, items);
    items = Pointers(records);
    UTL_sort_float_offset(items.data(), n, offsetof(Record, f));
    check(f, items);
    items = Pointers(records);
    UTL_sort_double_offset(items.data(), n, offsetof(Record, d));
    check(d, items);
  }
}

TEST(HeapSort, CallbackDecidesTheOrder) {
  std::vector<Record> records{{2, 0, 0, 'a'}, {-5, 0, 0, 'b'}, {9, 0, 0, 'c'}, {0, 0, 0, 'd'}};
  std::vector<void*> items = Pointers(records);
  // "Greater" meaning a smaller key sorts the array descending.
  UTL_heap_sort(items.data(), 4, [](void* a, void* b) { return GreaterI(b, a); });
  EXPECT_EQ(Names(items), "cadb");
}

TEST(HeapSort, OffsetFieldsNeedNoAlignment) {
  // Packed 9-byte records with the key at byte 1, off its natural alignment;
  // negative keys sort below zero.
  const std::int32_t ints[] = {7, -3, 0, -100};
  const double doubles[] = {0.5, -0.25, 1e9, -1e-9};
  std::vector<std::vector<unsigned char>> int_records, double_records;
  for (std::int32_t v : ints) {
    std::vector<unsigned char> rec(9, 0);
    std::memcpy(rec.data() + 1, &v, sizeof v);
    int_records.push_back(rec);
  }
  for (double v : doubles) {
    std::vector<unsigned char> rec(9, 0);
    std::memcpy(rec.data() + 1, &v, sizeof v);
    double_records.push_back(rec);
  }
  std::vector<void*> items;
  // Taken by reference: a copy's buffer would be freed after each pass and leave the stored
  // pointer dangling.
  for (auto& rec : int_records) items.push_back(rec.data());
  UTL_sort_int_offset(items.data(), 4, 1);
  EXPECT_EQ(items, (std::vector<void*>{int_records[3].data(), int_records[1].data(),
                                       int_records[2].data(), int_records[0].data()}));
  items.clear();
  for (auto& rec : double_records) items.push_back(rec.data());
  UTL_sort_double_offset(items.data(), 4, 1);
  EXPECT_EQ(items, (std::vector<void*>{double_records[1].data(), double_records[3].data(),
                                       double_records[0].data(), double_records[2].data()}));
}

}  // namespace

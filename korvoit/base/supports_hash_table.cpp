/*
 * Chains data in buckets picked by a caller-supplied hash and matched by a caller-supplied
 * comparison. Adding and lookup both reach their chain through bucket(), so a datum is found again
 * only if the lookup key hashes like the key it was added under. The bucket count never changes,
 * so a fuller table means longer chains.
 */
#include "korvoit/base/supports_hash_table.h"

#include "korvoit/base/held_output.h"

#include <cstdio>

std::uint32_t default_support_index(void* key) {
  const auto address = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(key));
  // Addresses 4096 and 4100 give 1024 and 1025, so adjacent records tend to fall into different
  // buckets.
  return static_cast<std::uint32_t>(address / 4);
}

int default_support_compare(void* stored, void* key) { return stored == key ? 1 : 0; }

SUPPORTS_HASH_TABLE::SUPPORTS_HASH_TABLE(int bucket_count, IndexFunction index,
                                         CompareFunction compare)
    : table(static_cast<std::size_t>(bucket_count > 0 ? bucket_count : 1)),
      size(bucket_count > 0 ? bucket_count : 1),
      index_function(index ? index : default_support_index),
      compare_function(compare ? compare : default_support_compare) {}

SUPPORTS_HASH_TABLE::SUPPORTS_HASH_TABLE(int bucket_count)
    : SUPPORTS_HASH_TABLE(bucket_count, nullptr, nullptr) {}

SUPPORTS_HASH_TABLE::~SUPPORTS_HASH_TABLE() {
  for (LIGHT_ITEM& head : table) head.clear2();
}

LIGHT_ITEM& SUPPORTS_HASH_TABLE::bucket(void* key) {
  // The constructor keeps size at 1 or more, so the remainder is defined; hash 1026 with 100
  // buckets picks bucket 26.
  return table[index_function(key) % static_cast<std::uint32_t>(size)];
}

void SUPPORTS_HASH_TABLE::add(void* datum, void* key) { bucket(key).append2(datum); }

void SUPPORTS_HASH_TABLE::add_first(void* datum, void* key) { bucket(key).prepend2(datum); }

void* SUPPORTS_HASH_TABLE::find(void* key) {
  LIGHT_ITEM* hit = bucket(key).find_by2(compare_function, key);
  return hit ? hit->data : nullptr;
}

void* SUPPORTS_HASH_TABLE::add_or_find(void* datum) {
  LIGHT_ITEM& head = bucket(datum);
  // The datum is passed as the key too, so the hash and comparison must accept a stored datum in
  // that place.
  if (LIGHT_ITEM* hit = head.find_by2(compare_function, datum)) return hit->data;
  head.append2(datum);
  return datum;
}

LIGHT_ITEM* SUPPORTS_HASH_TABLE::clashes(void* key) { return &bucket(key); }

void SUPPORTS_HASH_TABLE::print_distribution() {
  korvoit::print_output(stdout, "%i cells\n", size);
  int used = 0;
  for (const LIGHT_ITEM& head : table) {
    const int length = head.length2();
    if (length == 0) continue;
    korvoit::print_output(stdout, "%i\n", length);
    ++used;
  }
  korvoit::print_output(stdout, "%i used\n", used);
}

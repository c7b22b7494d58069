// A fixed-size pointer hash table with LIGHT_ITEM bucket chains; the mesh
// readers merge equal vertices and region finding finds shared edges with it.
// The caller supplies the hash of a key and the match of a stored datum with a
// key; the table never owns the data.
#pragma once

#include "korvoit/base/light_list.h"

#include <cstdint>
#include <vector>

// The key's address divided by 4 (pointers to records are at least 4-byte
// aligned, so the low bits carry nothing), reduced to 32 bits.
std::uint32_t default_support_index(void* key);
// 1 when the two pointers are the same, else 0.
int default_support_compare(void* stored, void* key);

class SUPPORTS_HASH_TABLE {
 public:
  using IndexFunction = std::uint32_t (*)(void* key);
  // Called with the stored datum first and the key second; non-zero on a match.
  using CompareFunction = int (*)(void* stored, void* key);

  std::vector<LIGHT_ITEM> table;  // bucket chain heads
  int size = 0;                   // number of buckets, fixed at construction
  IndexFunction index_function = default_support_index;
  CompareFunction compare_function = default_support_compare;

  // A null function stands for the default one. A size below 1 gives one
  // bucket (an empty mesh asks for 0).
  SUPPORTS_HASH_TABLE(int bucket_count, IndexFunction index, CompareFunction compare);
  explicit SUPPORTS_HASH_TABLE(int bucket_count);
  ~SUPPORTS_HASH_TABLE();
  SUPPORTS_HASH_TABLE(const SUPPORTS_HASH_TABLE&) = delete;
  SUPPORTS_HASH_TABLE& operator=(const SUPPORTS_HASH_TABLE&) = delete;

  // Adds the datum to the key's bucket behind the head (append2) or in front
  // of it (prepend2).
  void add(void* datum, void* key);
  void add_first(void* datum, void* key);
  // The first stored datum that matches the key, or null.
  void* find(void* key);
  // The stored datum matching the datum (taken as its own key); when there is
  // none the datum is added and returned.
  void* add_or_find(void* datum);
  // The head of the key's bucket chain.
  LIGHT_ITEM* clashes(void* key);
  // Prints the bucket count, each non-empty bucket's chain length and the
  // number of buckets in use to standard output.
  void print_distribution();

 private:
  LIGHT_ITEM& bucket(void* key);
};

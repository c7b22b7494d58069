// A light, singly linked chain of untyped data pointers: the bucket chain of
// SUPPORTS_HASH_TABLE and the per-box crossing chain of the solid
// representation, plus LIGHT_LIST, a plain list built from the same items.
//
// A LIGHT_ITEM is also used by value as the head of a chain (a hash bucket, a
// grid box): a head whose data is null is an empty chain, and the chain's
// first datum lives in the head itself. Items after the head are heap objects
// that belong to the chain; the holder of a head releases them with clear2
// (a head's destructor does not, so heads may be copied about in arrays).
// Neither chains nor LIGHT_LIST own the data.
#pragma once

struct LIGHT_ITEM {
  LIGHT_ITEM* next = nullptr;
  void* data = nullptr;

  // Chain operations, called on the head unless said otherwise.

  // Stores the datum in an empty head, else links a new item holding it right
  // after the head (so after the head later data come before earlier ones).
  void append2(void* datum);
  // Makes the datum the head's; the head's old datum, with the head's next,
  // moves into a new item right after the head.
  void prepend2(void* datum);
  // First item from the head whose match(datum, key) is non-zero; null when
  // the head is empty or nothing matches.
  LIGHT_ITEM* find_by2(int (*match)(void* datum, void* key), void* key);
  // Number of items including the head; 0 for an empty head.
  int length2() const;
  // Releases every item after the head and empties the head.
  void clear2();

  // Called on the item whose datum goes, with the item before it (or null for
  // a head). With a successor, the successor's datum and next move into this
  // item, the successor is released and this item is returned. Otherwise,
  // with a previous item, this item is unlinked and released; a lone head is
  // emptied. Both latter cases return null.
  LIGHT_ITEM* remove(LIGHT_ITEM* previous);
  // Links a new item holding the datum right after this item; returns it.
  LIGHT_ITEM* add_after(void* datum);
  // With a previous item: links a new item holding the datum between previous
  // and this item. Without: this item takes the datum and its old datum and
  // next move into a new item right after it. Returns the new item.
  LIGHT_ITEM* add_before(LIGHT_ITEM* previous, void* datum);
};

class LIGHT_LIST {
 public:
  LIGHT_ITEM* first = nullptr;
  LIGHT_ITEM* last = nullptr;

  LIGHT_LIST() = default;
  ~LIGHT_LIST();
  LIGHT_LIST(const LIGHT_LIST&) = delete;
  LIGHT_LIST& operator=(const LIGHT_LIST&) = delete;

  // New item holding the datum at the end; returns it.
  LIGHT_ITEM* append(void* datum);
  // Number of items.
  int length() const;
  // First item whose match(datum, key) is non-zero, or null.
  LIGHT_ITEM* find_by(int (*match)(void* datum, void* key), void* key);
  // Moves the other list's items after the last item and empties the other.
  void join(LIGHT_LIST* other);
  // Releases every item (not the data) and empties the list.
  void clear();
};

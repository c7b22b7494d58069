/*
 * Edits singly linked chains without back pointers. Where no previous item is given, data move
 * between nodes instead, so a head stays at its address but an item pointer may come to show
 * another datum. LIGHT_LIST keeps first and last both null or both set, so append and join need no
 * walk.
 */
#include "korvoit/base/light_list.h"

// --------------------------------------------------------------- LIGHT_ITEM

void LIGHT_ITEM::append2(void* datum) {
  if (!data) {
    data = datum;
    return;
  }
  // Appending 1, 2, 3 to an empty head gives the order 1, 3, 2.
  add_after(datum);
}

void LIGHT_ITEM::prepend2(void* datum) {
  if (data) {
    LIGHT_ITEM* moved = new LIGHT_ITEM;
    moved->data = data;
    moved->next = next;
    next = moved;
  }
  data = datum;
}

LIGHT_ITEM* LIGHT_ITEM::find_by2(int (*match)(void* datum, void* key), void* key) {
  if (!data) return nullptr;
  for (LIGHT_ITEM* it = this; it; it = it->next)
    if (match(it->data, key)) return it;
  return nullptr;
}

int LIGHT_ITEM::length2() const {
  if (!data) return 0;
  int n = 0;
  for (const LIGHT_ITEM* it = this; it; it = it->next) ++n;
  return n;
}

void LIGHT_ITEM::clear2() {
  for (LIGHT_ITEM* it = next; it;) {
    LIGHT_ITEM* following = it->next;
    delete it;
    it = following;
  }
  next = nullptr;
  data = nullptr;
}

LIGHT_ITEM* LIGHT_ITEM::remove(LIGHT_ITEM* previous) {
  if (LIGHT_ITEM* successor = next) {
    // In A, B, C, removing A copies B's datum and link here and frees B's node: pointers to B
    // dangle, and a walk must test this item again before stepping on.
    data = successor->data;
    next = successor->next;
    delete successor;
    return this;
  }
  if (previous) {
    previous->next = nullptr;
    delete this;
    return nullptr;
  }
  data = nullptr;
  return nullptr;
}

LIGHT_ITEM* LIGHT_ITEM::add_after(void* datum) {
  LIGHT_ITEM* item = new LIGHT_ITEM;
  item->data = datum;
  item->next = next;
  next = item;
  return item;
}

LIGHT_ITEM* LIGHT_ITEM::add_before(LIGHT_ITEM* previous, void* datum) {
  if (previous) {
    LIGHT_ITEM* item = new LIGHT_ITEM;
    item->data = datum;
    item->next = this;
    previous->next = item;
    return item;
  }
  // The new item takes the old datum, so the returned item holds that one and this item the new
  // datum.
  LIGHT_ITEM* item = add_after(data);
  data = datum;
  return item;
}

// --------------------------------------------------------------- LIGHT_LIST

LIGHT_LIST::~LIGHT_LIST() { clear(); }

LIGHT_ITEM* LIGHT_LIST::append(void* datum) {
  LIGHT_ITEM* item = new LIGHT_ITEM;
  item->data = datum;
  if (last)
    last->next = item;
  else
    first = item;
  last = item;
  return item;
}

int LIGHT_LIST::length() const {
  int n = 0;
  for (const LIGHT_ITEM* it = first; it; it = it->next) ++n;
  return n;
}

LIGHT_ITEM* LIGHT_LIST::find_by(int (*match)(void* datum, void* key), void* key) {
  for (LIGHT_ITEM* it = first; it; it = it->next)
    if (match(it->data, key)) return it;
  return nullptr;
}

void LIGHT_LIST::join(LIGHT_LIST* other) {
  // Joined to itself, a list would link its last item back to its first and then lose both
  // pointers; an empty other would set last to null.
  if (!other || other == this || !other->first) return;
  if (last)
    last->next = other->first;
  else
    first = other->first;
  last = other->last;
  other->first = nullptr;
  other->last = nullptr;
}

void LIGHT_LIST::clear() {
  for (LIGHT_ITEM* it = first; it;) {
    LIGHT_ITEM* following = it->next;
    delete it;
    it = following;
  }
  first = nullptr;
  last = nullptr;
}

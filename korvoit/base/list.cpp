#include "korvoit/base/list.h"

#include "korvoit/base/heap_sort.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// ---------------------------------------------------------------- LIST_ITEM

LIST_ITEM* LIST_ITEM::add_after(void* datum) {
  LIST_ITEM* item = new LIST_ITEM;
  item->data = datum;
  item->list = list;
  item->previous = this;
  item->next = next;
  if (next) next->previous = item;
  next = item;
  if (list->last == this) list->last = item;
  ++list->count;
  return item;
}

LIST_ITEM* LIST_ITEM::add_before(void* datum) {
  LIST_ITEM* item = new LIST_ITEM;
  item->data = datum;
  item->list = list;
  item->next = this;
  item->previous = previous;
  if (previous) previous->next = item;
  previous = item;
  if (list->first == this) list->first = item;
  ++list->count;
  return item;
}

void LIST_ITEM::unlink() {
  if (next == this) {
    // The sole element of a circular list links to itself: moving first and
    // last to its neighbours would leave them on the departing element.
    list->first = nullptr;
    list->last = nullptr;
  } else {
    if (next) next->previous = previous;
    if (previous) previous->next = next;
    if (list->first == this) list->first = next;
    if (list->last == this) list->last = previous;
  }
  --list->count;
  next = nullptr;
  previous = nullptr;
}

int LIST_ITEM::remove() {
  unlink();
  delete this;
  return 0;
}

void LIST_ITEM::transfer(LIST* other) {
  unlink();
  list = other;
  previous = other->last;
  next = nullptr;
  if (other->last)
    other->last->next = this;
  else
    other->first = this;
  other->last = this;
  ++other->count;
}

namespace {

// Takes the strand a .. b out of its list and hands it to target: every
// element is re-owned and both counts follow. The strand's own outer links
// are left for the caller to set.
void detach_strand(LIST_ITEM* a, LIST_ITEM* b, LIST* target) {
  LIST* source = a->list;
  int moved = 0;
  bool holds_first = false;
  bool holds_last = false;
  for (LIST_ITEM* it = a;; it = it->next) {
    holds_first = holds_first || it == source->first;
    holds_last = holds_last || it == source->last;
    it->list = target;
    ++moved;
    if (it == b) break;
  }
  LIST_ITEM* before = a->previous;
  LIST_ITEM* after = b->next;
  if (moved >= source->count) {
    // The whole list goes (a circular list has no null link to stop at).
    source->first = nullptr;
    source->last = nullptr;
  } else {
    if (before) before->next = after;
    if (after) after->previous = before;
    // On a circular list the strand may hold first or last although it has
    // neighbours on both sides.
    if (holds_first) source->first = after;
    if (holds_last) source->last = before;
  }
  source->count -= moved;
  target->count += moved;
}

}  // namespace

void LIST_ITEM::insert_strand_after(LIST_ITEM* a, LIST_ITEM* b) {
  if (!a || !b) return;
  detach_strand(a, b, list);
  LIST_ITEM* following = next;
  a->previous = this;
  b->next = following;
  next = a;
  if (following) following->previous = b;
  if (list->last == this) list->last = b;
}

void LIST_ITEM::insert_strand_before(LIST_ITEM* a, LIST_ITEM* b) {
  if (!a || !b) return;
  detach_strand(a, b, list);
  LIST_ITEM* preceding = previous;
  b->next = this;
  a->previous = preceding;
  previous = b;
  if (preceding) preceding->next = a;
  if (list->first == this) list->first = a;
}

// --------------------------------------------------------------------- LIST

LIST::~LIST() { clear(); }

LIST_ITEM* LIST::walk_next(const LIST_ITEM* it) const { return it == last ? nullptr : it->next; }

LIST_ITEM* LIST::append(void* datum) {
  if (!last) return prepend(datum);
  return last->add_after(datum);
}

LIST_ITEM* LIST::Myappend(void* datum) { return append(datum); }

LIST_ITEM* LIST::prepend(void* datum) {
  if (first) return first->add_before(datum);
  LIST_ITEM* item = new LIST_ITEM;
  item->data = datum;
  item->list = this;
  first = item;
  last = item;
  count = 1;
  return item;
}

LIST_ITEM* LIST::nth(int n) {
  LIST_ITEM* it = first;
  for (int i = 0; i < n && it; ++i) it = it->next;
  return it;
}

LIST_ITEM* LIST::find(void* key) {
  for (LIST_ITEM* it = first; it; it = walk_next(it))
    if (it->data == key) return it;
  return nullptr;
}

LIST_ITEM* LIST::find_by(int (*match)(void* data, void* key), void* key) {
  for (LIST_ITEM* it = first; it; it = walk_next(it))
    if (match(it->data, key)) return it;
  return nullptr;
}

// The apply walks look one element ahead before the call, so a callback may
// remove the element it was called for, and elements it appends are not
// visited.
void LIST::apply0(void (*callback)(void* data)) {
  for (LIST_ITEM* it = first; it;) {
    LIST_ITEM* following = walk_next(it);
    callback(it->data);
    it = following;
  }
}

void LIST::apply1(void (*callback)(void* data, void* p), void* p) {
  for (LIST_ITEM* it = first; it;) {
    LIST_ITEM* following = walk_next(it);
    callback(it->data, p);
    it = following;
  }
}

void LIST::apply2(void (*callback)(void* data, void* p, void* q), void* p, void* q) {
  for (LIST_ITEM* it = first; it;) {
    LIST_ITEM* following = walk_next(it);
    callback(it->data, p, q);
    it = following;
  }
}

void LIST::reverse() {
  if (!first) return;
  for (LIST_ITEM* it = first; it;) {
    LIST_ITEM* following = walk_next(it);
    LIST_ITEM* swap = it->next;
    it->next = it->previous;
    it->previous = swap;
    it = following;
  }
  LIST_ITEM* swap = first;
  first = last;
  last = swap;
}

LIST_ITEM* LIST::make_circular() {
  if (!first) return nullptr;
  last->next = first;
  first->previous = last;
  return first;
}

int LIST::circular() const { return last && last->next ? 1 : 0; }

void LIST::join(LIST* other) {
  if (!other || other == this || !other->first) return;
  if (last) {
    last->insert_strand_after(other->first, other->last);
    return;
  }
  first = other->first;
  last = other->last;
  count = other->count;
  for (LIST_ITEM* it = first; it; it = walk_next(it)) it->list = this;
  other->first = nullptr;
  other->last = nullptr;
  other->count = 0;
}

void LIST::subtract(LIST* other) {
  if (!other) return;
  if (other == this) {
    clear();
    return;
  }
  for (LIST_ITEM* it = other->first; it; it = other->walk_next(it)) {
    if (LIST_ITEM* mine = find(it->data)) mine->remove();
  }
}

void LIST::remove_duplicates(int (*same)(void* a, void* b)) {
  if (count < 2 || !first) return;
  for (LIST_ITEM* it = first->next; it;) {
    LIST_ITEM* following = walk_next(it);
    LIST_ITEM* before = it->previous;
    if (same(before->data, it->data)) {
      // One record stored twice in a row must not be freed under its survivor.
      if (before->data != it->data) std::free(before->data);
      before->remove();
    }
    it = following;
  }
}

void LIST::clear() {
  for (LIST_ITEM* it = first; it;) {
    LIST_ITEM* following = walk_next(it);
    delete it;
    it = following;
  }
  first = nullptr;
  last = nullptr;
  count = 0;
}

void LIST::wipe_out() {
  for (LIST_ITEM* it = first; it;) {
    LIST_ITEM* following = walk_next(it);
    std::free(it->data);
    delete it;
    it = following;
  }
  first = nullptr;
  last = nullptr;
  count = 0;
}

// ------------------------------------------------------------------ sorting

namespace {

// Copies the data pointers out, sorts them with sort_array and writes them
// back into the same elements from first: from the start of the array for
// ascending order, from its end for descending order.
template <class SortArray>
void sort_list_data(LIST& list, ORDERING order, SortArray sort_array) {
  if (!list.first) return;
  std::vector<void*> data;
  data.reserve(list.count > 0 ? static_cast<std::size_t>(list.count) : 0);
  for (LIST_ITEM* it = list.first;; it = it->next) {
    data.push_back(it->data);
    if (it == list.last || !it->next) break;
  }
  sort_array(data.data(), static_cast<int>(data.size()));
  std::size_t k = order == ORDER_ASCENDING ? 0 : data.size();
  for (LIST_ITEM* it = list.first;; it = it->next) {
    it->data = order == ORDER_ASCENDING ? data[k++] : data[--k];
    if (it == list.last || !it->next) break;
  }
}

}  // namespace

void LIST::sort(int (*greater)(void* a, void* b)) {
  sort_list_data(*this, ORDER_ASCENDING, [greater](void** items, int n) {
    std::stable_sort(items, items + n, [greater](void* a, void* b) { return greater(b, a) != 0; });
  });
}

void LIST::sort_int(int offset, ORDERING order) {
  sort_list_data(*this, order,
                 [offset](void** items, int n) { UTL_sort_int_offset(items, n, offset); });
}

void LIST::sort_float(int offset, ORDERING order) {
  sort_list_data(*this, order,
                 [offset](void** items, int n) { UTL_sort_float_offset(items, n, offset); });
}

void LIST::sort_double(int offset, ORDERING order) {
  sort_list_data(*this, order,
                 [offset](void** items, int n) { UTL_sort_double_offset(items, n, offset); });
}

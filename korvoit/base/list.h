// The intrusive, doubly linked list of untyped data pointers that region
// finding and support generation keep nearly every collection in (polyline
// vertices, polylines, regions, support lines, segments).
//
// Ownership: a LIST owns its LIST_ITEM elements (one heap object each; the
// destructor, clear, remove, subtract and remove_duplicates release them) but
// not the records their data pointers refer to. The two exceptions,
// wipe_out and remove_duplicates, release data with std::free and run no
// destructor: records handed to them must be allocated with
// std::malloc / std::calloc / std::realloc and hold no resources of their own
// (never with new).
//
// Circular lists: a list is circular when last->next is first and
// first->previous is last (closed polylines). Every walk goes from first to
// last and stops after last, so operations behave the same on open and
// circular lists; only nth follows next without that stop (it wraps round a
// circular list).
//
// Sorting is done by member functions (list.sort(greater),
// list.sort_float(offset, 1)); they reorder the data pointers only, the
// elements stay where they are.
#pragma once

class LIST;

// 0 sorts ascending; any other value (callers pass 1) descending.
typedef int ORDERING;
inline constexpr ORDERING ORDER_ASCENDING = 0;
inline constexpr ORDERING ORDER_DESCENDING = 1;

struct LIST_ITEM {
  LIST_ITEM* next = nullptr;      // null after the last element of an open list
  LIST_ITEM* previous = nullptr;  // null before the first element of an open list
  LIST* list = nullptr;           // owning list, kept current by every move
  void* data = nullptr;           // the record, not owned

  // New element holding data right after / before this one, in this one's
  // list; takes over last / first when this one held it. Keeps a circular
  // list circular. Returns the new element.
  LIST_ITEM* add_after(void* data);
  LIST_ITEM* add_before(void* data);

  // Unlinks this element and releases it (not its data). Returns 0.
  // Do not touch the element afterwards.
  int remove();

  // Unlinks this element from its list and appends it to the end of other
  // (next becomes null, so other should be open).
  void transfer(LIST* other);

  // Moves the consecutive elements a .. b (a at or before b, from this list
  // or another) right after / before this element; the strand must not hold
  // this element. Owner and counts of both lists follow the moved elements.
  // Nothing happens when a or b is null.
  void insert_strand_after(LIST_ITEM* a, LIST_ITEM* b);
  void insert_strand_before(LIST_ITEM* a, LIST_ITEM* b);

 private:
  friend class LIST;
  // Takes this element out of its list's links, first, last and count; the
  // element itself stays allocated and keeps its owner pointer.
  void unlink();
};

class LIST {
 public:
  int count = 0;
  unsigned char flag = 0;  // at the owner's disposal; no list operation uses it
  LIST_ITEM* first = nullptr;
  LIST_ITEM* last = nullptr;

  LIST() = default;
  ~LIST();
  // Elements name their list, so a list is neither copied nor moved.
  LIST(const LIST&) = delete;
  LIST& operator=(const LIST&) = delete;

  // Adds an element holding data at the end (append and Myappend are the same)
  // or at the front. Returns the new element.
  LIST_ITEM* append(void* data);
  LIST_ITEM* Myappend(void* data);
  LIST_ITEM* prepend(void* data);
  // Appends a new N2_VERTEX (from new_N2_VERTEX) at the three floats, each
  // widened to double, plus 0.5, truncated toward zero; other fields as a new
  // vertex has them. Returns the new element.
  LIST_ITEM* AddVertex(float x, float y, float z);

  // n <= 0 gives first; otherwise the element n steps along next from first
  // (wrapping round a circular list). Null when an open list ends first.
  LIST_ITEM* nth(int n);

  // First element whose data pointer is key; null if none.
  LIST_ITEM* find(void* key);
  // First element for which match(data, key) is non-zero; null if none.
  LIST_ITEM* find_by(int (*match)(void* data, void* key), void* key);

  // Calls the callback with every element's data, from first to last.
  void apply0(void (*callback)(void* data));
  void apply1(void (*callback)(void* data, void* p), void* p);
  void apply2(void (*callback)(void* data, void* p, void* q), void* p, void* q);

  // Reverses the order of an open or circular list.
  void reverse();
  // Links last back to first; returns first (null when empty).
  LIST_ITEM* make_circular();
  // Non-zero when the last element links on to another one.
  int circular() const;

  // Moves every element of other to the end of this list and leaves other
  // empty. A circular receiver stays circular.
  void join(LIST* other);
  // For each element of other, removes from this list the first element with
  // the same data pointer (elements released, data not).
  void subtract(LIST* other);

  // Walks from the second element to the last; where same(previous data,
  // this data) is non-zero, the previous element and its data (std::free)
  // go, so of a run of equal neighbours the last survives. First and last are
  // never compared with each other.
  void remove_duplicates(int (*same)(void* a, void* b));

  // Releases every element, not the data.
  void clear();
  // Releases every element's data (std::free) and every element.
  void wipe_out();

  // Orders the data ascending by greater(a, b), non-zero when a belongs after b.
  // Equal data keep their list order, so sorting a list read back from a file
  // gives the order it was written in.
  void sort(int (*greater)(void* a, void* b));
  // Orders the data by the int32 / float / double at the byte offset inside
  // each record, ascending for ORDER_ASCENDING, descending otherwise.
  void sort_int(int offset, ORDERING order);
  void sort_float(int offset, ORDERING order);
  void sort_double(int offset, ORDERING order);

 private:
  // The element after it in a first-to-last walk, or null after last.
  LIST_ITEM* walk_next(const LIST_ITEM* it) const;
};

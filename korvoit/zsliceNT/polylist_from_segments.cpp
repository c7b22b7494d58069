// Joining a layer's sorted segments into contours.
//
// Every extension step looks for the first segment, in list order, that
// touches the chain's first or last vertex. The list is sorted by start y and
// a segment touching a point always starts at or below it, so the search over
// the list head is the same as a look-up of the segments that start or end
// at the point, taking the earliest in list order; the index below does that
// look-up instead of rescanning the list for every vertex.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/seglist.h"

namespace {

struct PointKey {
  double x;
  double y;
  bool operator==(const PointKey& o) const { return x == o.x && y == o.y; }
};

struct PointKeyHash {
  std::size_t operator()(const PointKey& k) const {
    // +0.0 folds -0.0 into 0.0: the two are equal points and must hash alike.
    const double x = k.x + 0.0;
    const double y = k.y + 0.0;
    std::uint64_t bx = 0;
    std::uint64_t by = 0;
    std::memcpy(&bx, &x, sizeof bx);
    std::memcpy(&by, &y, sizeof by);
    std::uint64_t h = bx * 0x9E3779B97F4A7C15ull ^ (by + 0x632BE59BD9B4E019ull);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return static_cast<std::size_t>(h);
  }
};

PointKey key_of(const DPOINT& p) { return PointKey{p.x, p.y}; }

// A segment found at a chain end, with the point it leads to and the unit by
// which it is used up.
struct Match {
  SEGMENT* segment = nullptr;
  DPOINT other{};
  int unit = 0;
  std::uint32_t attribute = 0;
  explicit operator bool() const { return segment != nullptr; }
};

// Which segments a look-up accepts at a point.
enum class Want {
  kEndingHere,    // runs into the point in its true direction
  kStartingHere,  // leaves the point in its true direction
  kTouching,      // touches the point in any direction (used backwards)
};

// The segments that start (or end) at each point, in list order. Built once
// per layer as flat arrays: an open-addressing table of the distinct points,
// each naming its run of entries in one array. A used-up segment's entries
// are blanked rather than erased, so the runs keep their list order.
class PointRuns {
 public:
  struct Entry {
    std::size_t order;
    SEGMENT* segment;  // null once the segment is used up
  };

  template <class PointOf>
  PointRuns(const SEGLIST& list, std::size_t count, PointOf point_of) {
    std::size_t size = kMinTableSize;
    while (size < count * 2) size *= 2;  // at most half full: short probes
    slots_.resize(size);
    mask_ = size - 1;
    std::vector<std::uint32_t> slot_of(count);
    std::size_t i = 0;
    for (const SEGMENT* s = list.head; s != nullptr; s = s->next, ++i) {
      const std::size_t slot = find_or_add(key_of(point_of(s)));
      ++slots_[slot].length;
      slot_of[i] = static_cast<std::uint32_t>(slot);
    }
    std::uint32_t begin = 0;
    for (Slot& slot : slots_) {
      slot.begin = begin;
      begin += slot.length;
      slot.length = 0;  // counts again as the entries go in
    }
    entries_.resize(count);
    i = 0;
    for (SEGMENT* s = list.head; s != nullptr; s = s->next, ++i) {
      Slot& slot = slots_[slot_of[i]];
      entries_[slot.begin + slot.length++] = Entry{i, s};
    }
  }

  // The entries at p in list order (blanked ones included); empty when none.
  std::pair<const Entry*, const Entry*> at(const DPOINT& p) const {
    const Slot* slot = find(key_of(p));
    if (slot == nullptr) return {nullptr, nullptr};
    const Entry* first = entries_.data() + slot->begin;
    return {first, first + slot->length};
  }

  void forget(const DPOINT& p, const SEGMENT* s) {
    const Slot* slot = find(key_of(p));
    if (slot == nullptr) return;
    Entry* first = entries_.data() + slot->begin;
    for (Entry* e = first; e != first + slot->length; ++e) {
      if (e->segment == s) {
        e->segment = nullptr;
        return;
      }
    }
  }

 private:
  static constexpr std::size_t kMinTableSize = 16;

  struct Slot {
    PointKey key{};
    std::uint32_t begin = 0;
    std::uint32_t length = 0;  // 0: a free slot (every used slot has an entry)
  };

  // A point that equals no point (not a number) gets a slot of its own every
  // time and is never found, as in a hash map keyed by ==.
  std::size_t find_or_add(const PointKey& key) {
    for (std::size_t i = PointKeyHash{}(key)&mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (slot.length == 0) {
        slot.key = key;
        return i;
      }
      if (slot.key == key) return i;
    }
  }

  const Slot* find(const PointKey& key) const {
    for (std::size_t i = PointKeyHash{}(key)&mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.length == 0) return nullptr;
      if (slot.key == key) return &slot;
    }
  }

  std::vector<Slot> slots_;
  std::vector<Entry> entries_;
  std::size_t mask_ = 0;
};

std::size_t segment_count(const SEGLIST& list) {
  std::size_t n = 0;
  for (const SEGMENT* s = list.head; s != nullptr; s = s->next) ++n;
  return n;
}

class SegmentEndIndex {
 public:
  explicit SegmentEndIndex(const SEGLIST& list) : SegmentEndIndex(list, segment_count(list)) {}

  // The earliest segment in list order that the look-up accepts at p; for
  // kTouching, whether it was found by its start is returned in by_start.
  SEGMENT* find(const DPOINT& p, Want want, bool& by_start) const {
    const Entry* from_start = first_accepted(at_start_, p, [want](const SEGMENT* s) {
      return want == Want::kTouching || (want == Want::kEndingHere ? s->count <= 0 : s->count >= 0);
    });
    const Entry* from_end = first_accepted(at_end_, p, [want](const SEGMENT* s) {
      return want == Want::kTouching || (want == Want::kEndingHere ? s->count >= 0 : s->count <= 0);
    });
    if (from_start != nullptr && (from_end == nullptr || from_start->order <= from_end->order)) {
      by_start = true;
      return from_start->segment;
    }
    by_start = false;
    return from_end != nullptr ? from_end->segment : nullptr;
  }

  // Uses s up by unit; a used-up segment leaves the index and the list.
  void deplete(SEGMENT* s, int unit) {
    if (s->count - unit == 0) {
      at_start_.forget(s->start, s);
      at_end_.forget(s->end, s);
    }
    SEGMENT::deplete_segment(s, unit);
  }

 private:
  using Entry = PointRuns::Entry;

  template <class Accept>
  static const Entry* first_accepted(const PointRuns& runs, const DPOINT& p, Accept accept) {
    const auto [first, last] = runs.at(p);
    for (const Entry* e = first; e != last; ++e) {
      if (e->segment != nullptr && accept(e->segment)) return e;
    }
    return nullptr;
  }

  SegmentEndIndex(const SEGLIST& list, std::size_t count)
      : at_start_(list, count, [](const SEGMENT* s) { return s->start; }),
        at_end_(list, count, [](const SEGMENT* s) { return s->end; }) {}

  PointRuns at_start_;
  PointRuns at_end_;
};

Match make_match(SEGMENT* s, bool by_start, int unit_if_start, int unit_if_end) {
  Match m;
  if (s == nullptr) return m;
  m.segment = s;
  m.other = by_start ? s->end : s->start;
  m.unit = by_start ? unit_if_start : unit_if_end;
  m.attribute = s->attribute;
  return m;
}

// A segment at the chain's first vertex F that runs into F.
Match find_into(const SegmentEndIndex& index, const DPOINT& f) {
  bool by_start = false;
  SEGMENT* s = index.find(f, Want::kEndingHere, by_start);
  return make_match(s, by_start, -1, +1);
}

// A segment at the chain's last vertex L that leaves L.
Match find_out_of(const SegmentEndIndex& index, const DPOINT& l) {
  bool by_start = false;
  SEGMENT* s = index.find(l, Want::kStartingHere, by_start);
  return make_match(s, by_start, +1, -1);
}

// A piece touching the point against its direction, used backwards. Without
// a flag to set, the run fails with the message for the side and end met.
Match find_misoriented(const SegmentEndIndex& index, const DPOINT& p, bool at_first,
                       std::uint32_t layer, int* misoriented) {
  bool by_start = false;
  SEGMENT* s = index.find(p, Want::kTouching, by_start);
  if (s == nullptr) return Match{};
  if (misoriented == nullptr) {
    const int n = static_cast<int>(layer);
    if (at_first) {
      if (by_start) errexit("ERROR #5019:  Misoriented segment on layer %d\n", n);
      errexit("ERROR #5020:  Misoriented segment on layer %d\n", n);
    }
    if (by_start) errexit("ERROR #5021:  Misoriented segment on layer %d\n", n);
    errexit("ERROR #5022:  Misoriented segment on layer %d\n", n);
  }
  *misoriented = 1;
  return at_first ? make_match(s, by_start, +1, -1) : make_match(s, by_start, -1, +1);
}

}  // namespace

void POLYLIST::build_from_segments(SEGLIST* segments, int reorient, int* misoriented,
                                   int gaps_fatal) {
  const std::unique_ptr<SEGLIST> list(segments);  // consumed
  if (!list) return;
  layer = list->layer;
  max = list->max;
  min = list->min;
  top_z = list->top_z;
  bottom_z = list->bottom_z;
  SegmentEndIndex index(*list);

  while (list->head != nullptr) {
    SEGMENT* s = list->head;
    auto chain = std::make_unique<POLYLINE>();
    const bool backward = s->count < 0;
    for (const DPOINT& p : {backward ? s->end : s->start, backward ? s->start : s->end}) {
      auto v = std::make_unique<VERTEX>(p, static_cast<std::int32_t>(s->attribute));
      chain->append_vertex(v.get(), 0);
      v.release();
    }
    index.deplete(s, backward ? -1 : +1);

    bool finished = false;
    if (chain->first->same_point(chain->last)) {
      chain->close_polyline();
      finished = true;
    }
    while (!finished) {
      VERTEX* f = chain->first;
      VERTEX* l = chain->last;
      Match at_f = find_into(index, f->point());
      Match at_l = find_out_of(index, l->point());
      if (at_f && f->kind == 0) f->kind = static_cast<std::int32_t>(at_f.attribute);
      if (at_l && l->kind == 0) l->kind = static_cast<std::int32_t>(at_l.attribute);
      if (reorient) {
        if (!at_f) {
          at_f = find_misoriented(index, f->point(), true, layer, misoriented);
          if (at_f && f->kind == 0) f->kind = static_cast<std::int32_t>(at_f.attribute);
        }
        if (!at_l) {
          at_l = find_misoriented(index, l->point(), false, layer, misoriented);
          if (at_l && l->kind == 0) l->kind = static_cast<std::int32_t>(at_l.attribute);
        }
      }
      if (gaps_fatal && (!at_f || !at_l)) errexit("ERROR #5023:  Segment list has gaps");
      if (!at_f && !at_l) break;  // an open chain

      if (at_f) {
        const bool closes = at_f.segment == at_l.segment;
        index.deplete(at_f.segment, at_f.unit);
        if (closes) {
          chain->close_polyline();
          finished = true;
        } else {
          auto v = std::make_unique<VERTEX>(at_f.other, static_cast<std::int32_t>(at_f.attribute));
          chain->prepend_vertex(v.get(), 0);
          v.release();
          if (at_l && chain->first->same_point(at_l.other)) {
            index.deplete(at_l.segment, at_l.unit);
            chain->close_polyline();
            finished = true;
          }
        }
      }
      if (!finished && at_l) {
        index.deplete(at_l.segment, at_l.unit);
        auto v = std::make_unique<VERTEX>(at_l.other, static_cast<std::int32_t>(at_l.attribute));
        chain->append_vertex(v.get(), 0);
        v.release();
      }
    }
    append_polyline(chain.get());
    chain.release();
  }
}

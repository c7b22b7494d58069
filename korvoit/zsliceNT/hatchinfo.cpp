/*
 * Keeps hatch records in doubly linked lists and prints both as debug text. A record starts out
 * unlisted; append_hatchinfo sets its owner, and from then on the record's destructor repairs its
 * neighbours and the list's ends, so a list is emptied by deleting its first record again and
 * again. The dump methods check the links as they walk and end the run through errexit at the
 * first one that does not agree.
 */
#include "korvoit/zsliceNT/hatchinfo.h"

#include <cmath>
#include <cstdint>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/slice_numeric.h"

namespace {

// Degrees to radians to ten decimals, the factor hatch directions have always
// been computed with (cos 90 degrees comes out near -5e-12, not 6e-17).
constexpr double kHatchRadiansPerDegree = 0.01745329252;
constexpr double kFullTurn = 360.0;
constexpr double kQuarterTurn = 90.0;

unsigned long address(const void* p) {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace

HATCHINFO::HATCHINFO(double angle_, double spacing_, double offset_, double shift_)
    : spacing(spacing_), angle(angle_), offset(offset_), shift(shift_), style(0) {
  set_direction();
}

HATCHINFO::HATCHINFO(double angle_, double spacing_, int style_)
    : spacing(spacing_), angle(angle_), offset(0.0), shift(0.0), style(style_) {
  set_direction();
}

// The links and the owner are left out on purpose and keep their null defaults: a copy that shared
// them would, when deleted, unlink neighbours that belong to the original.
HATCHINFO::HATCHINFO(const HATCHINFO& other)
    : spacing(other.spacing),
      angle(other.angle),
      offset(other.offset),
      vector_x(other.vector_x),
      vector_y(other.vector_y),
      shift(other.shift),
      style(other.style) {}

HATCHINFO::~HATCHINFO() {
  if (owner == nullptr) return;
  // Without a neighbour on one side the record is that end of the list, so the list's own pointer
  // moves instead. The list destructor relies on this to make progress.
  if (prev != nullptr)
    prev->next = next;
  else
    owner->first = next;
  if (next != nullptr)
    next->prev = prev;
  else
    owner->last = prev;
}

void HATCHINFO::set_direction() {
  // One correction only: callers give angles within one turn of [0, 360).
  if (angle >= kFullTurn)
    angle -= kFullTurn;
  else if (angle < 0.0)
    angle += kFullTurn;
  vector_x = std::cos(angle * kHatchRadiansPerDegree);
  vector_y = std::sin(angle * kHatchRadiansPerDegree);
  // Only exact multiples of 90 pass this test: -90 has become 270 above and leaves remainder 0,
  // while 89.999 keeps its computed cosine and sine.
  if (std::fmod(angle, kQuarterTurn) == 0.0) {
    // Axis-parallel hatches get exact directions in whole-unit mode.
    const DPOINT v = round2(DPOINT{vector_x, vector_y});
    vector_x = v.x;
    vector_y = v.y;
  }
}

void HATCHINFO::dump_hatchinfo() const {
  dump("HATCHINFO %08lx:\n", address(this));
  dump("parent=%lx\n", address(owner));
  dump("angle=%lg\n", angle);
  dump("vector=%lg %lg\n", vector_x, vector_y);
  dump("spacing=%lg\n", spacing);
  dump("offset=%lg\n", offset);
  dump("shift=%lg\n", shift);
  if (owner != nullptr &&
      ((prev != nullptr && prev->next != this) || (next != nullptr && next->prev != this))) {
    errexit("ERROR #1110:  Corrupted list:  prev=%08lx next=%08lx", address(prev), address(next));
  }
}

HATCHINFOLIST::~HATCHINFOLIST() {
  while (first != nullptr) delete first;  // each record unlinks itself
}

// The record must be unlisted, since its old links are overwritten without a word to a former
// list.
void HATCHINFOLIST::append_hatchinfo(HATCHINFO* record) {
  if (record == nullptr) return;
  record->owner = this;
  record->next = nullptr;
  record->prev = last;
  if (last != nullptr)
    last->next = record;
  else
    first = record;
  last = record;
}

void HATCHINFOLIST::dump_hatchinfolist() const {
  dump("HATCHINFOLIST %08lx:\n", address(this));
  // Both ends are null or neither is; past this test a non-null first also means that last can be
  // followed.
  if ((first == nullptr) != (last == nullptr)) {
    errexit("ERROR #1112:  Corrupted list:  first=%lx last=%lx\n", address(first), address(last));
  }
  if (first == nullptr) return;
  if (first->prev != nullptr || last->next != nullptr) {
    errexit("ERROR #1113:  Corrupted list:  first->prev=%lx first=%lx last=%lx last->next=%lx\n",
            address(first->prev), address(first), address(last), address(last->next));
  }
  dump("first=%lx last=%lx\n", address(first), address(last));
  int i = 0;
  const HATCHINFO* h = first;
  for (;; h = h->next, ++i) {
    if (h->owner == nullptr) errexit("ERROR #1114:  Missing parent:  item=%lx\n", address(h));
    if ((h->prev != nullptr && h->prev->next != h) || (h->next != nullptr && h->next->prev != h)) {
      errexit("ERROR #1115:  Corrupted list:  prev=%08lx next=%08lx", address(h->prev),
              address(h->next));
    }
    dump("#%d ", i);
    h->dump_hatchinfo();
    if (h->next == nullptr) break;
  }
  // The loop stops at the record without a successor, which has to be the one the list calls its
  // last.
  if (h != last)
    errexit("ERROR #1116:  Corrupted list:  item=%lx last=%lx\n", address(h), address(last));
}

void deleteHatchInfoList(HATCHINFOLIST* list) {
  HATCHINFOLIST* l = list;
  while (l != nullptr) {
    // Read before the delete takes the link away. For a ring A, B, A this deletes A, then B, and
    // stops because B leads back to A; a list without a ring goes alone.
    HATCHINFOLIST* following = l->ring;
    delete l;
    if (following == list) break;
    l = following;
  }
}

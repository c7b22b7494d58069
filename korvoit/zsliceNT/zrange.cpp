/*
 * Converts between heights and layer numbers through a list of ranges, each with its own start
 * height, start layer and layer thickness. append_range builds the list in ascending zmin, and the
 * lookups depend on that order because they walk from first and stop at the first range that
 * starts too high. The list owns its ranges, and a range's destructor repairs the links and the
 * list's ends, which both the replacement of a range and the clearing of the list rely on. Layer
 * lookup also reads the run record in the shared state.
 */
#include "korvoit/zsliceNT/zrange.h"

#include <algorithm>
#include <cstdint>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/slice_numeric.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/userinfo.h"

using korvoit::slicer::state;

namespace {

unsigned long address(const void* p) {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p));
}

// High-fidelity heights are float millimetres: a height this little below a
// layer boundary (half a thousandth of an inch at the normal resolution, less
// at the fine one) counts as lying on it.
constexpr double kNormalResolutionNudge = 0.0127;
constexpr double kFineResolutionNudge = 0.0005;
constexpr double kFineResolutionFrom = 999.0;

// Whole-unit heights are rounded to a layer by half a unit up or down.
constexpr double kHalfUnit = 0.5;

}  // namespace

// Eight doubles follow one another in the parameters, in another order than in the initializers,
// so swapped arguments still compile. The links and parent are set later by append_range.
RANGE::RANGE(int lmin_, double zmin_, double zs_, double lbo_, double lho_, double dho_,
             double uho_, double dfo_, double ufo_, int rmInterior_)
    : lmin(lmin_),
      zmin(zmin_),
      zs(zs_),
      dfo(dfo_),
      dho(dho_),
      lbo(lbo_),
      lho(lho_),
      ufo(ufo_),
      uho(uho_),
      rmInterior(rmInterior_) {}

RANGE::~RANGE() {
  if (parent != nullptr) {
    if (prev != nullptr)
      prev->next = next;
    else
      parent->first = next;
    if (next != nullptr)
      next->prev = prev;
    else
      parent->last = prev;
  }
}

void RANGE::dump_range() const {
  dump("RANGE %08lx:\n", address(this));
  dump("parent=%lx\n", address(parent));
  dump("zmin=%lg\n", zmin);
  dump("lmin=%d\n", lmin);
  dump("zs=%lg\n", zs);
  dump("lbo=%lg\n", lbo);
  dump("lho=%lg\n", lho);
  dump("dho=%lg\n", dho);
  dump("uho=%lg\n", uho);
  dump("dfo=%lg\n", dfo);
  dump("ufo=%lg\n", ufo);
  dump("rmInterior=%d\n", rmInterior);
  if ((prev != nullptr && prev->next != this) || (next != nullptr && next->prev != this)) {
    errexit("ERROR #1119:  Corrupted list:  prev=%08lx next=%08lx", address(prev), address(next));
  }
}

RANGELIST::~RANGELIST() {
  while (first != nullptr) delete first;  // each range unlinks itself
}

void RANGELIST::append_range(RANGE* range) {
  if (range == nullptr) return;
  if (last != nullptr) {
    if (last->zmin > range->zmin) {
      delete range;  // the list takes every range it is given, even on failure
      errexit("ERROR #1120:  Misordered range list");
    }
    // The destructor moves last back to the range before, or to null, so the linking below has to
    // read last only after this.
    if (last->zmin == range->zmin) delete last;  // the new range replaces it
  }
  range->parent = this;
  range->next = nullptr;
  range->prev = last;
  if (last != nullptr)
    last->next = range;
  else
    first = range;
  last = range;
}

RANGE* RANGELIST::get_range(int n) const {
  RANGE* r = first;
  while (r != nullptr && r->next != nullptr && r->next->lmin < n) r = r->next;
  return r;
}

// A height on a boundary belongs to the upper range unless direction is negative: with ranges
// starting at 0 and 100, a z of 100 gives the second, or the first for direction -1. Heights below
// the first range still give the first; an empty list gives null.
RANGE* RANGELIST::get_range(double z, int direction) const {
  RANGE* r = first;
  while (r != nullptr && r->next != nullptr && r->next->zmin <= z) r = r->next;
  if (r != nullptr && direction < 0 && z == r->zmin && r->prev != nullptr) r = r->prev;
  return r;
}

int RANGELIST::get_layer_number(double z, int direction) const {
  double nudge = 0.0;
  if (state().ui != nullptr && state().ui->HiFi) {
    nudge = state().ui->res < kFineResolutionFrom ? kNormalResolutionNudge : kFineResolutionNudge;
  }
  // Clamped before the half-unit shift, so a z of 0 with a negative direction still becomes -0.5;
  // get_range then falls back to the first range.
  double d = std::max(z, 0.0);
  if (d >= RANGE_UNLIMITED_Z) return RANGE_LAST_LAYER;
  // With zs 10 and zmin and lmin 0, a z of 29.5 gives layer 3 for a positive direction and layer 2
  // for zero or a negative one.
  if (state().ui == nullptr || !state().ui->HiFi) {
    if (direction > 0)
      d += kHalfUnit;
    else if (direction < 0 && (state().ui == nullptr || !state().ui->zSmooth))
      d -= kHalfUnit;
  }
  const RANGE* r = get_range(d, 0);
  if (r == nullptr) return 0;
  // The nudge enters only here, after the range is chosen. With zs 0.1, zmin and lmin 0 and a
  // nudge of 0.0127, a z of 0.29 gives 3.027, hence layer 3 instead of 2.
  const double n = (nudge + d - r->zmin) / r->zs + r->lmin;
  // Compared as a double, because converting a value too large for int is undefined.
  if (n >= RANGE_LAST_LAYER) return RANGE_LAST_LAYER;
  return static_cast<int>(n);
}

double RANGELIST::get_zlevel(double p, double f) const {
  if (p >= RANGE_UNLIMITED_Z) return RANGE_UNLIMITED_Z;
  const RANGE* r = first;
  if (r == nullptr) return 0.0;
  while (r->next != nullptr && r->next->lmin <= p) r = r->next;
  // The fraction f plays no part in choosing the range. With lmin 10, zmin 100 and zs 5, a p of 12
  // and an f of 0.5 give 112.5 before round1.
  return round1((p - r->lmin + f) * r->zs + r->zmin);
}

void RANGELIST::dump_rangelist() const {
  dump("RANGELIST %08lx:\n", address(this));
  if ((first == nullptr) != (last == nullptr)) {
    errexit("ERROR #1123:  Corrupted list:  first=%lx last=%lx\n", address(first), address(last));
  }
  if (first == nullptr) return;
  if (first->prev != nullptr || last->next != nullptr) {
    errexit("ERROR #1124:  Corrupted list:  first->prev=%lx first=%lx last=%lx last->next=%lx\n",
            address(first->prev), address(first), address(last), address(last->next));
  }
  dump("first=%lx last=%lx\n", address(first), address(last));
  int i = 0;
  const RANGE* r = first;
  for (;; r = r->next, ++i) {
    if (r->parent == nullptr) errexit("ERROR #1125:  Missing parent:  r=%lx\n", address(r));
    if ((r->prev != nullptr && r->prev->next != r) || (r->next != nullptr && r->next->prev != r)) {
      errexit("ERROR #1126:  Corrupted list:  prev=%08lx next=%08lx", address(r->prev),
              address(r->next));
    }
    dump("#%d ", i);
    r->dump_range();
    // Leaving before r advances keeps it on the final range for the comparison with last.
    if (r->next == nullptr) break;
  }
  if (r != last)
    errexit("ERROR #1127:  Corrupted list:  r=%lx last=%lx\n", address(r), address(last));
}

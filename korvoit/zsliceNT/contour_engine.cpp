#include "korvoit/zsliceNT/contour_engine.h"

#include "korvoit/zsliceNT/beam_comp.h"
#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/old_contours.h"
#include "korvoit/zsliceNT/planar_polygon.h"
#include "korvoit/zsliceNT/poly_boolean.h"
#include "korvoit/zsliceNT/polygon_state.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/userinfo.h"

using korvoit::slicer::state;

namespace {

// Units of the coordinates handed to the engine: engine units per CAD unit
// and per slice unit. In high-fidelity mode slice units are CAD units, scaled
// for the engine; otherwise the engine works in slice units, res per CAD unit.
struct EngineUnits {
  double per_cad;
  double per_slice;
};

EngineUnits engine_units(bool hifi, float scale) {
  if (hifi) return {scale, scale};
  return {state().ui ? state().ui->res : 1.0, 1.0};
}

// Runs one engine operation; a coordinate beyond the engine's range ends the
// run with the message of the unit conversion, in the caller's units.
template <class Operation>
auto with_range_check(const EngineUnits& units, Operation&& operation) {
  try {
    return operation();
  } catch (const EngineRangeError& e) {
    const double cad = e.value / units.per_cad;
    if (e.value < 0.0f) {
      dump("ERROR #2001:  Part value of %lg CAD units is negative:\n", cad);
      dump("Try translating the part\n");
    } else {
      dump("ERROR #2000:  Part value of %lg CAD units\n", cad);
      dump("exceeds the maximum of %lg SLICE units:\n",
           static_cast<double>(kEngineCoordinateLimit) / units.per_slice);
      dump("Try downscaling the part or reducing the resolution\n");
    }
    errexit("%s", "");
  }
}

}  // namespace

POLYLIST* boolean_polylists2(POLYLIST* first, POLYLIST* second, int mode) {
  return boolean_polylists_keeping(first, false, second, false, false, mode);
}

POLYLIST* boolean_polylists_keeping(POLYLIST* first, bool keep_first, POLYLIST* second,
                                    bool keep_second, bool reverse_second, int mode) {
  const bool hifi = state().ui && state().ui->HiFi;
  const float scale = boolean_scale();
  Polylist2f a = hifi ? from_old(first, scale) : from_old(first);
  Polylist2f b = reverse_second
                     ? (hifi ? from_old_reversed(second, scale) : from_old_reversed(second))
                     : (hifi ? from_old(second, scale) : from_old(second));
  // The inputs not kept are consumed; freeing them before the engine runs
  // also keeps them from leaking when out-of-range input ends the run.
  if (!keep_first) delete first;
  if (!keep_second) delete second;

  const Polylist2f result = with_range_check(engine_units(hifi, scale), [&] {
    Polylist2f r;
    Booleanisor& engine = booleanisor();
    engine.add_poly(a, 0);
    engine.add_poly(b, 0);
    engine.extract(r, mode - 1);
    return r;
  });
  if (hifi) return create_old(result, scale);
  return create_old(remove_small_holes(result, korvoit::polygon::state().min_hole));
}

POLYLIST* checked_inset(POLYLIST* list, double d) {
  if (d == 0.0) return list;
  const bool hifi = state().ui && state().ui->HiFi;
  const float scale = boolean_scale();
  POLYLIST* smoothed = list ? POLYLIST::smooth_polylist(list) : nullptr;
  const Polylist2f contours = hifi ? from_old(smoothed, scale) : from_old(smoothed);
  delete smoothed;

  // Points beyond the engine's range end the run in the union; the steps
  // before it stay defined for any input.
  const Polylist2f cleaned = with_range_check(engine_units(hifi, scale), [&] {
    const Polylist2f moved = BeamComp::inset(contours, static_cast<float>(hifi ? d * scale : d));
    return booleanize(moved);
  });
  return hifi ? create_old(cleaned, scale) : create_old(cleaned);
}

#include "korvoit/zsliceNT/poly_boolean.h"

#include "korvoit/zsliceNT/old_contours.h"
#include "korvoit/zsliceNT/planar_polygon.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/userinfo.h"

namespace {

// Snap spacing of the engine: whole units of the (scaled) coordinates.
constexpr float kEngineGrid = 1.0f;

// Winding levels of extract: the boundary above level 0 is the union, the
// one above level 1 the part covered twice, the intersection.
constexpr int kUnionLevel = 0;
constexpr int kIntersectionLevel = 1;

Polylist2f run(const Polylist2f& a, int reverse_a, const Polylist2f* b, int reverse_b, int level) {
  Polylist2f result;
  boolobj.add_poly(a, reverse_a);
  if (b) boolobj.add_poly(*b, reverse_b);
  boolobj.extract(result, level);
  return result;
}

}  // namespace

Booleanisor boolobj(kEngineGrid);

Booleanisor& booleanisor() { return boolobj; }

Polylist2f booleanize(const Polylist2f& list) { return run(list, 0, nullptr, 0, kUnionLevel); }

Polylist2f operator+(const Polylist2f& a, const Polylist2f& b) {
  return run(a, 0, &b, 0, kUnionLevel);
}

Polylist2f operator-(const Polylist2f& a, const Polylist2f& b) {
  return run(a, 0, &b, 1, kUnionLevel);
}

Polylist2f operator&(const Polylist2f& a, const Polylist2f& b) {
  return run(a, 0, &b, 0, kIntersectionLevel);
}

POLYLIST* boolean_polylists2(POLYLIST* first, POLYLIST* second, int mode) {
  const bool hifi = ui && ui->HiFi;
  const float scale = boolean_scale();
  Polylist2f a = hifi ? from_old(first, scale) : from_old(first);
  Polylist2f b = hifi ? from_old(second, scale) : from_old(second);
  // The inputs are consumed; freeing them before the engine runs also keeps
  // them from leaking when out-of-range input ends the run.
  delete first;
  delete second;

  // In high-fidelity mode slice units are CAD units, scaled for the engine;
  // otherwise the engine works in slice units, res per CAD unit.
  const double res = ui ? ui->res : 1.0;
  EngineUnits units(hifi ? scale : res, hifi ? scale : 1.0);
  Polylist2f result;
  boolobj.add_poly(a, 0);
  boolobj.add_poly(b, 0);
  boolobj.extract(result, mode - 1);
  if (hifi) return create_old(result, scale);
  return create_old(remove_small_holes(result, min_hole));
}

void ResetPolyBooleanGlobalsForTest() {
  boolobj.clear();
  boolobj.units_per_cad = 1.0;
  boolobj.units_per_slice = 1.0;
  boolobj.set_indexed_search(true);
  ResetPlanarPolygonGlobalsForTest();
}

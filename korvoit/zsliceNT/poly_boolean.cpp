/*
 * Runs each boolean as one cycle on the calling thread's engine: the operands are added first,
 * then the boundary above a winding level is extracted.
 */
#include "korvoit/zsliceNT/poly_boolean.h"

#include "korvoit/zsliceNT/polygon_state.h"

namespace {

Polylist2f run(const Polylist2f& a, int reverse_a, const Polylist2f* b, int reverse_b, int level) {
  Booleanisor& engine = booleanisor();
  Polylist2f result;
  engine.add_poly(a, reverse_a);
  if (b) engine.add_poly(*b, reverse_b);
  engine.extract(result, level);
  return result;
}

}  // namespace

Booleanisor& booleanisor() { return korvoit::polygon::state().boolobj; }

Polylist2f booleanize(const Polylist2f& list) { return run(list, 0, nullptr, 0, kUnionLevel); }

Polylist2f operator+(const Polylist2f& a, const Polylist2f& b) {
  return run(a, 0, &b, 0, kUnionLevel);
}

// Adding b reversed makes it count -1, so where simple outlines overlap the winding is 1 - 1 = 0,
// which is not above level 0.
Polylist2f operator-(const Polylist2f& a, const Polylist2f& b) {
  return run(a, 0, &b, 1, kUnionLevel);
}

Polylist2f operator&(const Polylist2f& a, const Polylist2f& b) {
  return run(a, 0, &b, 0, kIntersectionLevel);
}

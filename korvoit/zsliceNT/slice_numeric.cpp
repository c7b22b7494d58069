/*
 * Converts CAD values to slice units, rounds and snaps them, and tests how points and segments lie
 * to each other in the plane. In high-fidelity mode round2 and ZlayerRoundOff hand values back
 * unchanged; otherwise they move them to whole units or layer levels. The z conversions share
 * snap_to_layer_grid, and both intersection functions rely on exbetween to tell a point inside a
 * segment from one at its ends. The run record in state().ui must be set before the functions that
 * read it are called.
 */
#include "korvoit/zsliceNT/slice_numeric.h"

#include <algorithm>
#include <cmath>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "korvoit/zsliceNT/zrange.h"

using korvoit::slicer::state;

namespace {

// Values at or below this many slice units are a negative part coordinate,
// not rounding noise around zero.
constexpr double kNegativeSliceLimit = -0.5;

// Positive when v points to the left of u, negative to the right and zero when they are parallel.
double cross(DPOINT u, DPOINT v) { return u.x * v.y - u.y * v.x; }
double dot(DPOINT u, DPOINT v) { return u.x * v.x + u.y * v.y; }
DPOINT minus(DPOINT a, DPOINT b) { return DPOINT{a.x - b.x, a.y - b.y}; }

// Tests only the bounding box of P and R, so it says "on the segment" just for a point already
// known to lie on their line.
bool in_closed_box(DPOINT P, DPOINT Q, DPOINT R) {
  return Q.x >= std::min(P.x, R.x) && Q.x <= std::max(P.x, R.x) && Q.y >= std::min(P.y, R.y) &&
         Q.y <= std::max(P.y, R.y);
}

// The value moved to the nearest layer level of the z range it lies in.
double snap_to_layer_grid(double z) {
  const RANGE* range = state().ui->rangelist ? state().ui->rangelist->get_range(z, 0) : nullptr;
  if (range == nullptr) return z;
  // With zmin 10, zs 2.5 and z 17, 7 / 2.5 = 2.8 rounds to step 3, which is 17.5; the outer
  // rounding then gives the whole unit 18.
  return round1(range->zmin + range->zs * round1((z - range->zmin) / range->zs));
}

}  // namespace

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
double round1(double x) { return x < 0 ? std::trunc(x - 0.5) : std::trunc(x + 0.5); }

DPOINT round2(DPOINT p) {
  if (state().ui->HiFi) return p;
  return DPOINT{round1(p.x), round1(p.y)};
}

// The largest whole number strictly below x: 3.2 gives 3, but 3 gives 2. ceil2 mirrors it above x.
double floor2(double x) {
  const double f = std::floor(x);
  return f == x ? f - 1 : f;
}

double ceil2(double x) {
  const double c = std::ceil(x);
  return c == x ? c + 1 : c;
}

double sq(double x) { return x * x; }

float float_round(float x) { return x < 0 ? std::trunc(x - 0.5f) : std::trunc(x + 0.5f); }

double quantizeVertex(double value, double step) {
  // Written as a negated test so that a NaN step is caught along with zero and negative ones. With
  // step 0.25, 1.1 becomes 4.4 steps, then 4, then 1.0.
  if (!(step > 0.0)) return value;
  return round1(value / step) * step;
}

bool feq2(const float a[2], const float b[2]) {
  const float tolerance = state().workingTolerance;
  // The comparison is strict, so with a tolerance of 0 even identical points count as different.
  return std::fabs(a[0] - b[0]) < tolerance && std::fabs(a[1] - b[1]) < tolerance;
}

double slicer_fmin(double a, double b) { return a < b ? a : b; }

double ZlayerRoundOff(double z) {
  if (state().ui->HiFi) return z;
  return snap_to_layer_grid(z);
}

double ctos(double value, int axis, int mode) {
  double s = state().ui->res * value;
  if (s > state().ui->maxdim[1]) {
    dump("ERROR #2000:  Part value of %lg CAD units\n", value);
    dump("exceeds the maximum of %lg SLICE units:\n", state().ui->maxdim[1]);
    dump("Try downscaling the part or reducing the resolution\n");
    errexit("%s", "");
  }
  if (s <= kNegativeSliceLimit) {
    dump("ERROR #2001:  Part value of %lg CAD units is negative:\n", value);
    dump("Try translating the part\n");
    errexit("%s", "");
  }
  // Whatever is still negative lies above -0.5 and counts as rounding noise, so it becomes 0.
  s = std::max(s, 0.0);
  if (mode == CTOS_ROUND) return std::trunc(s + 0.5);
  // With res 100, a value of 0.257 is 25.7 units: rounding mode has already returned 26, while the
  // other modes go on from 25. Only z values are then snapped to a layer level.
  const double t = std::trunc(s);
  if (mode == CTOS_TRUNCATE || axis != CTOS_AXIS_Z) return t;
  return snap_to_layer_grid(t);
}

double downctos(double value, int axis, int mode) {
  // Unlike ctos, this has no range errors: negative values become 0 and large ones pass. It also
  // rounds before snapping, where ctos truncates.
  const double s = std::max(state().ui->res * value, 0.0);
  const double rounded = std::trunc(s + 0.5);
  if (mode != CTOS_SNAP || axis != CTOS_AXIS_Z) return rounded;
  return snap_to_layer_grid(rounded);
}

int exbetween(DPOINT P, DPOINT Q, DPOINT R) {
  if (!in_closed_box(P, Q, R)) return 0;
  return (Q == P || Q == R) ? 0 : 1;
}

int inbetween(DPOINT P, DPOINT Q, DPOINT R) {
  if (Q.x < std::min(P.x, R.x) || Q.x > std::max(P.x, R.x)) return 0;
  if (R.y > P.y && (Q.y < P.y || Q.y > R.y)) return 0;
  return 1;
}

double distanceFormula(DPOINT P, DPOINT Q) { return std::hypot(Q.x - P.x, Q.y - P.y); }

double newBetween(DPOINT P, DPOINT Q, DPOINT R) {
  const DPOINT pr = minus(R, P);
  const double length = std::hypot(pr.x, pr.y);
  // Equal ends have no direction, so the plain distance is returned instead of dividing by zero.
  // Otherwise the sign tells the side: from (0,0) to (10,0), the point (4,3) gives 30 / 10 = 3,
  // positive on the left.
  if (length == 0.0) return distanceFormula(P, Q);
  return cross(pr, minus(Q, P)) / length;
}

int between(DPOINT P, DPOINT Q, DPOINT R, double tol) {
  if (state().ui->HiFi) {
    const DPOINT pr = minus(R, P);
    // Measures the distance to the line through P and R. If they coincide this is 0 / 0, and the
    // NaN fails the comparison, giving 0.
    const double d = cross(minus(Q, P), pr) / std::sqrt(dot(pr, pr));
    return std::fabs(d) < tol ? 1 : 0;
  }
  const DPOINT u = minus(P, Q);
  const DPOINT v = minus(R, Q);
  const double c = cross(u, v);
  const double h = dot(u, u) + dot(v, v);
  const double e = dot(u, v);
  if (c * c > 2 * tol * (3 * tol + h - e)) return 0;
  // From a point between the ends, the vectors to P and R point apart and their dot product is not
  // positive. A positive one is accepted below only while small, which allows for a point just
  // past an end.
  if (e <= 0) return 1;
  return e * e <= 2 * tol * (5 * tol + h + e) ? 1 : 0;
}

int nonparallel_intersection(DPOINT A, DPOINT B, DPOINT C, DPOINT D, DPOINT* out) {
  const double a = A.x - B.x;
  const double b = A.y - B.y;
  const double c = C.x - D.x;
  const double d = C.y - D.y;
  const double den = b * c - a * d;
  // Zero for parallel segments and also when either segment has no length.
  if (den == 0) return 0;
  // Whole slice units outside high-fidelity mode; in high-fidelity mode the
  // coordinates are CAD millimetres and rounding them would move the crossing
  // by up to half a millimetre, so the point stays as computed (as round2 does).
  const DPOINT P = round2(DPOINT{(a * c * C.y + b * c * A.x - a * d * C.x - a * c * A.y) / den,
                                 (b * c * C.y + b * d * A.x - b * d * C.x - a * d * A.y) / den});
  // The crossing must be inside at least one segment and may be at an end of the other. A
  // T-junction therefore counts, while two segments that merely share an end do not.
  const bool accepted = (exbetween(A, P, B) && in_closed_box(C, P, D)) ||
                        (in_closed_box(A, P, B) && exbetween(C, P, D));
  if (!accepted) return 0;
  *out = P;
  return 1;
}

int parallel_intersection(DPOINT A, DPOINT B, DPOINT C, DPOINT D, DPOINT* out1, DPOINT* out2) {
  const double l = state().ui->epsSquared;
  const double w = 2 * l;
  const DPOINT ab = minus(B, A);
  const DPOINT cd = minus(D, C);
  const double c1 = cross(ab, cd);
  // The squared cross product is held against a tolerance scaled by the squared lengths, which
  // needs no root or division. The two tests below do the same for C against A-B and B against
  // C-D.
  if (c1 * c1 > w * (dot(cd, cd) + dot(ab, ab) + 4 * l)) return 0;
  const DPOINT ac = minus(C, A);
  const double c2 = cross(ab, ac);
  if (c2 * c2 > w * (dot(ac, ac) + dot(ab, ab) + 3 * l - dot(ab, ac))) return 0;
  const DPOINT dc = minus(C, D);
  const DPOINT db = minus(B, D);
  const double c3 = cross(dc, db);
  if (c3 * c3 > w * (dot(dc, dc) + dot(db, db) + 3 * l - dot(dc, db))) return 0;

  // Candidates in their fixed order: C, D on A-B, then A, B on C-D.
  const bool onSegment[4] = {exbetween(A, C, B) != 0, exbetween(A, D, B) != 0,
                             exbetween(C, A, D) != 0, exbetween(C, B, D) != 0};
  const DPOINT candidate[4] = {C, D, A, B};
  // A caller that passes no second output gets the first candidate found.
  if (out2 == nullptr) {
    for (int i = 0; i < 4; ++i) {
      if (onSegment[i]) {
        *out1 = candidate[i];
        return 1;
      }
    }
    return 0;
  }
  int found = 0;
  // For A-B from (0,0) to (10,0) and C-D from (4,0) to (14,0), C and B qualify, so the outputs are
  // (4,0) and (10,0) and the result is 2.
  for (int i = 0; i < 4; ++i) {
    if (!onSegment[i]) continue;
    const DPOINT p = candidate[i];
    if (found >= 1 && p == *out1) continue;
    if (found == 2 && p == *out2) continue;
    // An overlap on one line has two ends, so a third distinct point ends the run. It can only
    // turn up at index 2 or 3, each with its own error number.
    if (found == 2) {
      if (i == 2) errexit("ERROR #2002:  Error in parallel segment intersection");
      errexit("ERROR #2003:  Error in parallel segment intersection");
    }
    (found == 0 ? *out1 : *out2) = p;
    ++found;
  }
  // With a single point both outputs hold it; with none, neither output is written.
  if (found == 1) *out2 = *out1;
  return found;
}

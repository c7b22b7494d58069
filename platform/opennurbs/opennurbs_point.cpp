/*
 * Normalises vectors in place; the negated test also rejects a NaN length.
 */
#include "platform/opennurbs/opennurbs_point.h"

bool ON_3dVector::Unitize() {
  const double length = Length();
  if (!(length > 0) || !std::isfinite(length)) return false;
  x /= length;
  y /= length;
  z /= length;
  return true;
}

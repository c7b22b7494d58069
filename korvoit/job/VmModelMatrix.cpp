/*
 * Builds, combines and applies the transforms of a job model. Each factory starts from the
 * identity set by the constructor and overwrites only the elements its transform needs. Since
 * vertices are column vectors, multiply(a, b) yields a transform that applies b first and then a.
 */
#include "korvoit/job/VmModelMatrix.h"

#include <cmath>

VmModelMatrix::VmModelMatrix() { setToIdentity(); }

void VmModelMatrix::setToIdentity() {
  m.fill(0.0);
  // The diagonal in row order: element (r, r) sits at 4r + r = 5r.
  m[0] = m[5] = m[10] = m[15] = 1.0;
}

void VmModelMatrix::multiply(const VmModelMatrix& a, const VmModelMatrix& b) {
  // Copies first: the result may be one of the operands.
  const VmModelMatrix left = a;
  const VmModelMatrix right = b;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += left.at(r, k) * right.at(k, c);
      at(r, c) = sum;
    }
  }
}

void VmModelMatrix::getTransformedVertex(const float in[3], float out[3]) const {
  // The input is read in full before any output is written, so in and out may be the same array.
  const double x = in[0];
  const double y = in[1];
  const double z = in[2];
  out[0] = static_cast<float>(m[0] * x + m[1] * y + m[2] * z + m[3]);
  out[1] = static_cast<float>(m[4] * x + m[5] * y + m[6] * z + m[7]);
  out[2] = static_cast<float>(m[8] * x + m[9] * y + m[10] * z + m[11]);
}

VmModelMatrix VmModelMatrix::Translation(double dx, double dy, double dz) {
  VmModelMatrix t;
  t.at(0, 3) = dx;
  t.at(1, 3) = dy;
  t.at(2, 3) = dz;
  return t;
}

VmModelMatrix VmModelMatrix::Scaling(double sx, double sy, double sz) {
  VmModelMatrix s;
  s.at(0, 0) = sx;
  s.at(1, 1) = sy;
  s.at(2, 2) = sz;
  return s;
}

// A positive quarter turn takes +y to +z.
VmModelMatrix VmModelMatrix::RotationX(double radians) {
  VmModelMatrix r;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  r.at(1, 1) = c;
  r.at(1, 2) = -s;
  r.at(2, 1) = s;
  r.at(2, 2) = c;
  return r;
}

// The minus sign sits below the diagonal here, unlike in the other two rotations, so that a
// positive quarter turn takes +z to +x.
VmModelMatrix VmModelMatrix::RotationY(double radians) {
  VmModelMatrix r;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  r.at(0, 0) = c;
  r.at(0, 2) = s;
  r.at(2, 0) = -s;
  r.at(2, 2) = c;
  return r;
}

// A positive quarter turn takes +x to +y.
VmModelMatrix VmModelMatrix::RotationZ(double radians) {
  VmModelMatrix r;
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  r.at(0, 0) = c;
  r.at(0, 1) = -s;
  r.at(1, 0) = s;
  r.at(1, 1) = c;
  return r;
}

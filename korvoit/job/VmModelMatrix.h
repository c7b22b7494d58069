// The 4 x 4 transform of a job model: sixteen doubles stored row by row and
// applied to column vectors (x, y, z, 1). Only the first three rows act on
// vertices; the arithmetic is double, the vertices float.
#pragma once

#include <array>
#include <cstddef>

class VmModelMatrix {
 public:
  static constexpr int kSize = 16;

  VmModelMatrix();  // identity
  VmModelMatrix(const VmModelMatrix&) = default;
  VmModelMatrix& operator=(const VmModelMatrix&) = default;

  void setToIdentity();
  // Sets this matrix to a x b. Either operand may be this matrix.
  void multiply(const VmModelMatrix& a, const VmModelMatrix& b);
  // The vertex under the transform, computed in double, rounded to float.
  void getTransformedVertex(const float in[3], float out[3]) const;

  // Element at row r, column c.
  double& at(int r, int c) { return m[static_cast<std::size_t>(4 * r + c)]; }
  double at(int r, int c) const { return m[static_cast<std::size_t>(4 * r + c)]; }

  // Factories for the transforms the job model composes.
  static VmModelMatrix Translation(double dx, double dy, double dz);
  static VmModelMatrix Scaling(double sx, double sy, double sz);
  // Rotations by an angle in radians about one axis.
  static VmModelMatrix RotationX(double radians);
  static VmModelMatrix RotationY(double radians);
  static VmModelMatrix RotationZ(double radians);

  std::array<double, kSize> m;
};

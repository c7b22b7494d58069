// 4x4 float matrix arithmetic of the triangle mesh: row-major matrices applied
// to column 4-vectors, in single precision with the sums taken left to right,
// so written coordinates are the same on every build.
#pragma once

class MATRICES {
 public:
  static void InitToIdentity(float m[4][4]) {
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < 4; ++col) m[row][col] = row == col ? 1.0f : 0.0f;
    }
  }

  static void EquateMatrices(float destination[4][4], const float source[4][4]) {
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < 4; ++col) destination[row][col] = source[row][col];
    }
  }

  // r = a * b; r may be a or b.
  static void matmult(float r[4][4], const float a[4][4], const float b[4][4]) {
    float product[4][4];
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < 4; ++col) {
        product[row][col] = a[row][0] * b[0][col] + a[row][1] * b[1][col] + a[row][2] * b[2][col] +
                            a[row][3] * b[3][col];
      }
    }
    EquateMatrices(r, product);
  }

  // r = m * v for 4-vectors; r may be v.
  static void MatVecMult(float r[4], const float m[4][4], const float v[4]) {
    float product[4];
    for (int row = 0; row < 4; ++row) {
      product[row] = m[row][0] * v[0] + m[row][1] * v[1] + m[row][2] * v[2] + m[row][3] * v[3];
    }
    for (int row = 0; row < 4; ++row) r[row] = product[row];
  }
};

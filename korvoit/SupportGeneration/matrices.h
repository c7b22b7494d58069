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

  // r3 = the upper-left 3x3 of m.
  static void ExtractRotationMatrix(float r3[3][3], const float m[4][4]) {
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) r3[row][col] = m[row][col];
    }
  }

  // r = r3 * v for 3-vectors; r may be v.
  static void MatVecMult3x3(float r[3], const float r3[3][3], const float v[3]) {
    float product[3];
    for (int row = 0; row < 3; ++row)
      product[row] = r3[row][0] * v[0] + r3[row][1] * v[1] + r3[row][2] * v[2];
    for (int row = 0; row < 3; ++row) r[row] = product[row];
  }

  // The inverse of a rigid transform: the rotation transposed, the
  // translation taken back through it. r may be m.
  static void TransMatInverse(float r[4][4], const float m[4][4]) {
    float inverse[4][4];
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) inverse[row][col] = m[col][row];
    }
    for (int row = 0; row < 3; ++row) {
      inverse[row][3] =
          -(inverse[row][0] * m[0][3] + inverse[row][1] * m[1][3] + inverse[row][2] * m[2][3]);
    }
    inverse[3][0] = inverse[3][1] = inverse[3][2] = 0.0f;
    inverse[3][3] = 1.0f;
    EquateMatrices(r, inverse);
  }

  // Applies m to n points stored as four rows of n floats (all x, all y, all
  // z, all w): out[j*n + i] = sum over k of m[j][k] * in[k*n + i]. out and in
  // must not overlap.
  static void MultipleNVerts(int n, float* out, const float m[4][4], const float* in) {
    for (int j = 0; j < 4; ++j) {
      for (int i = 0; i < n; ++i) {
        out[j * n + i] = m[j][0] * in[i] + m[j][1] * in[n + i] + m[j][2] * in[2 * n + i] +
                         m[j][3] * in[3 * n + i];
      }
    }
  }
};
